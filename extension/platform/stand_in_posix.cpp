// Helpers of the POSIX stand-ins, and the calling thread's last error.

#include "stand_in_posix.h"

#include <cerrno>

#include "utf_convert.h"

namespace qzplat {
namespace {

// Like the system's, one per thread: a call on one thread never changes
// what another thread reads.
thread_local uint32_t last_error = error_success;

}  // namespace

uint32_t GetLastError() noexcept { return last_error; }

void SetLastError(uint32_t error) noexcept { last_error = error; }

// Must come right after the failing call: another call in between may change errno.
void set_last_error_from_errno() noexcept { last_error = windows_error(errno); }

// Several errno values share one Windows error, so the mapping cannot be turned back into an
// errno.
uint32_t windows_error(int posix_error) noexcept {
    switch (posix_error) {
    case 0:
        return error_success;
    case ENOENT:
        return error_file_not_found;
    case ENOTDIR:
        return error_path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
        return error_access_denied;
    case EROFS:
        return error_write_protect;
    case EEXIST:
        return error_already_exists;
    case ENOTEMPTY:
        return error_dir_not_empty;
    case ENOMEM:
        return error_not_enough_memory;
    case EMFILE:
    case ENFILE:
        return error_too_many_open_files;
    case ENAMETOOLONG:
        return error_filename_exced_range;
    case ELOOP:
        return error_cant_resolve_filename;
    case EINVAL:
        return error_invalid_parameter;
    case EBADF:
        return error_invalid_handle;
    case ENOSPC:
        return error_disk_full;
    case ESPIPE:
        return error_seek_on_device;
    case EAGAIN:
        return error_no_data;
    case EBUSY:
    case ETXTBSY:
        return error_sharing_violation;
    // An errno without a case of its own still reads as a failure, never as error_success.
    default:
        return error_gen_failure;
    }
}

size_t wide_length(const wide_char* text) noexcept {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

std::string posix_path(const wide_char* path) {
    const size_t length = wide_length(path);
    // Two passes: without an output buffer the conversion only counts the bytes, then the second
    // call fills a string of exactly that size.
    std::string out(utf16_to_utf8(path, length, nullptr, false), '\0');
    utf16_to_utf8(path, length, out.data(), false);
    for (char& c : out) {
        // No byte of a multi-byte UTF-8 character equals a backslash, so going byte by byte
        // changes separators only.
        if (c == '\\') c = '/';
    }
    return out;
}

bool refused_in_names(char c) noexcept {
    switch (c) {
    case '*':
    case '?':
    case '<':
    case '>':
    case '|':
    case '"':
        return true;
    default:
        // Where char is signed, the bytes of multi-byte characters are negative; c > 0 lets them
        // through, so names outside ASCII are accepted.
        return c > 0 && c < 0x20;
    }
}

bool holds_refused_name_character(const std::string& path) noexcept {
    for (const char c : path) {
        if (refused_in_names(c)) return true;
    }
    return false;
}

bool parent_folder_exists(const std::string& path) {
    const size_t cut = path.rfind('/');
    // "name" gives ".", "/name" gives "/" and "a/b" gives "a".
    const std::string folder = cut == std::string::npos ? "."
                               : cut == 0               ? "/"
                                                        : path.substr(0, cut);
    struct stat status {};
    // stat follows links, so a symbolic link to a folder counts as a folder.
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

uint32_t attributes_of(const struct stat& status) noexcept {
    // Only a status taken without following links, as lstat does, can show a link; otherwise the
    // target's kind is reported.
    if (S_ISLNK(status.st_mode)) return attribute_reparse_point;
    if (S_ISDIR(status.st_mode)) return attribute_directory;
    if (S_ISREG(status.st_mode)) return attribute_archive;
    return attribute_device;
}

file_time to_file_time(const timespec& time) noexcept {
    constexpr int64_t seconds_1601_to_1970 = 11644473600;
    // Midnight of 1970-01-01 plus 250 nanoseconds gives 116444736000000002: what is left below 100
    // nanoseconds is dropped.
    const uint64_t t = static_cast<uint64_t>(time.tv_sec + seconds_1601_to_1970) * 10000000u +
                       static_cast<uint64_t>(time.tv_nsec) / 100;
    return file_time{static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
}

}  // namespace qzplat
