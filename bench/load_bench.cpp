// A catalog's load as a selection does it (open, read and check, index,
// translations laid out as the engine's strings, plural rule) against
// reading the same file whole, the way file_get_contents() does, side by
// side in every iteration. The catalogs (about 1 MB and 15 MB) come from
// bench/php/make_po.php and msgfmt at build time. The page cache is warm and
// the heap keeps what the last iteration freed, so the times are the work
// itself; the page faults a load still takes are counted apart. Times are
// the thread's processor time (the kernel's share of a read included), which
// leaves out the time other processes hold the processor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "catalog.h"
#include "mo_loader.h"
#include "qz_engine_strings.h"

namespace {

const char* const language = "xx";

double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::string path_of(const char* domain) {
    return std::string(QZ_LOAD_CATALOGS) + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
}

struct whole_file {
    char* bytes = nullptr;
    size_t size = 0;
};

// Open, ask the size, one buffer of that size, read until it is full, close.
whole_file read_whole(const std::string& path) {
    whole_file read;
    int fd = open(path.c_str(), O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        if (fd >= 0) close(fd);
        return read;
    }
    read.bytes = static_cast<char*>(std::malloc(static_cast<size_t>(status.st_size) + 1));
    while (read.bytes != nullptr && read.size < static_cast<size_t>(status.st_size)) {
        ssize_t got =
            ::read(fd, read.bytes + read.size, static_cast<size_t>(status.st_size) - read.size);
        if (got <= 0) break;
        read.size += static_cast<size_t>(got);
    }
    close(fd);
    return read;
}

struct load_times {
    double open_and_read = 0;  // open_catalog and read_mo_file: the checks and the strings
    double make = 0;           // make_catalog: index, forms, slot order, plural rule
};

// One load of `domain`; `shared`, when given, is a loaded catalog whose
// msgids the file is compared with and, when equal, shares.
qz::catalog* load(const char* domain, const qz::catalog* shared, load_times& times) {
    static const qz::string_layout layout = engine_string_layout();
    double start = thread_seconds();
    qz::catalog_file file;
    char detail[qz::load_detail_size];
    if (qz::open_catalog(QZ_LOAD_CATALOGS, language, domain, file, detail) != qz::load_ok) {
        return nullptr;
    }
    qz::mo_contents contents;
    if (qz::read_mo_file(file, layout, contents, detail) != qz::load_ok) return nullptr;
    double read_done = thread_seconds();
    qz::msgid_table* same = nullptr;
    if (shared != nullptr && qz::same_msgids(shared->msgids->strings, contents.msgids)) {
        same = shared->msgids;
    }
    qz::catalog* made = qz::make_catalog(contents, file.identity, same, engine_hash, layout,
                                         qz::header_plural_rule(contents));
    times.open_and_read += read_done - start;
    times.make += thread_seconds() - read_done;
    if (shared != nullptr && same == nullptr) {
        qz::release_catalog(made);
        return nullptr;
    }
    return made;
}

// Processor time of the engine's hash of every string a load hashes: the
// translations, which it lays out as engine strings, and the msgids when it
// indexes them. Part of every load that does so, and the same before and
// after any change to the loader.
double engine_hash_seconds(const qz::catalog& loaded, bool with_msgids) {
    auto hash_each = [](const qz::string_table& table) {
        uint64_t sum = 0;
        for (uint32_t i = 0; i < table.count; ++i) {
            const qz::catalog_entry& entry = table.entries[i];
            if (entry.length != 0) sum += engine_hash(table.block + entry.offset, entry.length);
        }
        return sum;
    };
    constexpr int rounds = 5;
    uint64_t sum = 0;
    double start = thread_seconds();
    for (int round = 0; round < rounds; ++round) {
        sum += hash_each(loaded.translations);
        if (with_msgids) sum += hash_each(loaded.msgids->strings);
    }
    double seconds = (thread_seconds() - start) / rounds;
    benchmark::DoNotOptimize(sum);
    return seconds;
}

// `second_language`: the file is loaded as a further language of a domain
// whose first language has the same msgids.
void load_against_read(benchmark::State& state, const char* domain, bool second_language) {
    const std::string path = path_of(domain);
    load_times warm_up;
    whole_file first_read = read_whole(path);
    std::free(first_read.bytes);
    qz::catalog* first = load(domain, nullptr, warm_up);
    if (first_read.bytes == nullptr || first == nullptr) {
        qz::release_catalog(first);
        state.SkipWithError(("cannot read or load " + path).c_str());
        return;
    }
    const qz::catalog* shared = second_language ? first : nullptr;
    qz::release_catalog(load(domain, shared, warm_up));

    double read_seconds = 0;
    double load_seconds = 0;
    load_times stages;
    long faults = 0;
    for (auto _ : state) {
        double start = thread_seconds();
        whole_file read = read_whole(path);
        double read_time = thread_seconds() - start;
        std::free(read.bytes);

        long faults_before = page_faults();
        start = thread_seconds();
        qz::catalog* loaded = load(domain, shared, stages);
        double load_time = thread_seconds() - start;
        faults += page_faults() - faults_before;
        if (read.size != first_read.size || loaded == nullptr) {
            qz::release_catalog(loaded);
            state.SkipWithError("a read or load failed while timed");
            break;
        }
        qz::release_catalog(loaded);
        state.SetIterationTime(load_time);
        read_seconds += read_time;
        load_seconds += load_time;
    }
    const double hash_seconds = engine_hash_seconds(*first, !second_language);
    qz::release_catalog(first);

    const double iterations = static_cast<double>(state.iterations());
    const double megabytes = static_cast<double>(first_read.size) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(first_read.size) * state.iterations());
    state.counters["file_MB"] = megabytes;
    state.counters["read_ms"] = read_seconds * 1e3 / iterations;
    state.counters["load_ms"] = load_seconds * 1e3 / iterations;
    state.counters["open_read_ms"] = stages.open_and_read * 1e3 / iterations;
    state.counters["make_ms"] = stages.make * 1e3 / iterations;
    state.counters["read_MBps"] = megabytes * iterations / read_seconds;
    state.counters["load_MBps"] = megabytes * iterations / load_seconds;
    state.counters["load_per_read"] = load_seconds / read_seconds;
    state.counters["load_faults"] = static_cast<double>(faults) / iterations;
    // What is left of a load without the reads and the engine's hash: the
    // loader's own work (checks, layout, index, comparing msgids).
    state.counters["hash_ms"] = hash_seconds * 1e3;
    state.counters["own_ms"] =
        (load_seconds / iterations - read_seconds / iterations - hash_seconds) * 1e3;
}

}  // namespace

BENCHMARK_CAPTURE(load_against_read, first_1MB, "load_1mb", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_against_read, first_15MB, "load_15mb", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_against_read, second_language_1MB, "load_1mb", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_against_read, second_language_15MB, "load_15mb", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
