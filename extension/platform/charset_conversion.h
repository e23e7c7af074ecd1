#pragma once

// Text converted from one charset to another (charset_table.h) as glibc's
// iconv converts it for gettext, with transliteration: a character the
// target lacks becomes the first of its replacements the target holds
// ("€" EUR, "Œ" OE, "é" e), else '?'. Elsewhere than on Windows that is the C
// library's iconv with //TRANSLIT, in the C.UTF-8 locale whatever the
// thread's; on Windows, UTF-16 with MultiByteToWideChar and
// WideCharToMultiByte (or a table of the module's own), the replacements
// taken from glibc's (transliteration.h). Text that is not valid in its
// charset is refused, never guessed at. NUL bytes are characters like any
// other. No call throws; failure is a value.

#include <cstddef>
#include <cstdint>

#include "charset_table.h"

namespace qzplat {

// The room to offer first for converting `length` bytes: what a conversion
// without replacements writes at most between any two charsets of the table
// (a Latin-1 letter becomes four bytes in GB18030). Replacements may need
// more (" 1/2 " for one byte): convert_text then asks for it.
constexpr size_t most_converted_bytes(size_t length) { return 4 * length; }

// The longest text a converter takes.
constexpr size_t longest_convertible = INT32_MAX / 4;

constexpr size_t text_not_converted = SIZE_MAX;
constexpr size_t text_needs_more_room = SIZE_MAX - 1;

struct charset_converter;

enum class converter_status { ready, unsupported, out_of_memory };

// A converter for texts of up to `longest` bytes (at most
// longest_convertible), or null with `status` unsupported (the system
// cannot convert between the two) or out_of_memory.
charset_converter* open_charset_converter(const charset& from, const charset& to, size_t longest,
                                          converter_status& status) noexcept;

// Converts `length` bytes (at most the converter's longest) into `out`,
// which has `room` bytes. The bytes written; text_not_converted (the text
// is not valid in its charset, or a character has neither a place in the
// target nor a replacement there, '?' included); or text_needs_more_room,
// when the caller may offer more and convert again.
size_t convert_text(charset_converter& converter, const char* text, size_t length, char* out,
                    size_t room) noexcept;

void close_charset_converter(charset_converter* converter) noexcept;

}  // namespace qzplat
