#pragma once

// The Windows file-system and conversion calls the extension uses, one
// call at a time. On Windows each is the real call; elsewhere a stand-in
// gives the behaviour the extension relies on: UTF-16 text with surrogate
// pairs, ill-formed UTF-8 converted with U+FFFD instead of refused, '\' as
// path separator, a "dir\*" search listing "." and ".." first and then
// every entry in the order the file system keeps them, one directory level
// created at a time, names with wildcards, < > | " or control characters
// refused by every call (a search takes '*' and '?' in its pattern), the
// Windows records' field widths, and the last error of the calling thread.
//
// No call throws. Running out of memory is a failure like any other: the
// call's failure value, with error_not_enough_memory as the last error for
// the system calls and ENOMEM in errno for the C run time's.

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
using file_handle = HANDLE;
using find_data = WIN32_FIND_DATAW;
using file_information = BY_HANDLE_FILE_INFORMATION;
using file_time = FILETIME;
#else
using wide_char = char16_t;
using find_handle = void*;
using file_handle = void*;

// Same fields as the Windows records, with plain integer types.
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
struct file_information {
    uint32_t dwFileAttributes;
    file_time ftCreationTime;
    file_time ftLastAccessTime;
    file_time ftLastWriteTime;
    uint32_t dwVolumeSerialNumber;
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    uint32_t nNumberOfLinks;
    uint32_t nFileIndexHigh;
    uint32_t nFileIndexLow;
};
#endif

constexpr unsigned code_page_utf8 = 65001;

// File attributes.
constexpr uint32_t attribute_directory = 0x10;
constexpr uint32_t attribute_archive = 0x20;
constexpr uint32_t attribute_device = 0x40;
constexpr uint32_t attribute_normal = 0x80;
constexpr uint32_t attribute_reparse_point = 0x400;

// CreateFileW requests.
constexpr uint32_t generic_read = 0x80000000u;
constexpr uint32_t generic_write = 0x40000000u;
constexpr uint32_t file_share_read = 0x1;
constexpr uint32_t file_share_write = 0x2;
constexpr uint32_t file_share_delete = 0x4;
constexpr uint32_t create_new = 1;
constexpr uint32_t open_existing = 3;
constexpr uint32_t open_always = 4;
constexpr uint32_t file_flag_backup_semantics = 0x02000000u;
constexpr uint32_t file_flag_open_reparse_point = 0x00200000u;

// CreateFileMappingW protections and MapViewOfFile accesses.
constexpr uint32_t page_readonly = 0x02;
constexpr uint32_t page_readwrite = 0x04;
constexpr uint32_t file_map_write = 0x0002;
constexpr uint32_t file_map_read = 0x0004;

// GetFileType results.
constexpr uint32_t file_type_unknown = 0;
constexpr uint32_t file_type_disk = 1;
constexpr uint32_t file_type_char = 2;
constexpr uint32_t file_type_pipe = 3;

// SetFilePointerEx move methods.
constexpr uint32_t file_begin = 0;
constexpr uint32_t file_current = 1;
constexpr uint32_t file_end = 2;

// Last-error codes the calls report.
constexpr uint32_t error_success = 0;
constexpr uint32_t error_invalid_function = 1;
constexpr uint32_t error_file_not_found = 2;
constexpr uint32_t error_path_not_found = 3;
constexpr uint32_t error_too_many_open_files = 4;
constexpr uint32_t error_access_denied = 5;
constexpr uint32_t error_invalid_handle = 6;
constexpr uint32_t error_not_enough_memory = 8;
constexpr uint32_t error_no_more_files = 18;
constexpr uint32_t error_write_protect = 19;
constexpr uint32_t error_gen_failure = 31;
constexpr uint32_t error_sharing_violation = 32;
constexpr uint32_t error_file_exists = 80;
constexpr uint32_t error_invalid_parameter = 87;
constexpr uint32_t error_disk_full = 112;
constexpr uint32_t error_insufficient_buffer = 122;
constexpr uint32_t error_invalid_name = 123;
constexpr uint32_t error_negative_seek = 131;
constexpr uint32_t error_seek_on_device = 132;
constexpr uint32_t error_dir_not_empty = 145;
constexpr uint32_t error_already_exists = 183;
constexpr uint32_t error_filename_exced_range = 206;
constexpr uint32_t error_no_data = 232;
constexpr uint32_t error_invalid_address = 487;
constexpr uint32_t error_invalid_flags = 1004;
constexpr uint32_t error_file_invalid = 1006;
constexpr uint32_t error_mapped_alignment = 1132;
constexpr uint32_t error_no_unicode_translation = 1113;
constexpr uint32_t error_cant_resolve_filename = 1921;

// The calling thread's last error, as each call below leaves it.
uint32_t GetLastError() noexcept;
void SetLastError(uint32_t error) noexcept;

// MultiByteToWideChar(CP_UTF8, flags, ...): source_length -1 converts the
// terminating NUL too. With capacity 0, the units needed. 0 on failure
// (buffer too small).
int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* source,
                        int source_length, wide_char* destination, int capacity) noexcept;

// WideCharToMultiByte(CP_UTF8, flags, ..., no default char, no flag): with
// size 0, the bytes needed. 0 on failure.
int WideCharToMultiByte(unsigned code_page, unsigned long flags, const wide_char* source,
                        int source_length, char* destination, int size, const char* default_char,
                        int* used_default_char) noexcept;

// The C run time's _wfopen: null with errno set on failure.
FILE* _wfopen(const wide_char* path, const wide_char* mode) noexcept;

