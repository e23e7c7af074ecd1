#include "failing_attempts.h"

#include <algorithm>

namespace {

uint32_t sorted_values[2048];

// Sorts the masked patterns and looks for three equal neighbours.
bool has_three_equal_under(const uint32_t* patterns, int32_t count, uint32_t mask) {
    for (int32_t i = 0; i < count; ++i) sorted_values[i] = patterns[i] & mask;
    std::sort(sorted_values, sorted_values + count);
    for (int32_t i = 0; i + 2 < count; ++i)
        if (sorted_values[i] == sorted_values[i + 2]) return true;
    return false;
}

// Keys grouped by remainder, one entry per class, cleared for each size: how
// many keys it has, counting stops at 3 (bits 12-13), and its last key plus
// one (bits 0-11, 0 when empty), from which next_in_class links the earlier
// ones. The update is short and has no branch that depends on the class.
uint16_t classes[8192];
uint32_t residues[2048];
int32_t next_in_class[2048];
uint32_t classes_with_three[2048];
uint32_t members[2048];
uint64_t by_spread[2048];
residue_triple sorted_triples[2048];

uint32_t spread(const residue_triple& t) { return t.high - t.low; }

}  // namespace

bool has_three_equal_patterns(const uint32_t* patterns, int32_t count) {
    return has_three_equal_under(patterns, count, 0x1fffffu);
}

uint32_t dead_second_shifts(const uint32_t* patterns, int32_t count) {
    uint32_t dead = 0;
    for (uint32_t b = 0; b < 32; ++b) {
        uint32_t kept_bits = 32u - b;
        uint32_t mask = kept_bits >= 21 ? 0x1fffffu : (1u << kept_bits) - 1u;
        if (has_three_equal_under(patterns, count, mask)) dead |= 1u << b;
    }
    return dead;
}

void find_residue_triples(const uint32_t* patterns, int32_t count, const exact_remainder& size,
                          residue_triples* triples) {
    std::fill(classes, classes + size.divisor, uint16_t{0});
    for (int32_t i = 0; i < count; ++i) residues[i] = remainder_of(size, patterns[i]);
    uint32_t full_classes = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t r = residues[i];
        uint32_t entry = classes[r];
        uint32_t members_before = entry >> 12;
        next_in_class[i] = static_cast<int32_t>(entry & 0xfffu) - 1;
        classes[r] = static_cast<uint16_t>((members_before + (members_before < 3)) << 12 |
                                           static_cast<uint32_t>(i + 1));
        if (members_before == 2) classes_with_three[full_classes++] = r;
    }
    uint32_t found = 0;
    for (uint32_t c = 0; c < full_classes; ++c) {
        uint32_t r = classes_with_three[c];
        uint32_t n = 0;
        for (int32_t i = static_cast<int32_t>(classes[r] & 0xfffu) - 1; i >= 0;
             i = next_in_class[i])
            members[n++] = patterns[i];
        std::sort(members, members + n);
        // The quotient grows with the key: if the outer two of three sorted
        // neighbours agree, so does the middle one.
        for (uint32_t x = 0; x + 2 < n; ++x) {
            triples->items[found] = {members[x], members[x + 2]};
            by_spread[found] = uint64_t{spread(triples->items[found])} << 32 | found;
            ++found;
        }
    }
    // Sorted by spread through integer keys, which sort faster than the
    // pairs themselves.
    std::sort(by_spread, by_spread + found);
    for (uint32_t t = 0; t < found; ++t)
        sorted_triples[t] = triples->items[static_cast<uint32_t>(by_spread[t])];
    std::copy(sorted_triples, sorted_triples + found, triples->items);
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
