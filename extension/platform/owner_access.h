#pragma once

// Who owns a file or folder and who else may change it: what the folder
// that the processes of one server share must be sure of before they trust
// what they find in it. Each system answers in its own terms: the owner and
// the mode bits here, the owner and the access list on Windows (through
// GetSecurityInfo and the process's token), so this is no one Windows call.

#include <cstddef>

#include "win32_layer.h"

namespace qzplat {

struct owner_access {
    bool owned_by_caller;     // its owner is the user the process runs as
    bool writable_by_others;  // someone else may write to it or change its rights
};

// The owner and rights of what `handle` opened. Zero, with the last error,
// when they cannot be read.
int query_owner_access(file_handle handle, owner_access* access) noexcept;

// CreateDirectoryW of one folder that only the calling user may enter:
// mode 0700 here; on Windows an access list of its own, not inherited,
// granting its owner and the system full control. Nonzero when made; the
// last error as CreateDirectoryW leaves it.
int create_private_directory(const wide_char* path) noexcept;

// The calling process's user as a part of a file name: the user id here,
// the user's security identifier on Windows ("S-1-5-21-..."), written with
// a terminating NUL. Its length, or 0 when it does not fit or cannot be
// learnt.
size_t caller_user_tag(char* text, size_t capacity) noexcept;

}  // namespace qzplat
