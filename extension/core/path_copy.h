#pragma once

#include <cstddef>

namespace qz {

// How many of the `length` bytes of a path argument name the path: all of
// them, or all but a last NUL, the terminator that listed names carry. False
// for a NUL before that: the path would end there, short of what the script
// gave.
bool usable_path_length(const char* argument, size_t length, size_t& path_length) noexcept;

// The UTF-8 path copy the file functions hand to the platform: the first
// `length` bytes of `argument` copied as a C string (a NUL byte ends the
// text, the rest of those bytes stay zero), every '/' among them turned into
// '\', then `suffix` and a terminating NUL. `destination` holds
// length + suffix_length + 1 bytes.
void copy_backslash_path(char* destination, const char* argument, size_t length, const char* suffix,
                         size_t suffix_length);

}  // namespace qz
