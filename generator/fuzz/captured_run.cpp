#include "captured_run.h"

#include "fuzz_check.h"
#include "generator_driver.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A stream whose bytes end up in memory; closed by take_text.
struct memory_stream {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* file = nullptr;
};

void open_memory_stream(memory_stream* m) {
    m->file = open_memstream(&m->text, &m->size);
    fuzz_check(m->file != nullptr, "open_memstream works");
}

std::string take_text(memory_stream* m) {
    fuzz_check(std::fclose(m->file) == 0, "a memory stream closes");
    std::string text(m->text, m->size);
    std::free(m->text);
    return text;
}

}  // namespace

captured_run run_generator_on(const uint8_t* data, size_t size) {
    // fmemopen wants a writable buffer, and one that exists for size 0.
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    std::FILE* input = fmemopen(bytes.data(), size, "r");
    fuzz_check(input != nullptr, "fmemopen works");

    memory_stream output;
    memory_stream errors;
    open_memory_stream(&output);
    open_memory_stream(&errors);

    // glibc's standard streams are plain variables: the program's formatted
    // output goes to the memory streams while they are swapped in. Reports
    // of the sanitizers and libFuzzer write to the descriptors, not to these.
    std::FILE* saved_output = stdout;
    std::FILE* saved_errors = stderr;
    stdout = output.file;
    stderr = errors.file;
    captured_run run;
    run.exit_code = run_generator(input);
    stdout = saved_output;
    stderr = saved_errors;

    std::fclose(input);
    run.output = take_text(&output);
    run.errors = take_text(&errors);
    return run;
}
