// The hash search on hard inputs, fast and plain: about 1000 distinct
// patterns (a function exists, at a large table size) and about 1500 (none
// below 8192 slots, so every size is tried and the fallback follows).
#include "hash_search.h"
#include "key_placement.h"
#include "plain_hash_search.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using search_function = int32_t (*)(const uint32_t*, int32_t, uint32_t*, hash_function*);

// Distinct patterns over the ids a rule can name (0 .. 120 without the four
// names that end in a lower-case letter), from a fixed seed.
std::vector<uint32_t> distinct_rule_keys(size_t count, uint32_t seed) {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id <= 120; ++id)
        if (id != 81 && id != 83 && id != 87 && id != 89) ids.push_back(id);
    std::mt19937 rng(seed);
    auto any_id = [&] { return ids[rng() % ids.size()]; };
    std::set<uint32_t> seen;
    std::vector<uint32_t> keys;
    while (keys.size() < count) {
        uint32_t p = any_id() | any_id() << 7 | any_id() << 14;
        if (p != 0 && seen.insert(p).second)
            keys.push_back(static_cast<uint32_t>(keys.size()) << 21 | p);
    }
    return keys;
}

struct outcome {
    int32_t result = 0;
    hash_function function{};
    std::vector<uint32_t> table;

    bool operator==(const outcome& o) const {
        return result == o.result && function.size == o.function.size &&
               function.first_shift == o.function.first_shift &&
               function.second_shift == o.function.second_shift &&
               function.semi_perfect == o.function.semi_perfect && table == o.table;
    }
};

outcome run(search_function search, const std::vector<uint32_t>& keys) {
    static uint32_t slots[slot_table_size];
    outcome o;
    o.result = search(keys.data(), static_cast<int32_t>(keys.size()), slots, &o.function);
    if (o.result) o.table.assign(slots, slots + o.function.size);
    return o;
}

void search_benchmark(benchmark::State& state, search_function search, size_t count) {
    std::vector<uint32_t> keys = distinct_rule_keys(count, 20240601u);
    if (!(run(search_hash_function, keys) == run(plain_search_hash_function, keys))) {
        state.SkipWithError("fast and plain search disagree");
        return;
    }
    outcome o;
    for (auto _ : state) {
        o = run(search, keys);
        benchmark::DoNotOptimize(o.result);
    }
    state.counters["found"] = o.result;
    state.counters["size"] = o.function.size;
}

// On a shared machine the fastest repetition is the best estimate of the
// undisturbed cost; it is reported next to the mean and median.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// The fast search with its placement compiled for a narrower instruction
// set than the widest this processor has.
void narrower_benchmark(benchmark::State& state, placement_isa isa, size_t count) {
    if (!placement_isa_available(isa)) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    use_placement_isa(isa);
    search_benchmark(state, search_hash_function, count);
    use_placement_isa(widest_placement_isa());
}

BENCHMARK_CAPTURE(search_benchmark, fast_1000, search_hash_function, 1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(search_benchmark, plain_1000, plain_search_hash_function, 1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(search_benchmark, fast_1500, search_hash_function, 1500)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(search_benchmark, plain_1500, plain_search_hash_function, 1500)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(narrower_benchmark, fast_avx2_1000, placement_avx2, 1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(narrower_benchmark, fast_baseline_1000, placement_baseline, 1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
