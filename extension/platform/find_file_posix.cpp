// Stand-ins for FindFirstFileW, FindNextFileW and FindClose on POSIX
// systems. A search reads its directory one entry at a time, as the system
// does: it holds the open directory and its pattern, never the listing, so
// an open search costs the same whatever the size of its directory.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "stand_in_posix.h"
#include "utf_convert.h"
#include "win32_layer.h"

namespace qzplat {
namespace {

constexpr size_t name_capacity = sizeof(find_data::cFileName) / sizeof(wide_char);

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows name matching: '*' any run, '?' one character, ASCII letters
// without regard to case; "*.*" matches every name.
bool name_matches(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) pattern = "*";
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != 0) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || fold(*pattern) == fold(*name)) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

bool is_dot_name(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

struct directory_closer {
    void operator()(DIR* directory) const { closedir(directory); }
};
using open_directory = std::unique_ptr<DIR, directory_closer>;

// Like the system's search handle, a search keeps its directory open until
// FindClose: a search never closed stays visible as an open descriptor.
struct search {
    open_directory directory;
    std::string name_pattern;
    // "." and ".." come first, as Windows delivers them (the file system's
    // own order has them anywhere); 2 once both are behind, and from the
    // start at a root, which has neither.
    int dots_delivered;
};

// A root is its own parent.
bool is_root(int directory_fd) {
    struct stat self {};
    struct stat parent {};
    return fstat(directory_fd, &self) == 0 && fstatat(directory_fd, "..", &parent, 0) == 0 &&
           self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;
}

// The entry `name` of the directory in `data`; false for a name too long
// for the record, which Windows would not have.
bool fill_entry(int directory_fd, const char* name, find_data& data) {
    const size_t name_length = std::strlen(name);
    const size_t units = utf8_to_utf16(name, name_length, nullptr, false);
    if (units >= name_capacity) return false;
    std::memset(&data, 0, sizeof data);
    utf8_to_utf16(name, name_length, data.cFileName, false);
    struct stat st {};
    if (fstatat(directory_fd, name, &st, 0) != 0 &&
        fstatat(directory_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return true;  // gone since it was listed: a name without details
    }
    data.dwFileAttributes = attributes_of(st);
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data.nFileSizeLow = static_cast<uint32_t>(size);
    data.ftCreationTime = to_file_time(st.st_ctim);
    data.ftLastAccessTime = to_file_time(st.st_atim);
    data.ftLastWriteTime = to_file_time(st.st_mtim);
    return true;
}

// The next matching entry into `data`; false at the end of the directory.
bool read_next(search& s, find_data& data) {
    DIR* directory = s.directory.get();
    for (;;) {
        const char* name;
        if (s.dots_delivered < 2) {
            name = s.dots_delivered == 0 ? "." : "..";
            ++s.dots_delivered;
        } else {
            const dirent* entry = readdir(directory);
            if (entry == nullptr) return false;
            name = entry->d_name;
            if (is_dot_name(name)) continue;
        }
        if (name_matches(s.name_pattern.c_str(), name) &&
            fill_entry(dirfd(directory), name, data)) {
            return true;
        }
    }
}

find_handle first_file(const wide_char* pattern, find_data& data) {
    const std::string full = posix_path(pattern);
    const size_t cut = full.rfind('/');
    const std::string folder = cut == std::string::npos ? "."
                               : cut == 0               ? "/"
                                                        : full.substr(0, cut);
    if (holds_refused_name_character(folder)) {
        SetLastError(error_invalid_name);
        return invalid_find_handle();
    }
    auto s = std::make_unique<search>();
    s->name_pattern = cut == std::string::npos ? full : full.substr(cut + 1);
    // Beside its wildcards the pattern is a name: one that Windows refuses
    // matches none.
    const bool refused = std::any_of(s->name_pattern.begin(), s->name_pattern.end(), [](char c) {
        return c != '*' && c != '?' && refused_in_names(c);
    });
    if (s->name_pattern.empty() || refused) {
        SetLastError(error_file_not_found);
        return invalid_find_handle();
    }
    s->directory.reset(opendir(folder.c_str()));
    if (s->directory == nullptr) {
        // The folder to search is missing or no folder at all.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? error_path_not_found
                                                         : windows_error(errno));
        return invalid_find_handle();
    }
    s->dots_delivered = is_root(dirfd(s->directory.get())) ? 2 : 0;
    if (!read_next(*s, data)) {
        SetLastError(error_file_not_found);
        return invalid_find_handle();
    }
    return s.release();
}

}  // namespace

find_handle invalid_find_handle() noexcept {
    return reinterpret_cast<find_handle>(static_cast<intptr_t>(-1));
}

find_handle FindFirstFileW(const wide_char* pattern, find_data* data) noexcept {
    try {
        return first_file(pattern, *data);
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return invalid_find_handle();
    }
}

int FindNextFileW(find_handle handle, find_data* data) noexcept {
    if (handle == invalid_find_handle() || handle == nullptr) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    if (!read_next(*static_cast<search*>(handle), *data)) {
        SetLastError(error_no_more_files);
        return 0;
    }
    return 1;
}

int FindClose(find_handle handle) noexcept {
    if (handle == invalid_find_handle() || handle == nullptr) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    delete static_cast<search*>(handle);
    return 1;
}

}  // namespace qzplat
