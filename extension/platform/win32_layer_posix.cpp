// Stand-in for the Windows calls on POSIX systems: UTF-16 names are turned
// into UTF-8 with '\' as '/', and the calls behave as the extension expects
// of Windows (see win32_layer.h).

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "utf_convert.h"
#include "win32_layer.h"

namespace qzplat {
namespace {

constexpr unsigned long strict_utf8_flag = 0x8;   // MB_ERR_INVALID_CHARS
constexpr unsigned long strict_utf16_flag = 0x80; // WC_ERR_INVALID_CHARS
constexpr uint32_t attribute_archive = 0x20;  // what Windows reports for a plain file
constexpr size_t name_capacity = sizeof(find_data::cFileName) / sizeof(wide_char);

size_t wide_length(const wide_char* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// The UTF-8 name a wide path stands for here, separators as '/'.
std::string posix_path(const wide_char* path) {
    std::string out;
    utf16_to_utf8(path, wide_length(path), out, false);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The C run time takes r, w or a, then flags up to a ',' (which starts an
// encoding clause). Letters it does not know, repeats and t/b are harmless
// here; '+' opens for update and "wx" refuses an existing file.
bool posix_mode(const wide_char* mode, std::string& out) {
    if (mode[0] != u'r' && mode[0] != u'w' && mode[0] != u'a') return false;
    bool update = false;
    bool exclusive = false;
    for (const wide_char* m = mode + 1; *m != 0 && *m != u','; ++m) {
        if (*m == u'+') update = true;
        if (*m == u'x') exclusive = true;
    }
    out.assign(1, static_cast<char>(mode[0]));
    if (update) out.push_back('+');
    if (exclusive && mode[0] == u'w') out.push_back('x');
    return true;
}

uint64_t to_file_time(const timespec& t) {
    // 100-nanosecond intervals since 1601-01-01.
    constexpr uint64_t epoch_difference = 116444736000000000ULL;
    return epoch_difference + static_cast<uint64_t>(t.tv_sec) * 10000000ULL +
           static_cast<uint64_t>(t.tv_nsec) / 100;
}

file_time split_time(uint64_t t) {
    return file_time{static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
}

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

// Like the system's search handle, a search keeps its directory open until
// FindClose: a search never closed stays visible as an open descriptor.
struct search {
    DIR* directory = nullptr;
    std::vector<find_data> entries;
    size_t next = 0;
};

bool fill_entry(const std::string& directory, const std::string& name, find_data& data) {
    std::u16string wide;
    utf8_to_utf16(name.data(), name.size(), wide, false);
    if (wide.size() >= name_capacity) return false;
    std::memset(&data, 0, sizeof data);
    std::copy(wide.begin(), wide.end(), data.cFileName);
    struct stat st {};
    const std::string full = directory + "/" + name;
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) return true;
    data.dwFileAttributes = S_ISDIR(st.st_mode) ? attribute_directory : attribute_archive;
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data.nFileSizeLow = static_cast<uint32_t>(size);
    data.ftCreationTime = split_time(to_file_time(st.st_ctim));
    data.ftLastAccessTime = split_time(to_file_time(st.st_atim));
    data.ftLastWriteTime = split_time(to_file_time(st.st_mtim));
    return true;
}

// "." and ".." first, then the names without regard to letter case, as NTFS
// delivers them.
bool listing_order(const std::string& a, const std::string& b) {
    const int rank_a = a == "." ? 0 : a == ".." ? 1 : 2;
    const int rank_b = b == "." ? 0 : b == ".." ? 1 : 2;
    if (rank_a != rank_b) return rank_a < rank_b;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(fold(a[i]));
        const auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

find_handle invalid_find_handle() { return reinterpret_cast<find_handle>(static_cast<intptr_t>(-1)); }

int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* source,
                        int source_length, wide_char* destination, int capacity) {
    if (code_page != code_page_utf8 || source == nullptr || source_length == 0 || capacity < 0 ||
        source_length < -1) {
        return 0;
    }
    const size_t length = source_length == -1 ? std::strlen(source) + 1 : static_cast<size_t>(source_length);
    std::u16string out;
    if (!utf8_to_utf16(source, length, out, (flags & strict_utf8_flag) != 0)) return 0;
    if (out.size() > static_cast<size_t>(INT_MAX)) return 0;
    const int needed = static_cast<int>(out.size());
    if (capacity == 0) return needed;
    if (needed > capacity) return 0;
    std::copy(out.begin(), out.end(), destination);
    return needed;
}

int WideCharToMultiByte(unsigned code_page, unsigned long flags, const wide_char* source,
                        int source_length, char* destination, int size, const char* default_char,
                        int* used_default_char) {
    // Windows refuses a default character for UTF-8.
    if (code_page != code_page_utf8 || source == nullptr || source_length == 0 || size < 0 ||
        source_length < -1 || default_char != nullptr || used_default_char != nullptr) {
        return 0;
    }
    const size_t length = source_length == -1 ? wide_length(source) + 1 : static_cast<size_t>(source_length);
    std::string out;
    if (!utf16_to_utf8(source, length, out, (flags & strict_utf16_flag) != 0)) return 0;
    if (out.size() > static_cast<size_t>(INT_MAX)) return 0;
    const int needed = static_cast<int>(out.size());
    if (size == 0) return needed;
    if (needed > size) return 0;
    std::memcpy(destination, out.data(), out.size());
    return needed;
}

FILE* _wfopen(const wide_char* path, const wide_char* mode) {
    std::string narrow_mode;
    if (!posix_mode(mode, narrow_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = std::fopen(posix_path(path).c_str(), narrow_mode.c_str());
    if (file == nullptr) return nullptr;
    // Windows does not open a directory as a file.
    struct stat st {};
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        errno = EACCES;
        return nullptr;
    }
    return file;
}

int CreateDirectoryW(const wide_char* path, void*) {
    return mkdir(posix_path(path).c_str(), 0777) == 0 ? 1 : 0;
}

find_handle FindFirstFileW(const wide_char* pattern, find_data* data) {
    const std::string full = posix_path(pattern);
    const size_t cut = full.rfind('/');
    std::string directory = cut == std::string::npos ? std::string() : full.substr(0, cut);
    const std::string name_pattern = cut == std::string::npos ? full : full.substr(cut + 1);
    if (name_pattern.empty()) return invalid_find_handle();
    if (cut == 0) directory = "/";

    if (directory.empty()) directory = ".";
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return invalid_find_handle();
    std::vector<std::string> names;
    const bool root = directory == "/";  // a drive's root has no "." or ".."
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (root && (name == "." || name == "..")) continue;
        if (name_matches(name_pattern.c_str(), name.c_str())) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), listing_order);

    auto* found = new search;
    found->directory = dir;
    for (const std::string& name : names) {
        find_data entry;
        if (fill_entry(directory, name, entry)) found->entries.push_back(entry);
    }
    if (found->entries.empty()) {
        closedir(dir);
        delete found;
        return invalid_find_handle();
    }
    *data = found->entries[0];
    found->next = 1;
    return found;
}

int FindNextFileW(find_handle handle, find_data* data) {
    if (handle == invalid_find_handle() || handle == nullptr) return 0;
    auto* s = static_cast<search*>(handle);
    if (s->next >= s->entries.size()) return 0;
    *data = s->entries[s->next++];
    return 1;
}

int FindClose(find_handle handle) {
    if (handle == invalid_find_handle() || handle == nullptr) return 0;
    auto* s = static_cast<search*>(handle);
    closedir(s->directory);
    delete s;
    return 1;
}

int _wstat64i32(const wide_char* path, file_status* status) {
    const std::string name = posix_path(path);
    // Wildcards never name a file on Windows.
    if (name.find_first_of("*?") != std::string::npos) {
        errno = ENOENT;
        return -1;
    }
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) return -1;
    // The record's size field is 32-bit: a larger file is an overflow, not a
    // silently cut size.
    if (st.st_size > INT32_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    status->dev = static_cast<uint32_t>(st.st_dev);
    status->mode = static_cast<uint16_t>(st.st_mode);
    status->nlink = static_cast<int16_t>(st.st_nlink);
    status->rdev = static_cast<uint32_t>(st.st_rdev);
    status->size = static_cast<int32_t>(st.st_size);
    status->atime = static_cast<int64_t>(st.st_atim.tv_sec);
    status->mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
    status->ctime = static_cast<int64_t>(st.st_ctim.tv_sec);
    return 0;
}

}  // namespace qzplat
