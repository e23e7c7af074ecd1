#pragma once

#include <cstddef>

namespace qzplat {

// A charset of one byte a character that Windows has no code page for,
// converted by a table of its own: bytes below 0x80 are ASCII; with
// `upper` the C1 controls follow at 0x80-0x9F and `upper` gives the
// characters of 0xA0-0xFF; without, no byte above 0x7F is a character
// (ASCII itself).
struct single_byte_table {
    const char16_t* upper;
};

constexpr char16_t no_character = 0xFFFF;

extern const single_byte_table ascii_table;
extern const single_byte_table iso8859_10_table;
extern const single_byte_table iso8859_11_table;
extern const single_byte_table iso8859_14_table;
extern const single_byte_table iso8859_16_table;

// The character of a byte, or no_character.
char16_t single_byte_character(const single_byte_table& table, unsigned char byte) noexcept;

// The byte of a character, or -1 when the charset lacks it.
int single_byte_of(const single_byte_table& table, char16_t character) noexcept;

}  // namespace qzplat
