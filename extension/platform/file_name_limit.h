#pragma once

#include <cstddef>

namespace qzplat {

// The longest name of one folder or file, in bytes of UTF-8, that every file
// system the module runs on takes: NTFS takes 255 UTF-16 units, which 255
// bytes of UTF-8 never exceed, and Linux file systems 255 bytes (NAME_MAX).
constexpr size_t longest_file_name = 255;

}  // namespace qzplat
