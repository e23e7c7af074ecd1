#pragma once

// UTF-8 <-> UTF-16 the way Windows converts without its strict flags: an
// ill-formed UTF-8 sequence becomes U+FFFD (see decode_sequence for where one
// ends), and a lone surrogate in UTF-16 becomes U+FFFD in UTF-8. Used by the
// POSIX stand-in of the Windows layer. Neither conversion allocates: a
// caller counts first (`out` null), then converts into a buffer of that
// size.

#include <cstddef>
#include <cstdint>

namespace qzplat {

// What a conversion answers when `strict` and the input is ill-formed.
constexpr size_t conversion_refused = SIZE_MAX;

// The UTF-16 units `length` bytes of UTF-8 give; written to `out` unless it
// is null.
size_t utf8_to_utf16(const char* text, size_t length, char16_t* out, bool strict) noexcept;

// The UTF-8 bytes `length` UTF-16 units give; written to `out` unless it is
// null.
size_t utf16_to_utf8(const char16_t* text, size_t length, char* out, bool strict) noexcept;

}  // namespace qzplat
