#pragma once

#include <cstddef>
#include <cstdint>

// The engine's headers first, as in every source of the module: on Windows
// they include the system headers in the order and with the settings they
// need.
#include "qz_zend.h"
#include "win32_layer.h"

// A script's UTF-8 path made ready for the wide-character calls, both parts
// in request memory and released by the caller:
//   text  the argument's bytes up to its first NUL, '/' turned into '\',
//         then the suffix; this is what warnings show;
//   wide  the path the platform is to open, in UTF-16, NUL-terminated: the
//         same text, or under open_basedir the absolute path the check
//         allowed. Null for a path the functions cannot open: one that a
//         NUL would cut short (a last NUL, which listed names carry, ends
//         it), one outside open_basedir (the engine has warned), or one the
//         platform could not convert.
struct wide_path {
    char* text;
    qzplat::wide_char* wide;
};

// The conversion counts in the platform's int: a path or mode argument of
// `length` bytes, with a suffix of `suffix_length` bytes appended, must keep
// its copy and terminator within that range. Otherwise raises an argument
// error for argument `arg_num` and answers false.
bool wide_argument_accepted(uint32_t arg_num, size_t length, size_t suffix_length);

// A request-memory buffer of `capacity` UTF-16 units holding `text`
// (NUL-terminated UTF-8) and its terminator. A capacity of the text's bytes
// + 1 always suffices: UTF-8 never gives more UTF-16 units than bytes, and
// ill-formed bytes become one replacement unit each. Null, with nothing
// left allocated, when the conversion fails all the same.
qzplat::wide_char* utf8_to_wide(const char* text, uint32_t capacity);

// The argument's `length` bytes, then the suffix (no '/' in it), as a
// wide_path. Only for lengths that wide_argument_accepted let through.
wide_path to_wide_path(const char* argument, size_t length, const char* suffix,
                       size_t suffix_length);

// Releases the UTF-16 text once the platform call is done: a warning about
// a long path then needs no room beside it.
void release_wide_text(wide_path& path);

// Releases both parts (the UTF-16 text if not released already).
void release_wide_path(wide_path& path);
