#pragma once

#include <cstdint>

// value % divisor by two multiplications instead of a division, exact for
// every 32-bit value and every divisor from 1 to 2^32 - 1.
//
// With m = ceil(2^64 / d) = (2^64 + e) / d, 0 <= e < d, and v = q*d + r:
// (m*v) mod 2^64 = (2^64*r + e*v) / d, because e*v < 2^32 * 2^32. The high
// 64 bits of that times d are r + e*v / 2^64, whose integer part is r.
// (d = 1 gives m = 2^64, stored as 0, and the result 0.)
struct exact_remainder {
    uint64_t multiplier;
    uint64_t divisor;
};

inline exact_remainder make_exact_remainder(uint32_t divisor)
{
    return {UINT64_MAX / divisor + 1u, divisor};
}

// High 64 bits of fraction * divisor, divisor < 2^32, from two 64-bit
// products of 32-bit halves (no sum can overflow).
inline uint64_t high_product_by_halves(uint64_t fraction, uint64_t divisor)
{
    uint64_t low = (fraction & 0xFFFFFFFFu) * divisor;
    return ((fraction >> 32) * divisor + (low >> 32)) >> 32;
}

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 product_128;
#endif

inline uint64_t high_product(uint64_t fraction, uint64_t divisor)
{
#if defined(__SIZEOF_INT128__)
    return static_cast<uint64_t>((static_cast<product_128>(fraction) * divisor) >> 64);
#else
    return high_product_by_halves(fraction, divisor);
#endif
}

inline uint32_t remainder_of(const exact_remainder& by, uint32_t value)
{
    return static_cast<uint32_t>(high_product(by.multiplier * value, by.divisor));
}
