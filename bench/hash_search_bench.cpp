// The hash search on hard inputs, fast and plain: about 1000 distinct
// patterns (a function exists, at a large table size) and about 1500 (none
// below 8192 slots, so every size is tried and the fallback follows).
#include "hash_search.h"
#include "key_placement.h"
#include "rule_key.h"
#include "search_outcome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <map>
#include <set>
#include <vector>

namespace {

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
        // Drawn in this order (the arguments of a call have none).
        uint32_t instruction = any_id();
        uint32_t first = any_id();
        uint32_t second = any_id();
        uint32_t p = make_pattern_key(instruction, first, second);
        if (p != 0 && seen.insert(p).second)
            keys.push_back(make_rule_key(static_cast<int32_t>(keys.size()), p));
    }
    return keys;
}

using search_function = search_outcome (*)(hash_search* search,
                                           const std::vector<uint32_t>& rule_keys);

search_outcome plain_search_ignoring_state(hash_search*, const std::vector<uint32_t>& rule_keys) {
    return plain_search(rule_keys);
}

// The plain search's answer for `count` keys, which every case of that count
// checks the fast search against before it is timed: worked out once, not
// once per repetition.
const search_outcome& plain_answer(size_t count, const std::vector<uint32_t>& keys) {
    static std::map<size_t, search_outcome> answers;
    auto known = answers.find(count);
    if (known == answers.end()) known = answers.emplace(count, plain_search(keys)).first;
    return known->second;
}

// One search state serves every iteration, as one serves a whole run of the
// program.
void search_benchmark_with(benchmark::State& state, search_function search, size_t count,
                           placement_isa isa) {
    if (!placement_isa_available(isa)) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    auto working_state = std::make_unique<hash_search>();
    use_placement_isa(&working_state->placement, isa);
    std::vector<uint32_t> keys = distinct_rule_keys(count, 20240601u);
    if (!(fast_search(working_state.get(), keys) == plain_answer(count, keys))) {
        state.SkipWithError("fast and plain search disagree");
        return;
    }
    search_outcome o{};
    for (auto _ : state) {
        o = search(working_state.get(), keys);
        benchmark::DoNotOptimize(o.found);
    }
    state.counters["found"] = o.found;
    state.counters["size"] = o.function.size;
}

void search_benchmark(benchmark::State& state, search_function search, size_t count) {
    search_benchmark_with(state, search, count, widest_placement_isa());
}

// On a shared machine the fastest repetition is the best estimate of the
// undisturbed cost; it is reported next to the mean and median.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// The fast search with its placement compiled for a narrower instruction
// set than the widest this processor has.
void narrower_benchmark(benchmark::State& state, placement_isa isa, size_t count) {
    search_benchmark_with(state, fast_search, count, isa);
}

BENCHMARK_CAPTURE(search_benchmark, fast_1000, fast_search, 1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(search_benchmark, plain_1000, plain_search_ignoring_state, 1000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(search_benchmark, fast_1500, fast_search, 1500)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(search_benchmark, plain_1500, plain_search_ignoring_state, 1500)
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
