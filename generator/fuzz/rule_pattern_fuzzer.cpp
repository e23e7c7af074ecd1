// The rule parser on arbitrary lines: "ZT_FOLD(" followed by the input's
// bytes (an input that already begins with the prefix is taken as the whole
// line, so rule files serve as seeds), zero-terminated in a buffer of exactly
// that size. The pattern key must be the one the reference parser gives.

#include "fuzz_check.h"
#include "opcode_vocabulary.h"
#include "reference_pattern.h"
#include "rule_pattern.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Loaded once and kept for the whole process, as one run of the program
// parses every line with one table.
const name_table* opcode_names() {
    static const name_table names = load_opcode_names();
    return &names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool has_prefix =
        size >= rule_prefix_length && std::memcmp(data, rule_prefix, rule_prefix_length) == 0;
    size_t prefix = has_prefix ? 0 : rule_prefix_length;
    size_t length = prefix + size;
    std::unique_ptr<char[]> line(new char[length + 1]);
    std::memcpy(line.get(), rule_prefix, rule_prefix_length);
    if (size != 0) std::memcpy(line.get() + prefix, data, size);
    line[length] = '\0';

    uint32_t key = parse_rule_pattern(opcode_names(), line.get());
    uint32_t expected = reference_pattern_key(line.get());
    fuzz_check(key == expected, "parser and reference parser give the same pattern key");
    fuzz_check(key <= 0x1fffffu, "a pattern key has 21 bits");
    fuzz_check(parse_rule_pattern(opcode_names(), line.get()) == key,
               "parsing the same line again gives the same key");
    return 0;
}
