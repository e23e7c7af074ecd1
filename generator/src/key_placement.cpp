#include "key_placement.h"

#include "exact_remainder.h"
#include "home_slots.h"

#include <cstring>

namespace {

constexpr int32_t max_chunks = max_placed_keys / home_chunk;
constexpr uint32_t largest_size = 8191;

// Keys and home slots of the current size and first shift.
struct key_homes {
    const uint32_t* scaled;
    int32_t count;
    exact_remainder size;
    uint32_t wrap;  // 2^32 mod size
    int32_t chunks_ready;
    uint32_t chunk_shift[max_chunks];
    alignas(64) uint32_t home[max_placed_keys];
};

key_homes keys;

// A slot is taken in the current attempt when it holds the attempt's
// generation; every value in the table is at most that generation, which
// the branch-free placement below relies on. The table includes the slot
// after the largest table, which marks the end of a table. Byte-sized
// generations keep the table small (8 KB); clearing it every 255 attempts
// adds about 32 bytes of writes to an attempt.
alignas(64) uint8_t taken[largest_size + 2];
uint8_t generation;

uint8_t next_generation() {
    if (++generation == 0) {
        std::memset(taken, 0, sizeof taken);
        generation = 1;
    }
    return generation;
}

// Slot s and slot s + 1 in one read: s in the low byte.
HOME_SLOTS_INLINE uint32_t slot_pair(uint32_t s) {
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
HOME_SLOTS_INLINE const uint32_t* chunk_homes(int32_t c, uint32_t b) {
    int32_t first = c * home_chunk;
    const uint32_t* scaled = keys.scaled + first;
    uint32_t* home = keys.home + first;
    if (c == keys.chunks_ready) {
        if (wide_multiply)
            first_home_slots(scaled, b, keys.size, home);
        else
            first_home_slots_baseline(scaled, b, keys.size, home);
        keys.chunk_shift[c] = b;
        ++keys.chunks_ready;
    } else if (keys.chunk_shift[c] != b) {
        advance_home_slots(scaled, keys.chunk_shift[c], b - keys.chunk_shift[c], keys.wrap,
                           static_cast<uint32_t>(keys.size.divisor), home);
        keys.chunk_shift[c] = b;
    }
    return home;
}

// Places n keys of a chunk without a branch per key: a key takes its home
// slot when free, else the slot after it. When both are taken the key does
// not fit, its write changes nothing, and the attempt has failed whatever
// the later keys do; 1 when all n fit.
HOME_SLOTS_INLINE int32_t place_chunk(const uint32_t* home, int32_t n, uint8_t g) {
    // Every slot holds at most g: "not below g" is "taken".
    uint32_t both_taken = static_cast<uint32_t>(g) << 8 | g;
    int32_t fitting = 0;
    UNROLL_8
    for (int32_t j = 0; j < n; ++j) {
        uint32_t slot = home[j];
        uint32_t pair = slot_pair(slot);
        fitting += pair < both_taken;
        taken[slot + 1u - (static_cast<uint8_t>(pair) < g)] = g;
    }
    return fitting == n;
}

template <bool wide_multiply>
HOME_SLOTS_INLINE int32_t all_keys_fit_body(uint32_t b) {
    uint8_t g = next_generation();
    // The slot after the table counts as taken: a key whose home is the
    // last slot, taken, finds no slot after it.
    taken[keys.size.divisor] = g;
    int32_t chunks = (keys.count + home_chunk - 1) / home_chunk;
    const uint32_t* next = chunks > 0 ? chunk_homes<wide_multiply>(0, b) : nullptr;
    for (int32_t c = 0; c < chunks; ++c) {
        const uint32_t* home = next;
        // Asked for before this chunk is placed, so that the two overlap.
        if (c + 1 < chunks) next = chunk_homes<wide_multiply>(c + 1, b);
        int32_t n = keys.count - c * home_chunk;
        // A whole chunk is checked in halves: the attempt stops sooner
        // after the key that does not fit.
        if (n >= home_chunk) {
            if (!place_chunk(home, home_chunk / 2, g) ||
                !place_chunk(home + home_chunk / 2, home_chunk / 2, g))
                return 0;
        } else if (!place_chunk(home, n, g)) {
            return 0;
        }
    }
    return 1;
}

using all_keys_fit_fn = int32_t (*)(uint32_t);

int32_t all_keys_fit_baseline(uint32_t b) { return all_keys_fit_body<false>(b); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PLACEMENT_X86 1

__attribute__((target("avx2"))) int32_t all_keys_fit_avx2(uint32_t b) {
    return all_keys_fit_body<false>(b);
}

__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"))) int32_t all_keys_fit_avx512(
    uint32_t b) {
    return all_keys_fit_body<true>(b);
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

all_keys_fit_fn chosen_placement;

}  // namespace

int32_t placement_isa_available(placement_isa isa) {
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

void use_placement_isa(placement_isa isa) { chosen_placement = placement_of(isa); }

void start_placements(const uint32_t* scaled, int32_t count, uint32_t size) {
    keys.scaled = scaled;
    keys.count = count;
    keys.size = make_exact_remainder(size);
    keys.wrap = static_cast<uint32_t>((uint64_t{1} << 32) % size);
    keys.chunks_ready = 0;
}

int32_t all_keys_fit(uint32_t b) {
    if (!chosen_placement) use_placement_isa(widest_placement_isa());
    return chosen_placement(b);
}

int32_t all_keys_fit_noting_displacement(uint32_t b, int32_t* displaced) {
    uint8_t g = next_generation();
    uint32_t last = static_cast<uint32_t>(keys.size.divisor) - 1u;
    int32_t chunks = (keys.count + home_chunk - 1) / home_chunk;
    for (int32_t c = 0; c < chunks; ++c) {
        const uint32_t* home = chunk_homes<false>(c, b);
        int32_t n = std::min(home_chunk, keys.count - c * home_chunk);
        for (int32_t j = 0; j < n; ++j) {
            uint32_t slot = home[j];
            if (taken[slot] != g) {
                taken[slot] = g;
            } else if (slot < last && taken[slot + 1] != g) {
                taken[slot + 1] = g;
                *displaced = 1;
            } else {
                return 0;
            }
        }
    }
    return 1;
}
