#pragma once

#include <cstdint>

// value % divisor by two 64-bit multiplications instead of a division, exact
// for every 32-bit value and every divisor from 1 to 2^13 (table sizes are
// below 8192).
//
// With m = ceil(2^45 / d) = (2^45 + e) / d, 0 <= e < d, and v = q*d + r:
// m*v = 2^45*q + (2^45*r + e*v) / d, and the second term is below 2^45
// because e*v < d * 2^32 <= 2^45; so (m*v) mod 2^45 = (2^45*r + e*v) / d.
// Times d and divided by 2^45 that is r + e*v / 2^45, whose integer part
// is r. The low 45 bits of m*v are those of its 64-bit product, and the
// second product is below 2^45 * 2^13.
struct exact_remainder {
    uint64_t multiplier;
    uint64_t divisor;
};

constexpr uint32_t exact_remainder_bits = 45;
constexpr uint64_t exact_remainder_mask = (uint64_t{1} << exact_remainder_bits) - 1u;

inline exact_remainder make_exact_remainder(uint32_t divisor) {
    return {((uint64_t{1} << exact_remainder_bits) + divisor - 1u) / divisor, divisor};
}

inline uint32_t remainder_of(const exact_remainder& by, uint32_t value) {
    return static_cast<uint32_t>((((by.multiplier * value) & exact_remainder_mask) * by.divisor) >>
                                 exact_remainder_bits);
}
