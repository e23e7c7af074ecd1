#pragma once

// What the POSIX stand-ins of the Windows calls share: path names, the
// last error, and the Windows view of a file's status. Not for callers of
// the layer.

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <string>

#include "win32_layer.h"

namespace qzplat {

size_t wide_length(const wide_char* text) noexcept;

// The UTF-8 name a wide path stands for here, separators as '/'. Throws
// std::bad_alloc when the heap is exhausted.
std::string posix_path(const wide_char* path);

// The characters Windows refuses in names, whatever the call: control
// characters and * ? < > | " (a search takes '*' and '?' in its pattern).
bool refused_in_names(char c) noexcept;
bool holds_refused_name_character(const std::string& path) noexcept;

// The Windows error for a failed POSIX call's errno. ENOENT reads as
// error_file_not_found: a caller that knows a folder on the way is missing
// reports error_path_not_found instead.
uint32_t windows_error(int posix_error) noexcept;

// The last error of the calling thread set to windows_error(errno).
void set_last_error_from_errno() noexcept;

// Whether the folder that holds `path` exists (a missing one makes a
// missing file error_path_not_found). Throws std::bad_alloc.
bool parent_folder_exists(const std::string& path);

// Windows attributes of a status: attribute_reparse_point for a symbolic
// link, attribute_directory, attribute_archive for a regular file,
// attribute_device for anything else.
uint32_t attributes_of(const struct stat& status) noexcept;

// 100-nanosecond intervals since 1601-01-01.
file_time to_file_time(const timespec& time) noexcept;

// A file handle is a descriptor shifted by one, so that neither null nor
// INVALID_HANDLE_VALUE (-1) is ever a valid handle, as on Windows; -1 for
// anything that is no handle.
inline int descriptor_of(file_handle handle) noexcept {
    const intptr_t value = reinterpret_cast<intptr_t>(handle) - 1;
    return value >= 0 && value <= INT_MAX ? static_cast<int>(value) : -1;
}

inline file_handle handle_of(int descriptor) noexcept {
    return reinterpret_cast<file_handle>(static_cast<intptr_t>(descriptor) + 1);
}

// CloseHandle of a descriptor that may be a file mapping: the mapping's
// record goes with it.
void forget_file_mapping(int descriptor) noexcept;

}  // namespace qzplat
