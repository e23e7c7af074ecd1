// Stand-ins on POSIX systems for the conversion calls, _wfopen, _wstat64i32
// and CreateDirectoryW: UTF-16 names are turned into UTF-8 with '\' as '/',
// and the calls behave as the extension expects of Windows (see
// win32_layer.h). The searches and the file handles have files of their
// own.

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "stand_in_posix.h"
#include "utf_convert.h"
#include "win32_layer.h"

namespace qzplat {
namespace {

constexpr unsigned long strict_utf8_flag = 0x8;    // MB_ERR_INVALID_CHARS
constexpr unsigned long strict_utf16_flag = 0x80;  // WC_ERR_INVALID_CHARS

// The C run time takes r, w or a, then flags up to a ',' (which starts an
// encoding clause). Letters it does not know, repeats and t/b are harmless
// here; '+' opens for update and "wx" refuses an existing file.
bool posix_mode(const wide_char* mode, char (&out)[4]) {
    if (mode[0] != u'r' && mode[0] != u'w' && mode[0] != u'a') return false;
    bool update = false;
    bool exclusive = false;
    for (const wide_char* m = mode + 1; *m != 0 && *m != u','; ++m) {
        if (*m == u'+') update = true;
        if (*m == u'x') exclusive = true;
    }
    size_t n = 0;
    out[n++] = static_cast<char>(mode[0]);
    if (update) out[n++] = '+';
    if (exclusive && mode[0] == u'w') out[n++] = 'x';
    out[n] = '\0';
    return true;
}

// The Windows answer to a conversion that needs `needed` units of a
// destination of `capacity`: the count, or 0 with the reason.
int conversion_result(size_t needed, int capacity) {
    if (needed == conversion_refused) {
        SetLastError(error_no_unicode_translation);
        return 0;
    }
    if (needed > static_cast<size_t>(INT_MAX)) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    if (capacity != 0 && needed > static_cast<size_t>(capacity)) {
        SetLastError(error_insufficient_buffer);
        return 0;
    }
    return static_cast<int>(needed);
}

FILE* open_file(const wide_char* path, const wide_char* mode) {
    char narrow_mode[4];
    if (!posix_mode(mode, narrow_mode)) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string name = posix_path(path);
    // The C run time passes the system's refusal on as EINVAL.
    if (holds_refused_name_character(name)) {
        SetLastError(error_invalid_name);
        errno = EINVAL;
        return nullptr;
    }
    FILE* file = std::fopen(name.c_str(), narrow_mode);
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

int status_of(const wide_char* path, file_status* status) {
    const std::string name = posix_path(path);
    // The C run time answers ENOENT for a name Windows refuses.
    if (holds_refused_name_character(name)) {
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

int create_directory(const wide_char* path) {
    const std::string name = posix_path(path);
    if (holds_refused_name_character(name)) {
        SetLastError(error_invalid_name);
        return 0;
    }
    if (mkdir(name.c_str(), 0777) == 0) return 1;
    // mkdir's ENOENT is always a missing parent.
    SetLastError(errno == ENOENT ? error_path_not_found : windows_error(errno));
    return 0;
}

}  // namespace

int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* source,
                        int source_length, wide_char* destination, int capacity) noexcept {
    if (code_page != code_page_utf8 || source == nullptr || source_length == 0 || capacity < 0 ||
        source_length < -1 || (capacity > 0 && destination == nullptr)) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    if ((flags & ~strict_utf8_flag) != 0) {
        SetLastError(error_invalid_flags);
        return 0;
    }
    const size_t length =
        source_length == -1 ? std::strlen(source) + 1 : static_cast<size_t>(source_length);
    const bool strict = (flags & strict_utf8_flag) != 0;
    const int needed = conversion_result(utf8_to_utf16(source, length, nullptr, strict), capacity);
    if (needed != 0 && capacity != 0) utf8_to_utf16(source, length, destination, false);
    return needed;
}

int WideCharToMultiByte(unsigned code_page, unsigned long flags, const wide_char* source,
                        int source_length, char* destination, int size, const char* default_char,
                        int* used_default_char) noexcept {
    // Windows refuses a default character for UTF-8.
    if (code_page != code_page_utf8 || source == nullptr || source_length == 0 || size < 0 ||
        source_length < -1 || default_char != nullptr || used_default_char != nullptr ||
        (size > 0 && destination == nullptr)) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    if ((flags & ~strict_utf16_flag) != 0) {
        SetLastError(error_invalid_flags);
        return 0;
    }
    const size_t length =
        source_length == -1 ? wide_length(source) + 1 : static_cast<size_t>(source_length);
    const bool strict = (flags & strict_utf16_flag) != 0;
    const int needed = conversion_result(utf16_to_utf8(source, length, nullptr, strict), size);
    if (needed != 0 && size != 0) utf16_to_utf8(source, length, destination, false);
    return needed;
}

FILE* _wfopen(const wide_char* path, const wide_char* mode) noexcept {
    try {
        return open_file(path, mode);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    }
}

int _wstat64i32(const wide_char* path, file_status* status) noexcept {
    try {
        return status_of(path, status);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
}

int CreateDirectoryW(const wide_char* path, void*) noexcept {
    try {
        return create_directory(path);
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return 0;
    }
}

}  // namespace qzplat
