#include "key_placement.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t next_generation(key_placement* p) {
    if (++p->generation == 0) {
        std::memset(p->taken, 0, sizeof p->taken);
        p->generation = 1;
    }
    return p->generation;
}

// Slot s and slot s + 1 in one read: s in the low byte.
HOME_SLOTS_INLINE uint32_t slot_pair(const uint8_t* taken, uint32_t s) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return taken[s] | static_cast<uint32_t>(taken[s + 1]) << 8;
#else
    uint16_t pair;
    std::memcpy(&pair, &taken[s], sizeof pair);
    return pair;
#endif
}

#if defined(__clang__)
#define UNROLL_8 _Pragma("unroll 8")
#elif defined(__GNUC__)
#define UNROLL_8 _Pragma("GCC unroll 8")
#else
#define UNROLL_8
#endif

// Out of line and compiled for the baseline instruction set: without
// 64-bit vector multiplies, wider vectors make the remainders slower.
void first_home_slots_baseline(const uint32_t* scaled, uint32_t b, const exact_remainder& size,
                               uint32_t* home) {
    first_home_slots(scaled, b, size, home);
}

// Home slots of chunk c under second shift b.
template <bool wide_multiply>
HOME_SLOTS_INLINE const uint32_t* chunk_homes(key_placement* p, int32_t c, uint32_t b) {
    int32_t first = c * home_chunk;
    const uint32_t* scaled = p->scaled + first;
    uint32_t* home = p->home + first;
    if (c == p->chunks_ready) {
        if (wide_multiply)
            first_home_slots(scaled, b, p->size, home);
        else
            first_home_slots_baseline(scaled, b, p->size, home);
        p->chunk_shift[c] = b;
        ++p->chunks_ready;
    } else if (p->chunk_shift[c] != b) {
        advance_home_slots(scaled, p->chunk_shift[c], b - p->chunk_shift[c], p->wrap,
                           static_cast<uint32_t>(p->size.divisor), home);
        p->chunk_shift[c] = b;
    }
    return home;
}

// Places n keys of a chunk without a branch per key: a key takes its home
// slot when free, else the slot after it. When both are taken the key does
// not fit, its write changes nothing, and the attempt has failed whatever
// the later keys do; true when all n fit.
// The home slots and the taken table never overlap: said so, the next home
// is read before this key's mark is written. The marks are written through
// `p`, so that they are known not to change its other fields.
HOME_SLOTS_INLINE bool place_chunk(key_placement* p, const uint32_t* __restrict home, int32_t n,
                                   uint8_t g) {
    // Every slot holds at most g: "not below g" is "taken".
    uint32_t both_taken = static_cast<uint32_t>(g) << 8 | g;
    int32_t fitting = 0;
    UNROLL_8
    for (int32_t j = 0; j < n; ++j) {
        uint32_t slot = home[j];
        uint32_t pair = slot_pair(p->taken, slot);
        fitting += pair < both_taken;
        p->taken[slot + 1u - (static_cast<uint8_t>(pair) < g)] = g;
    }
    return fitting == n;
}

template <bool wide_multiply>
HOME_SLOTS_INLINE bool all_keys_fit_body(key_placement* p, uint32_t b) {
    uint8_t g = next_generation(p);
    // The slot after the table counts as taken: a key whose home is the
    // last slot, taken, finds no slot after it.
    p->taken[p->size.divisor] = g;
    int32_t count = p->count;
    int32_t chunks = (count + home_chunk - 1) / home_chunk;
    const uint32_t* next = chunks > 0 ? chunk_homes<wide_multiply>(p, 0, b) : nullptr;
    for (int32_t c = 0; c < chunks; ++c) {
        const uint32_t* home = next;
        // Asked for before this chunk is placed, so that the two overlap.
        if (c + 1 < chunks) next = chunk_homes<wide_multiply>(p, c + 1, b);
        int32_t n = count - c * home_chunk;
        // A whole chunk is checked in halves: the attempt stops sooner
        // after the key that does not fit.
        if (n >= home_chunk) {
            if (!place_chunk(p, home, home_chunk / 2, g) ||
                !place_chunk(p, home + home_chunk / 2, home_chunk / 2, g))
                return false;
        } else if (!place_chunk(p, home, n, g)) {
            return false;
        }
    }
    return true;
}

bool all_keys_fit_baseline(key_placement* p, uint32_t b) { return all_keys_fit_body<false>(p, b); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PLACEMENT_X86 1

__attribute__((target("avx2"))) bool all_keys_fit_avx2(key_placement* p, uint32_t b) {
    return all_keys_fit_body<false>(p, b);
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) bool all_keys_fit_avx512(
    key_placement* p, uint32_t b) {
    return all_keys_fit_body<true>(p, b);
}
#endif

all_keys_fit_fn placement_of(placement_isa isa) {
#ifdef PLACEMENT_X86
    if (isa == placement_avx512) return all_keys_fit_avx512;
    if (isa == placement_avx2) return all_keys_fit_avx2;
#endif
    (void)isa;
    return all_keys_fit_baseline;
}

}  // namespace

bool placement_isa_available(placement_isa isa) {
#ifdef PLACEMENT_X86
    __builtin_cpu_init();
    if (isa == placement_avx512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    if (isa == placement_avx2) return __builtin_cpu_supports("avx2");
#endif
    return isa == placement_baseline;
}

placement_isa widest_placement_isa() {
    if (placement_isa_available(placement_avx512)) return placement_avx512;
    return placement_isa_available(placement_avx2) ? placement_avx2 : placement_baseline;
}

void use_placement_isa(key_placement* placement, placement_isa isa) {
    placement->fit = placement_of(isa);
}

void start_placements(key_placement* placement, const uint32_t* scaled, int32_t count,
                      uint32_t size) {
    placement->scaled = scaled;
    placement->count = count;
    placement->size = make_exact_remainder(size);
    placement->wrap = static_cast<uint32_t>((uint64_t{1} << 32) % size);
    placement->chunks_ready = 0;
}

bool all_keys_fit(key_placement* placement, uint32_t b) {
    if (!placement->fit) use_placement_isa(placement, widest_placement_isa());
    return placement->fit(placement, b);
}

bool all_keys_fit_noting_displacement(key_placement* placement, uint32_t b, bool* displaced) {
    uint8_t g = next_generation(placement);
    uint8_t* taken = placement->taken;
    uint32_t last = static_cast<uint32_t>(placement->size.divisor) - 1u;
    int32_t count = placement->count;
    int32_t chunks = (count + home_chunk - 1) / home_chunk;
    for (int32_t c = 0; c < chunks; ++c) {
        const uint32_t* home = chunk_homes<false>(placement, c, b);
        int32_t n = std::min(home_chunk, count - c * home_chunk);
        for (int32_t j = 0; j < n; ++j) {
            uint32_t slot = home[j];
            if (taken[slot] != g) {
                taken[slot] = g;
            } else if (slot < last && taken[slot + 1] != g) {
                taken[slot + 1] = g;
                *displaced = true;
            } else {
                return false;
            }
        }
    }
    return true;
}
