// Owner and rights on POSIX systems: the owner's user id against the
// process's effective one, and the write bits of the group and of others
// (an access list that grants another user writing shows in the group
// bits, its mask).

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "owner_access.h"
#include "stand_in_posix.h"

namespace qzplat {

int query_owner_access(file_handle handle, owner_access* access) noexcept {
    struct stat status {};
    const int fd = descriptor_of(handle);
    if (fd < 0 || fstat(fd, &status) != 0) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    access->owned_by_caller = status.st_uid == geteuid();
    access->writable_by_others = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return 1;
}

int create_private_directory(const wide_char* path) noexcept {
    try {
        const std::string name = posix_path(path);
        if (holds_refused_name_character(name)) {
            SetLastError(error_invalid_name);
            return 0;
        }
        if (mkdir(name.c_str(), 0700) == 0) return 1;
        // mkdir's ENOENT is always a missing parent.
        SetLastError(errno == ENOENT ? error_path_not_found : windows_error(errno));
        return 0;
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return 0;
    }
}

size_t caller_user_tag(char* text, size_t capacity) noexcept {
    const int length = std::snprintf(text, capacity, "%lu", static_cast<unsigned long>(geteuid()));
    return length > 0 && static_cast<size_t>(length) < capacity ? static_cast<size_t>(length) : 0;
}

}  // namespace qzplat