// Nonzero when exactly the one directory named was created.
int CreateDirectoryW(const wide_char* path, void* security_attributes) noexcept;

find_handle invalid_find_handle() noexcept;

// A search of "dir\pattern" ('*' any run, '?' one character): the first
// matching entry in `data`, or invalid_find_handle(). FindNextFileW gives
// the next one, zero with error_no_more_files at the end.
find_handle FindFirstFileW(const wide_char* pattern, find_data* data) noexcept;
int FindNextFileW(find_handle handle, find_data* data) noexcept;
int FindClose(find_handle handle) noexcept;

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

// _wstat64i32: 0 with `status` filled, or -1 with errno set.
int _wstat64i32(const wide_char* path, file_status* status) noexcept;

file_handle invalid_file_handle() noexcept;

// CreateFileW. Off Windows: generic_read, alone or with generic_write; all
// three share flags; no security attributes; open_existing, open_always
// (the file made when missing: the last error is error_already_exists when
// it was there, else error_success) or create_new (error_file_exists when
// it is there); attribute_normal (or 0), with file_flag_backup_semantics
// (a directory opens, for reading) and file_flag_open_reparse_point (a
// symbolic link is opened itself, not followed: its attributes carry
// attribute_reparse_point, and it can be neither read nor mapped); no
// template. Anything else fails with error_invalid_parameter. A file made
// inherits its folder's rights (off Windows: the folder's read and write
// bits, whatever the umask). Never blocks (a FIFO opens at once). A
// directory is refused with error_access_denied without backup semantics,
// as Windows refuses it.
file_handle CreateFileW(const wide_char* path, uint32_t desired_access, uint32_t share_mode,
                        void* security_attributes, uint32_t creation_disposition,
                        uint32_t flags_and_attributes, file_handle template_file) noexcept;

// file_type_disk for files and directories, file_type_char for character
// devices, file_type_pipe for pipes (off Windows: FIFOs and sockets);
// file_type_unknown on failure.
uint32_t GetFileType(file_handle handle) noexcept;

// Nonzero with `info` filled. Volume serial and file index together name
// the file: equal for two handles of one file, whatever path opened it.
// Anything that is neither a regular file nor a directory carries
// attribute_device.
int GetFileInformationByHandle(file_handle handle, file_information* info) noexcept;

// Reads up to `bytes_to_read` bytes at the file position; fewer only at the
// end of the file (0 there, and still success). No overlapped reads: that
// argument must be null.
int ReadFile(file_handle handle, void* buffer, uint32_t bytes_to_read, uint32_t* bytes_read,
             void* overlapped) noexcept;

// Moves the file position by `distance` from file_begin, file_current or
// file_end; the new position goes to `new_position` unless it is null.
// Before the start of the file: zero, error_negative_seek.
int SetFilePointerEx(file_handle handle, int64_t distance, int64_t* new_position,
                     uint32_t move_method) noexcept;

// Closes a file handle or a file mapping handle.
int CloseHandle(file_handle handle) noexcept;

// CreateFileMappingW of an open regular file, without security attributes
// or a name: page_readonly, or page_readwrite for a file opened for
// writing. A maximum size of 0 maps the file as long as it is (an empty
// file fails with error_file_invalid); a larger one than the file extends
// a file mapped for writing to it. Null on failure. The mapping stays
// usable after the file handle is closed, and its views after the mapping
// handle is closed.
file_handle CreateFileMappingW(file_handle file, void* security_attributes, uint32_t protect,
                               uint32_t maximum_size_high, uint32_t maximum_size_low,
                               const wide_char* name) noexcept;

// MapViewOfFile: file_map_read, or file_map_write (reading too) of a
// page_readwrite mapping; the offset a multiple of 65536 (else
// error_mapped_alignment); 0 bytes: to the end of the mapping. Writes
// through a view reach the file and every other view of it, in this
// process and others. Null on failure.
void* MapViewOfFile(file_handle mapping, uint32_t desired_access, uint32_t offset_high,
                    uint32_t offset_low, size_t bytes) noexcept;

// Unmaps the view MapViewOfFile gave at `base`; anything else fails with
// error_invalid_address.
int UnmapViewOfFile(const void* base) noexcept;

// WriteFile at the file position: every byte (a short write is a failure
// here, as it is for a disk file on Windows). No overlapped writes.
int WriteFile(file_handle handle, const void* buffer, uint32_t bytes_to_write,
              uint32_t* bytes_written, void* overlapped) noexcept;

// FlushFileBuffers: what was written reaches the disk before it returns.
int FlushFileBuffers(file_handle handle) noexcept;

// SetFileTime of a file opened for writing. Off Windows only the last
// write time can be set (creation and last access must be null); it stays
// until the file is written again.
int SetFileTime(file_handle handle, const file_time* creation, const file_time* last_access,
                const file_time* last_write) noexcept;

// MoveFileExW flags.
constexpr uint32_t movefile_replace_existing = 0x1;

// MoveFileExW of a file within one volume: with movefile_replace_existing
// it takes the place of a file there, in one step; without, it fails with
// error_already_exists when a file is there, and at no moment has the
// file two names. Off Windows no other flag is taken.
int MoveFileExW(const wide_char* existing, const wide_char* new_name, uint32_t flags) noexcept;

// DeleteFileW of a file (a folder is refused with error_access_denied).
// Off Windows its name goes at once and its contents with the last handle
// or view; on Windows a file opened with file_share_delete, or mapped, is
// deleted once the last handle and view are closed.
int DeleteFileW(const wide_char* path) noexcept;

}  // namespace qzplat
