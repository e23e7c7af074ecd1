#ifndef QZ_WIN32_LAYER_H
#define QZ_WIN32_LAYER_H

// The few Windows file-system and conversion calls the extension uses.
// On Windows each is the real call; elsewhere a stand-in gives the behaviour
// the extension relies on: UTF-16 text with surrogate pairs, ill-formed UTF-8
// converted with U+FFFD instead of refused, '\' as path separator, a
// "dir\*" search listing "." and ".." and every entry, one directory level
// created at a time, and the Windows status record's field widths.

#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace qzplat {

#ifdef _WIN32
using wide_char = wchar_t;
using find_handle = HANDLE;
using find_data = WIN32_FIND_DATAW;
#else
using wide_char = char16_t;
using find_handle = void*;

// Same fields as the Windows record, with plain integer types.
struct file_time {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};
struct find_data {
    uint32_t dwFileAttributes;
    file_time ftCreationTime;
    file_time ftLastAccessTime;
    file_time ftLastWriteTime;
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    uint32_t dwReserved0;
    uint32_t dwReserved1;
    wide_char cFileName[260];
    wide_char cAlternateFileName[14];
};
#endif

constexpr unsigned code_page_utf8 = 65001;
constexpr uint32_t attribute_directory = 0x10;

find_handle invalid_find_handle();

// MultiByteToWideChar(CP_UTF8, flags, ...): source_length -1 converts the
// terminating NUL too. With capacity 0, the units needed. 0 on failure
// (buffer too small).
int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* source,
                        int source_length, wide_char* destination, int capacity);

// WideCharToMultiByte(CP_UTF8, flags, ..., no default char, no flag): with
// size 0, the bytes needed. 0 on failure.
int WideCharToMultiByte(unsigned code_page, unsigned long flags, const wide_char* source,
                        int source_length, char* destination, int size,
                        const char* default_char, int* used_default_char);

FILE* _wfopen(const wide_char* path, const wide_char* mode);

// Nonzero when exactly the one directory named was created.
int CreateDirectoryW(const wide_char* path, void* security_attributes);

find_handle FindFirstFileW(const wide_char* pattern, find_data* data);
int FindNextFileW(find_handle handle, find_data* data);
int FindClose(find_handle handle);

// The fields of the Windows `_stat64i32` record that callers read, at their
// widths there (the size is a signed 32-bit field).
struct file_status {
    uint32_t dev;
    uint16_t mode;
    int16_t nlink;
    uint32_t rdev;
    int32_t size;
    int64_t atime;
    int64_t mtime;
    int64_t ctime;
};

// _wstat64i32: 0 with `status` filled, or -1.
int _wstat64i32(const wide_char* path, file_status* status);

}  // namespace qzplat

#endif
