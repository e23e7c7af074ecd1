#pragma once

#include <cstddef>
#include <string>

#include "win32_layer.h"

namespace qz {

// Why a cache directory, or a file in it, cannot be used.
enum class cache_problem {
    none,
    missing,             // a file asked for as existing is not there
    cannot_create,       // missing, and could not be made (its parent missing, no rights)
    cannot_open,         // there, but could not be opened or examined
    link,                // a symbolic link (or another reparse point), or a file with several names
    not_a_directory,     // the folder is a file or a device
    not_a_regular_file,  // a file of it is a folder or a device
    other_owner,         // owned by another user than the process's
    writable_by_others,  // someone else may write to it or change its rights
    out_of_memory,
};

// The reason as messages give it ("is a link").
const char* describe_cache_problem(cache_problem problem) noexcept;

// The folder that the processes of one server share (catalog images, the
// reload generation): made when missing, and used only while it is the
// user's own and nobody else may write to it, since what another user
// placed there would be read, and what is written there trusted, by every
// process. Every file in it is opened through it, with the same checks.
class cache_directory {
public:
    // How a file of the folder is opened.
    enum class file_mode {
        read_existing,      // for reading; missing when it is not there
        read_write_always,  // for reading and writing, made when missing
        create_new,         // for reading and writing, made now; cannot_create when there
    };

    // Opens the folder at the UTF-8 `path`, making it (private to the
    // user: see create_private_directory) when it is missing; only the
    // last part of the path is made. Trailing separators are ignored, so
    // that a link is seen as one. Anything but none leaves it closed.
    cache_problem open(const std::string& path);

    bool is_open() const noexcept { return !path_.empty(); }
    // As given to open, without trailing separators; empty while closed.
    const std::string& path() const noexcept { return path_; }

    // The file `name` of the folder (a plain name, no separator), opened in
    // `mode` into `handle`, which the caller closes. Refused when it is a
    // link or has several names, when it is no regular file, or when its
    // owner or rights would be refused for the folder.
    cache_problem open_file(const char* name, file_mode mode, qzplat::file_handle& handle) const;

    // The UTF-16 path of the file `name` of the folder, for the calls that
    // take one (renaming a finished file into place); empty when the heap
    // is exhausted.
    std::basic_string<qzplat::wide_char> file_path(const char* name) const;

private:
    std::string path_;
    std::basic_string<qzplat::wide_char> wide_path_;  // ends with a separator
};

// "<temporary folder>/qzgettext-<user>": the default folder of the calling
// process's user (see caller_user_tag) under the system's temporary folder,
// as the host names it. Empty when the user cannot be learnt.
std::string default_cache_directory(const std::string& temporary_folder);

}  // namespace qz
