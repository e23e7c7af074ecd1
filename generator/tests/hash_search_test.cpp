/*
 * Compares the fast search for a hash function with a plain search and with fixed examples, and
 * checks the remainder, hash and attempt-skipping helpers by direct calculation. Random tests draw
 * a list of patterns from a seeded generator, turn it into rule keys by position and hand those to
 * both searches. The generator passes by reference through the helpers, so an added or reordered
 * draw changes the sets after it in the same test.
 */
#include "exact_remainder.h"
#include "failing_attempts.h"
#include "hash_search.h"
#include "key_placement.h"
#include "rule_key.h"
#include "search_outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// `below` must not be 0; the result lies in 0 to below - 1.
uint32_t draw(std::mt19937& rng, uint32_t below) { return static_cast<uint32_t>(rng() % below); }

// The position becomes the rule index, so equal patterns still give distinct keys: {0x1a, 0x1a}
// turns into 0x0000001a and 0x0020001a.
std::vector<uint32_t> rule_keys_of(const std::vector<uint32_t>& patterns) {
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < patterns.size(); ++i)
        keys.push_back(make_rule_key(static_cast<int32_t>(i), patterns[i]));
    return keys;
}

search_outcome fast_search_of(const std::vector<uint32_t>& keys) {
    auto search = std::make_unique<hash_search>();
    return fast_search(search.get(), keys);
}

// Same result, function, marker flag and table as the plain search, with
// the placement compiled for each instruction set the processor has.
void expect_same_as_plain_search(const std::vector<uint32_t>& keys) {
    search_outcome plain = plain_search(keys);
    // One object serves each instruction set in turn, so the comparison also covers a search that
    // starts from the state an earlier one left.
    auto search = std::make_unique<hash_search>();
    for (placement_isa isa : every_placement_isa) {
        if (!placement_isa_available(isa)) continue;
        use_placement_isa(&search->placement, isa);
        EXPECT_EQ(fast_search(search.get(), keys), plain)
            << keys.size() << " keys, placement " << isa;
    }
}

// Ids below `alphabet`, drawn in this order (the arguments of a call have
// none): instruction, first operand, second operand.
uint32_t random_pattern(std::mt19937& rng, uint32_t alphabet) {
    uint32_t instruction = draw(rng, alphabet);
    uint32_t first = draw(rng, alphabet);
    uint32_t second = draw(rng, alphabet);
    return make_pattern_key(instruction, first, second);
}

// Patterns drawn from instruction and operand ids below `alphabet`.
// `repeat_every` > 0 repeats an earlier pattern now and then (pairs only
// when `triples_allowed` is false).
std::vector<uint32_t> random_patterns(std::mt19937& rng, size_t count, uint32_t alphabet,
                                      size_t repeat_every, bool triples_allowed) {
    std::vector<uint32_t> patterns;
    std::map<uint32_t, int> uses;
    // Rejected draws are retried, so `count` must be reachable or the loop does not end. An
    // alphabet of 5 without repeats has 5 * 5 * 5 - 1 = 124 usable patterns, which is why such
    // sets stop at 120 keys.
    while (patterns.size() < count) {
        uint32_t p;
        if (repeat_every != 0 && !patterns.empty() && rng() % repeat_every == 0)
            p = patterns[rng() % patterns.size()];
        else
            p = random_pattern(rng, alphabet);
        // 0 is how parse_rule_pattern reports a rejected pattern, so the rule reader makes no key
        // from it.
        if (p == 0) continue;
        // The limit also covers fresh draws that happen to hit an earlier pattern; without it a
        // set meant to hold pairs at most could gain a triple, which has no solution.
        int limit = repeat_every == 0 ? 1 : triples_allowed ? 3 : 2;
        if (uses[p] >= limit) continue;
        ++uses[p];
        patterns.push_back(p);
    }
    return patterns;
}

