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

// Keys grouped by remainder; a class is valid for the size whose stamp it
// carries, so nothing has to be cleared between sizes.
uint32_t class_stamp[8192];
uint32_t class_size[8192];
int32_t class_head[8192];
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
    if (++current_stamp == 0) {
        std::fill(class_stamp, class_stamp + 8192, 0u);
        current_stamp = 1;
    }
    uint32_t full_classes = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t r = remainder_of(size, patterns[i]);
        if (class_stamp[r] != current_stamp) {
            class_stamp[r] = current_stamp;
            class_size[r] = 0;
            class_head[r] = -1;
        }
        next_in_class[i] = class_head[r];
        class_head[r] = i;
        if (++class_size[r] == 3)
            classes_with_three[full_classes++] = r;
    }
    triples->count = 0;
    for (uint32_t c = 0; c < full_classes; ++c) {
        uint32_t r = classes_with_three[c];
        uint32_t n = 0;
        for (int32_t i = class_head[r]; i >= 0; i = next_in_class[i])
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
