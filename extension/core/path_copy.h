#pragma once

#include <cstddef>

namespace qz {

// The UTF-8 path copy the file functions hand to the platform: the first
// `length` bytes of `argument` copied as a C string (a NUL byte ends the
// text, the rest of those bytes stay zero), every '/' among them turned into
// '\', then `suffix` and a terminating NUL. `destination` holds
// length + suffix_length + 1 bytes.
void copy_backslash_path(char* destination, const char* argument, size_t length, const char* suffix,
                         size_t suffix_length);

}  // namespace qz
