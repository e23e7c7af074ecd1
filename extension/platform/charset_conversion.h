#pragma once

// Text converted from one charset to another (charset_table.h): on Windows
// through UTF-16 with MultiByteToWideChar and WideCharToMultiByte (or a
// table of the module's own), elsewhere with the C library's iconv. Strict
// both ways: text that is not valid in its charset, or that holds a
// character the other lacks, is refused, never guessed at. NUL bytes are
// characters like any other. No call throws; failure is a value.

#include <cstddef>
#include <cstdint>

#include "charset_table.h"

namespace qzplat {

// What converting `length` bytes writes at most, between any two charsets
// of the table: a byte may become four (a Latin-1 letter in GB18030).
constexpr size_t most_converted_bytes(size_t length) { return 4 * length; }

// The longest text a converter takes.
constexpr size_t longest_convertible = INT32_MAX / 4;

constexpr size_t text_not_converted = SIZE_MAX;

struct charset_converter;

enum class converter_status { ready, unsupported, out_of_memory };

// A converter for texts of up to `longest` bytes (at most
// longest_convertible), or null with `status` unsupported (the system
// cannot convert between the two) or out_of_memory.
charset_converter* open_charset_converter(const charset& from, const charset& to, size_t longest,
                                          converter_status& status) noexcept;

// Converts `length` bytes (at most the converter's longest) into `out`,
// which has room for most_converted_bytes(length). The bytes written, or
// text_not_converted.
size_t convert_text(charset_converter& converter, const char* text, size_t length,
                    char* out) noexcept;

void close_charset_converter(charset_converter* converter) noexcept;

}  // namespace qzplat