TEST(ExactRemainder, MatchesDivisionForEveryTableSize) {
    std::mt19937 rng(7);
    for (uint32_t d = 1; d <= 8192; ++d) {
        exact_remainder by = make_exact_remainder(d);
        // An estimated quotient that is off by one shows next to multiples of d. The last two
        // values are the largest 32-bit multiple and the number before it: for d = 10, 4294967290
        // leaves 0 and 4294967289 leaves 9.
        const uint32_t edges[] = {0u,
                                  1u,
                                  d - 1u,
                                  d,
                                  d + 1u,
                                  2u * d - 1u,
                                  0xFFFFFFFFu,
                                  0xFFFFFFFEu,
                                  0x80000000u,
                                  (0xFFFFFFFFu / d) * d,
                                  (0xFFFFFFFFu / d) * d - 1u};
        for (uint32_t v : edges) ASSERT_EQ(remainder_of(by, v), v % d) << v << " % " << d;
        for (int i = 0; i < 64; ++i) {
            uint32_t v = static_cast<uint32_t>(rng());
            ASSERT_EQ(remainder_of(by, v), v % d) << v << " % " << d;
        }
    }
}

// With a = 0 the subtraction cancels the key, and with a = 1 it gives the key back. For 0x1fffff,
// 30, 31 the steps are 0xC0000000 - 0x1fffff = 0xBFE00001, whose lowest bit alone survives the
// shift by 31.
TEST(RuleKeyHash, WrapsModulo2To32) {
    EXPECT_EQ(rule_key_hash(0x2851a, 0, 5), 0u);
    EXPECT_EQ(rule_key_hash(0x2851a, 1, 0), 0x2851au);
    EXPECT_EQ(rule_key_hash(0x2851a, 2, 3), 0x2851au * 3u * 8u);
    EXPECT_EQ(rule_key_hash(0x1fffff, 30, 31), 0x80000000u);
    EXPECT_EQ(rule_key_hash(1, 30, 2), 0xFFFFFFFCu);
}

