#pragma once

#include <cstddef>

#include "single_byte_tables.h"

namespace qzplat {

// A charset that text can be converted from and to: on Windows by its code
// page (MultiByteToWideChar, WideCharToMultiByte) or, where Windows has
// none, by a table of its own; elsewhere by the C library's iconv, under
// `name`. Where a code page is not quite the charset, the table in
// charset_table.cpp says how it differs.
struct charset {
    const char* name;  // as iconv names it
    unsigned code_page;
    const single_byte_table* own_table;  // with code_page 0
};

// The charset a name stands for, as catalogs name it in their header and
// iconv takes it: every name glibc's iconv gives the charsets of the table
// ("ISO_8859-1:1987", "ISO-IR-100", "CP819", "MS_KANJI", "WINDOWS-1251"),
// case and punctuation not counting ("UTF-8", "utf8", "iso88591").
// Null for a name not known here.
const charset* find_charset(const char* name, size_t length) noexcept;

}  // namespace qzplat
