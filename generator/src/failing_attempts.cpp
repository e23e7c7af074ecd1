#include "failing_attempts.h"

#include <algorithm>

namespace {

// Sorts the masked patterns and looks for three equal neighbours.
bool has_three_equal_under(failing_attempts_work* work, const uint32_t* patterns, int32_t count,
                           uint32_t mask) {
    uint32_t* sorted = work->sorted_patterns;
    for (int32_t i = 0; i < count; ++i) sorted[i] = patterns[i] & mask;
    std::sort(sorted, sorted + count);
    for (int32_t i = 0; i + 2 < count; ++i)
        if (sorted[i] == sorted[i + 2]) return true;
    return false;
}

uint32_t spread(const residue_triple& t) { return t.high - t.low; }

constexpr uint32_t class_last_key_mask = 0xfffu;
constexpr uint32_t class_count_shift = 12;
static_assert(max_rules <= class_last_key_mask, "a class entry holds a key index plus one");

}  // namespace

uint32_t dead_second_shifts(failing_attempts_work* work, const uint32_t* patterns, int32_t count) {
    uint32_t dead = 0;
    uint32_t checked_mask = 0;
    bool three_equal = false;
    for (uint32_t b = 0; b < 32; ++b) {
        uint32_t kept_bits = 32u - b;
        uint32_t mask = kept_bits >= pattern_key_bits ? pattern_key_mask : (1u << kept_bits) - 1u;
        // The shifts that keep every bit of a pattern key share one mask.
        if (b == 0 || mask != checked_mask) {
            three_equal = has_three_equal_under(work, patterns, count, mask);
            checked_mask = mask;
        }
        if (three_equal) dead |= 1u << b;
    }
    return dead;
}

void find_residue_triples(failing_attempts_work* work, const uint32_t* patterns, int32_t count,
                          const exact_remainder& size, residue_triples* triples) {
    uint16_t* classes = work->classes;
    std::fill(classes, classes + size.divisor, uint16_t{0});
    for (int32_t i = 0; i < count; ++i) work->residues[i] = remainder_of(size, patterns[i]);
    // The update is short and has no branch that depends on the class.
    uint32_t full_classes = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t r = work->residues[i];
        uint32_t entry = classes[r];
        uint32_t members_before = entry >> class_count_shift;
        work->next_in_class[i] = static_cast<int32_t>(entry & class_last_key_mask) - 1;
        classes[r] =
            static_cast<uint16_t>((members_before + (members_before < 3)) << class_count_shift |
                                  static_cast<uint32_t>(i + 1));
        if (members_before == 2) work->classes_with_three[full_classes++] = r;
    }
    uint32_t found = 0;
    for (uint32_t c = 0; c < full_classes; ++c) {
        uint32_t r = work->classes_with_three[c];
        uint32_t n = 0;
        for (int32_t i = static_cast<int32_t>(classes[r] & class_last_key_mask) - 1; i >= 0;
             i = work->next_in_class[i])
            work->members[n++] = patterns[i];
        std::sort(work->members, work->members + n);
        // The quotient grows with the key: if the outer two of three sorted
        // neighbours agree, so does the middle one.
        for (uint32_t x = 0; x + 2 < n; ++x) {
            triples->items[found] = {work->members[x], work->members[x + 2]};
            work->by_spread[found] = uint64_t{spread(triples->items[found])} << 32 | found;
            ++found;
        }
    }
    // Sorted by spread through integer keys, which sort faster than the
    // pairs themselves.
    std::sort(work->by_spread, work->by_spread + found);
    for (uint32_t t = 0; t < found; ++t)
        work->sorted_triples[t] = triples->items[static_cast<uint32_t>(work->by_spread[t])];
    std::copy(work->sorted_triples, work->sorted_triples + found, triples->items);
    triples->count = found;
}

bool residue_triple_collides(const residue_triples* triples, uint32_t a, uint32_t b) {
    uint64_t factor = ((uint64_t{1} << a) - 1u) << b;
    for (uint32_t i = 0; i < triples->count; ++i) {
        const residue_triple& t = triples->items[i];
        // Quotients of keys this far apart differ.
        if (uint64_t{spread(t)} * factor >= (uint64_t{1} << 32)) return false;
        if ((t.low * factor) >> 32 == (t.high * factor) >> 32) return true;
    }
    return false;
}
