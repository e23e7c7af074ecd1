// Stand-ins on POSIX systems for the calls that write files and put them in
// place: write, flush, set the write time, move without a moment with two
// names, delete. Handles are those of file_handle_posix.cpp.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <new>
#include <string>

#include "stand_in_posix.h"
#include "win32_layer.h"

namespace qzplat {
namespace {

// Carries out the Windows-style write, flush, time, move and delete calls with POSIX system calls,
// each answering 1 for success and 0 with the thread's last error set. Calls on an open file first
// turn the handle into a descriptor; calls on paths first turn the wide path into UTF-8 and refuse
// unusable names before the disk is touched. Unacceptable arguments are refused before either
// step. Building the names may throw, so the two noexcept path calls catch std::bad_alloc and
// report it as an error.
timespec from_file_time(const file_time& time) {
    constexpr int64_t seconds_1601_to_1970 = 11644473600;
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    timespec out{};
    // The subtraction is signed, so times before 1970 come out negative: 5 ticks give -11644473600
    // seconds here and 500 nanoseconds below.
    out.tv_sec =
        static_cast<time_t>(static_cast<int64_t>(ticks / 10000000u) - seconds_1601_to_1970);
    out.tv_nsec = static_cast<long>(ticks % 10000000u) * 100;
    return out;
}

// A name the layer refuses, or that cannot be made: false with the last
// error set.
bool usable_name(const std::string& name) {
    if (name.empty()) {
        SetLastError(error_path_not_found);
        return false;
    }
    if (holds_refused_name_character(name)) {
        SetLastError(error_invalid_name);
        return false;
    }
    return true;
}

// renameat2 without replacing, where the system and the file system have
// it: -1 with errno EINVAL or ENOSYS where they do not.
int rename_without_replacing(const char* from, const char* to) {
#if defined(SYS_renameat2)
    constexpr unsigned no_replace = 1;  // RENAME_NOREPLACE
    return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, no_replace));
#else
    // Reads to move_file like a kernel without the call, so it goes on to the link fallback.
    errno = ENOSYS;
    return -1;
#endif
}

int move_file(const wide_char* existing, const wide_char* new_name, uint32_t flags) {
    const std::string from = posix_path(existing);
    const std::string to = posix_path(new_name);
    if (!usable_name(from) || !usable_name(to)) return 0;
    struct stat status {};
    // lstat looks at the name itself, so a symbolic link to a folder is moved as a link. A missing
    // source passes this test and gets its error from the rename or link below.
    if (lstat(from.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        SetLastError(error_access_denied);
        return 0;
    }
    // rename replaces an existing target in one step: a reader finds either the old file or the
    // new one.
    if ((flags & movefile_replace_existing) != 0) {
        if (rename(from.c_str(), to.c_str()) == 0) return 1;
        set_last_error_from_errno();
        return 0;
    }
    if (rename_without_replacing(from.c_str(), to.c_str()) == 0) return 1;
    // Only these two errors lead to the fallback; others, such as EEXIST for a name already taken,
    // are the answer itself.
    if (errno != EINVAL && errno != ENOSYS) {
        set_last_error_from_errno();
        return 0;
    }
    // A file system without it: a second name, then the first one gone; a
    // reader may see the two names for that moment.
    if (link(from.c_str(), to.c_str()) != 0) {
        set_last_error_from_errno();
        return 0;
    }
    unlink(from.c_str());
    return 1;
}

}  // namespace

int WriteFile(file_handle handle, const void* buffer, uint32_t bytes_to_write,
              uint32_t* bytes_written, void* overlapped) noexcept {
    // A null buffer is accepted only with a count of zero, which then succeeds without a write.
    if (bytes_written == nullptr || overlapped != nullptr ||
        (buffer == nullptr && bytes_to_write != 0)) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    *bytes_written = 0;
    const int fd = descriptor_of(handle);
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    const auto* at = static_cast<const char*>(buffer);
    // write may take fewer bytes than asked: of 10 it may take 6, and the next round offers the
    // other 4 from offset 6. When a later round fails, the count still tells what was written.
    while (*bytes_written < bytes_to_write) {
        const ssize_t put = write(fd, at + *bytes_written, bytes_to_write - *bytes_written);
        if (put > 0) {
            *bytes_written += static_cast<uint32_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            // write sets no errno when it returns 0; without this a stale value would be reported
            // instead of error_disk_full.
            if (put == 0) errno = ENOSPC;
            set_last_error_from_errno();
            return 0;
        }
    }
    return 1;
}

int FlushFileBuffers(file_handle handle) noexcept {
    const int fd = descriptor_of(handle);
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    if (fsync(fd) != 0) {
        set_last_error_from_errno();
        return 0;
    }
    return 1;
}

int SetFileTime(file_handle handle, const file_time* creation, const file_time* last_access,
                const file_time* last_write) noexcept {
    if (creation != nullptr || last_access != nullptr) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    const int fd = descriptor_of(handle);
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    // Nothing to set counts as success, but only once the handle has proved valid.
    if (last_write == nullptr) return 1;
    timespec times[2];
    times[0].tv_sec = 0;
    // Element 0 is the access time, which this value leaves as it is; element 1 is the write time.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = from_file_time(*last_write);
    if (futimens(fd, times) != 0) {
        set_last_error_from_errno();
        return 0;
    }
    return 1;
}

int MoveFileExW(const wide_char* existing, const wide_char* new_name, uint32_t flags) noexcept {
    if (existing == nullptr || new_name == nullptr || (flags & ~movefile_replace_existing) != 0) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    try {
        return move_file(existing, new_name, flags);
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return 0;
    }
}

int DeleteFileW(const wide_char* path) noexcept {
    if (path == nullptr) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    try {
        const std::string name = posix_path(path);
        if (!usable_name(name)) return 0;
        struct stat status {};
        if (lstat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            SetLastError(error_access_denied);
            return 0;
        }
        if (unlink(name.c_str()) != 0) {
            // Kept in a variable because parent_folder_exists calls stat, which can overwrite
            // errno.
            const int error = errno;
            // For a missing a/b/c the error is error_file_not_found when a/b is a folder and
            // error_path_not_found when it is not.
            SetLastError(error == ENOENT && !parent_folder_exists(name) ? error_path_not_found
                                                                        : windows_error(error));
            return 0;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return 0;
    }
}

}  // namespace qzplat
