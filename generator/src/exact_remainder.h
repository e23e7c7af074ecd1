#pragma once

#include <cstdint>

// value % divisor by two multiplications instead of a division, exact for
// every 32-bit value and every divisor from 1 to 8192.
//
// With m = ceil(2^45 / d) = (2^45 + e) / d, 0 <= e < d, and v = q*d + r:
// (m*v) mod 2^45 = (2^45*r + e*v) / d, because e*v < 2^13 * 2^32 = 2^45.
// Multiplying by d and dropping 45 bits leaves r + e*v / 2^45, whose integer
// part is r. The product stays below 2^58.
struct exact_remainder {
    uint64_t multiplier;
    uint64_t divisor;
};

constexpr int exact_remainder_bits = 45;

inline exact_remainder make_exact_remainder(uint32_t divisor)
{
    uint64_t scale = uint64_t{1} << exact_remainder_bits;
    return {(scale + divisor - 1u) / divisor, divisor};
}

inline uint32_t remainder_of(const exact_remainder& by, uint32_t value)
{
    uint64_t fraction = (by.multiplier * value) & ((uint64_t{1} << exact_remainder_bits) - 1u);
    return static_cast<uint32_t>((fraction * by.divisor) >> exact_remainder_bits);
}