// The worked examples: rule keys, size, shifts, marker, table.
TEST(HashSearch, WorkedExamples) {
    // In the three-key case shifts 0, 0 send every key to slot 0, which fails. Shifts 1, 0 hash
    // each pattern to itself, and 0x2851a, 0x2851b and 0x2851c leave 2, 0 and 1 modulo 3, which
    // gives the table order shown.
    const struct {
        std::vector<uint32_t> keys;
        search_outcome expected;
    } cases[] = {
        {{}, {true, {1, 0, 0, false}, {0}}},
        {{0x0002851a}, {true, {1, 0, 0, false}, {0x0002851a}}},
        {{0x0002851a, 0x0022851b}, {true, {3, 0, 0, true}, {0x0002851a, 0x0022851b, 0}}},
        {{0x0002851a, 0x0022851b, 0x0042851c},
         {true, {3, 1, 0, true}, {0x0022851b, 0x0042851c, 0x0002851a}}},
        // Equal patterns sit side by side.
        {{0x0000001a, 0x0020001a}, {true, {3, 0, 0, true}, {0x0000001a, 0x0020001a, 0}}},
        // Three equal patterns never fit.
        {rule_keys_of({0x2851a, 0x1b, 0x2851a, 0x2851a}), {false, {}, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(fast_search_of(c.keys), c.expected);
}

static void expect_same_as_plain_search_on_random_sets(std::mt19937& rng, size_t count) {
    SCOPED_TRACE(count);
    expect_same_as_plain_search(rule_keys_of(random_patterns(rng, count, 121, 0, false)));
    expect_same_as_plain_search(rule_keys_of(random_patterns(rng, count, 121, 7, false)));
    // Few distinct ids: many keys agree in their low bits or modulo a size.
    if (count <= 120)
        expect_same_as_plain_search(rule_keys_of(random_patterns(rng, count, 5, 0, false)));
    // A triple needs three keys. Sets that get one have no function, so here the two searches may
    // have to agree on failure.
    if (count >= 3)
        expect_same_as_plain_search(rule_keys_of(random_patterns(rng, count, 121, 3, true)));
}

TEST(HashSearch, SameAsPlainSearchOnSmallSets) {
    std::mt19937 rng(2024);
    // Keys are placed in chunks of 32, checked every 16: counts around those.
    const size_t counts[] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  12, 15,  16,  17,  25, 31,
                             32, 33, 40, 47, 48, 49, 63, 64, 65, 96, 100, 127, 128, 129};
    for (size_t count : counts) expect_same_as_plain_search_on_random_sets(rng, count);
}

TEST(HashSearch, SameAsPlainSearchOnMediumSets) {
    std::mt19937 rng(2025);
    for (size_t count : {150, 256, 333, 420})
        expect_same_as_plain_search_on_random_sets(rng, count);
}

// Sets whose functions need large tables, and sets with no function below
// 8192 slots, so that every size is tried.
TEST(HashSearch, SameAsPlainSearchOnLargeSets) {
    std::mt19937 rng(99);
    expect_same_as_plain_search(rule_keys_of(random_patterns(rng, 700, 121, 0, false)));
    expect_same_as_plain_search(rule_keys_of(random_patterns(rng, 1000, 121, 50, false)));
    expect_same_as_plain_search(rule_keys_of(random_patterns(rng, 1500, 121, 0, false)));
    // A full set uses every 11-bit rule index, up to 2047 in the top bits of the last key.
    expect_same_as_plain_search(rule_keys_of(random_patterns(rng, max_rules, 121, 20, false)));
}

// The attempts that the search skips really fail: three keys share a home.
TEST(FailingAttempts, SkippedAttemptsHaveThreeKeysInOneHome) {
    std::mt19937 rng(5);
    auto work = std::make_unique<failing_attempts_work>();
    auto triples = std::make_unique<residue_triples>();
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        // The smallest alphabet, 4, has 63 nonzero patterns, each usable twice, so the largest
        // count drawn, 119, can still be reached.
        std::vector<uint32_t> patterns =
            random_patterns(rng, 40 + rng() % 80, 4 + round % 9, 5, false);
        int32_t count = static_cast<int32_t>(patterns.size());
        uint32_t dead = dead_second_shifts(work.get(), patterns.data(), count);
        // The size is odd and not below the key count: 40 keys and a draw of 3 give 41 + 6 = 47.
        uint32_t size = (static_cast<uint32_t>(count) | 1u) + 2u * draw(rng, 2000);
        find_residue_triples(work.get(), patterns.data(), count, make_exact_remainder(size),
                             triples.get());
        // a = 0 is left out because it hashes every key to 0. Sums above 32 are left out because
        // they hash like a = 32 - b with the same b.
        for (uint32_t a = 1; a <= 30; ++a) {
            for (uint32_t b = 0; b + a <= 32 && b <= 31; ++b) {
                bool dead_shift = (dead >> b) & 1u;
                bool triple = residue_triple_collides(triples.get(), a, b);
                // The check runs one way: an attempt that neither helper flags may fail too, and
                // that is not tested here.
                if (!dead_shift && !triple) continue;
                std::map<uint32_t, int> per_home;
                int most = 0;
                for (uint32_t p : patterns)
                    most = std::max(most, ++per_home[rule_key_hash(p, a, b) % size]);
                // A key can go only to its home or the slot after it, so a third key with the same
                // home cannot be placed.
                ASSERT_GE(most, 3) << "size " << size << " a " << a << " b " << b;
                ++checked;
            }
        }
    }
    // Without this floor the test would pass when the helpers flag nothing at all.
    EXPECT_GT(checked, 1000);
}

TEST(FailingAttempts, RepeatedAttemptsHashAlike) {
    std::mt19937 rng(11);
    for (uint32_t a = 0; a <= 30; ++a) {
        for (uint32_t b = 0; b <= 31; ++b) {
            if (!repeats_earlier_attempt(a, b)) continue;
            // Once a + b reaches 32, k << a is shifted out entirely and only -(k << b) remains. So
            // a = 10, b = 30 hashes like a = 2, b = 30, the first pair with that b to lose the
            // term.
            uint32_t earlier_a = a == 0 ? 0 : 32 - b;
            uint32_t earlier_b = a == 0 ? 0 : b;
            // Skipping is sound only if the equal attempt came before in the order of this loop, a
            // first and then b.
            ASSERT_TRUE(earlier_a < a || (earlier_a == a && earlier_b < b));
            for (int i = 0; i < 200; ++i) {
                uint32_t k = static_cast<uint32_t>(rng()) & pattern_key_mask;
                ASSERT_EQ(rule_key_hash(k, a, b), rule_key_hash(k, earlier_a, earlier_b));
            }
        }
    }
}

}  // namespace
