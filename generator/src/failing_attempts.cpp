#include "failing_attempts.h"

#include <algorithm>

namespace {

uint32_t sorted_values[2048];

// Sorts the masked patterns and looks for three equal neighbours.
bool has_three_equal_under(const uint32_t* patterns, int32_t count, uint32_t mask)
{
    for (int32_t i = 0; i < count; ++i)
        sorted_values[i] = patterns[i] & mask;
    std::sort(sorted_values, sorted_values + count);
    for (int32_t i = 0; i + 2 < count; ++i)
        if (sorted_values[i] == sorted_values[i + 2])
            return true;
    return false;
}

// Keys grouped by remainder, one word per class: the stamp of the size it
// belongs to (bits 16-31; a class with another stamp is empty), how many
// keys it has, counting stops at 3 (bits 14-15), and its last key (bits
// 0-11), from which next_in_class links the earlier ones. One read and one
// write per key, no branch: the classes cost nothing to clear.
uint32_t classes[8192];
uint32_t residues[2048];
int32_t next_in_class[2048];
uint32_t classes_with_three[2048];
uint32_t current_stamp;
uint32_t members[2048];

uint32_t spread(const residue_triple& t)
{
    return t.high - t.low;
}

} // namespace

bool has_three_equal_patterns(const uint32_t* patterns, int32_t count)
{
    return has_three_equal_under(patterns, count, 0x1fffffu);
}

uint32_t dead_second_shifts(const uint32_t* patterns, int32_t count)
{
    uint32_t dead = 0;
    for (uint32_t b = 0; b < 32; ++b) {
        uint32_t kept_bits = 32u - b;
        uint32_t mask = kept_bits >= 21 ? 0x1fffffu : (1u << kept_bits) - 1u;
        if (has_three_equal_under(patterns, count, mask))
            dead |= 1u << b;
    }
    return dead;
}

void find_residue_triples(const uint32_t* patterns, int32_t count, const exact_remainder& size,
                          residue_triples* triples)
{
    current_stamp = (current_stamp + 1u) & 0xffffu;
    if (current_stamp == 0) {
        std::fill(classes, classes + 8192, 0u);
        current_stamp = 1;
    }
    for (int32_t i = 0; i < count; ++i)
        residues[i] = remainder_of(size, patterns[i]);
    uint32_t full_classes = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t r = residues[i];
        uint32_t entry = classes[r];
        // Arithmetic rather than conditions: whether a class is new is not
        // predictable.
        uint32_t this_size = 0u - static_cast<uint32_t>((entry >> 16) == current_stamp);
        uint32_t members_before = (entry >> 14) & 3u & this_size;
        uint32_t no_members = ((members_before + 3u) >> 2) - 1u; // all ones when 0
        next_in_class[i] = static_cast<int32_t>((entry & 0xfffu) | no_members);
        uint32_t members_now = members_before + 1u - ((members_before + 1u) >> 2);
        classes[r] = current_stamp << 16 | members_now << 14 | static_cast<uint32_t>(i);
        classes_with_three[full_classes] = r;
        full_classes += members_before == 2;
    }
    triples->count = 0;
    for (uint32_t c = 0; c < full_classes; ++c) {
        uint32_t r = classes_with_three[c];
        uint32_t n = 0;
        for (int32_t i = static_cast<int32_t>(classes[r] & 0xfffu); i >= 0; i = next_in_class[i])
            members[n++] = patterns[i];
        std::sort(members, members + n);
        // The quotient grows with the key: if the outer two of three sorted
        // neighbours agree, so does the middle one.
        for (uint32_t x = 0; x + 2 < n; ++x)
            triples->items[triples->count++] = {members[x], members[x + 2]};
    }
    std::sort(triples->items, triples->items + triples->count,
              [](const residue_triple& l, const residue_triple& r) { return spread(l) < spread(r); });
}

bool residue_triple_collides(const residue_triples* triples, uint32_t a, uint32_t b)
{
    uint64_t factor = ((uint64_t{1} << a) - 1u) << b;
    for (uint32_t i = 0; i < triples->count; ++i) {
        const residue_triple& t = triples->items[i];
        // Quotients of keys this far apart differ.
        if (uint64_t{spread(t)} * factor >= (uint64_t{1} << 32))
            return false;
        if ((t.low * factor) >> 32 == (t.high * factor) >> 32)
            return true;
    }
    return false;
}
