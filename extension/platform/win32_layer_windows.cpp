// On Windows the layer is the real system and C run time calls.

#include <sys/stat.h>
#include <sys/types.h>
#include <wchar.h>

#include "win32_layer.h"

namespace qzplat {

// The layer's constants are the system's own values.
static_assert(attribute_directory == FILE_ATTRIBUTE_DIRECTORY);
// The wrappers below hand attributes, access rights and flags to the system untranslated, so a
// constant with another value would ask for something else. Checked here, a mismatch stops the
// build.
static_assert(attribute_archive == FILE_ATTRIBUTE_ARCHIVE);
static_assert(attribute_device == FILE_ATTRIBUTE_DEVICE);
static_assert(attribute_normal == FILE_ATTRIBUTE_NORMAL);
static_assert(generic_read == GENERIC_READ);
static_assert(file_share_read == FILE_SHARE_READ && file_share_write == FILE_SHARE_WRITE &&
              file_share_delete == FILE_SHARE_DELETE);
static_assert(open_existing == OPEN_EXISTING);
static_assert(movefile_replace_existing == MOVEFILE_REPLACE_EXISTING);
static_assert(file_type_unknown == FILE_TYPE_UNKNOWN && file_type_disk == FILE_TYPE_DISK &&
              file_type_char == FILE_TYPE_CHAR && file_type_pipe == FILE_TYPE_PIPE);
static_assert(file_begin == FILE_BEGIN && file_current == FILE_CURRENT && file_end == FILE_END);
// Callers compare these codes with what GetLastError returns, which is the system's number as it
// stands: a missing parent folder, for instance, must read as 3 on both sides.
static_assert(
    error_invalid_function == ERROR_INVALID_FUNCTION &&
    error_file_not_found == ERROR_FILE_NOT_FOUND && error_path_not_found == ERROR_PATH_NOT_FOUND &&
    error_too_many_open_files == ERROR_TOO_MANY_OPEN_FILES &&
    error_access_denied == ERROR_ACCESS_DENIED && error_invalid_handle == ERROR_INVALID_HANDLE &&
    error_not_enough_memory == ERROR_NOT_ENOUGH_MEMORY &&
    error_no_more_files == ERROR_NO_MORE_FILES && error_write_protect == ERROR_WRITE_PROTECT &&
    error_gen_failure == ERROR_GEN_FAILURE && error_sharing_violation == ERROR_SHARING_VIOLATION &&
    error_invalid_parameter == ERROR_INVALID_PARAMETER && error_disk_full == ERROR_DISK_FULL &&
    error_insufficient_buffer == ERROR_INSUFFICIENT_BUFFER &&
    error_invalid_name == ERROR_INVALID_NAME && error_negative_seek == ERROR_NEGATIVE_SEEK &&
    error_seek_on_device == ERROR_SEEK_ON_DEVICE && error_dir_not_empty == ERROR_DIR_NOT_EMPTY &&
    error_already_exists == ERROR_ALREADY_EXISTS &&
    error_filename_exced_range == ERROR_FILENAME_EXCED_RANGE && error_no_data == ERROR_NO_DATA &&
    error_invalid_flags == ERROR_INVALID_FLAGS &&
    error_no_unicode_translation == ERROR_NO_UNICODE_TRANSLATION &&
    error_cant_resolve_filename == ERROR_CANT_RESOLVE_FILENAME);

// The leading :: picks the system's function. Without it the name would find this wrapper first
// and the call would recurse forever; the same holds for each wrapper below.
uint32_t GetLastError() noexcept { return ::GetLastError(); }

void SetLastError(uint32_t error) noexcept { ::SetLastError(error); }

int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* source,
                        int source_length, wide_char* destination, int capacity) noexcept {
    // Capacity counts UTF-16 units, not bytes. The two UTF-8 bytes of U+00E9 with source_length -1
    // need 2 units: one for the character and one for the NUL.
    return ::MultiByteToWideChar(code_page, flags, source, source_length, destination, capacity);
}

int WideCharToMultiByte(unsigned code_page, unsigned long flags, const wide_char* source,
                        int source_length, char* destination, int size, const char* default_char,
                        int* used_default_char) noexcept {
    BOOL used = FALSE;
    // A null used_default_char must reach the system as null, because for UTF-8 Windows refuses a
    // call that asks for this flag.
    const int n = ::WideCharToMultiByte(code_page, flags, source, source_length, destination, size,
                                        default_char, used_default_char ? &used : nullptr);
    if (used_default_char) *used_default_char = used;
    return n;
}

FILE* _wfopen(const wide_char* path, const wide_char* mode) noexcept {
    return ::_wfopen(path, mode);
}

int CreateDirectoryW(const wide_char* path, void* security_attributes) noexcept {
    // The attributes travel as void* so that the shared header can declare one signature for every
    // platform; on Windows they must point to a SECURITY_ATTRIBUTES or be null.
    return ::CreateDirectoryW(path, static_cast<LPSECURITY_ATTRIBUTES>(security_attributes)) ? 1
                                                                                             : 0;
}

find_handle invalid_find_handle() noexcept { return INVALID_HANDLE_VALUE; }

find_handle FindFirstFileW(const wide_char* pattern, find_data* data) noexcept {
    // find_data is the system's own record here, so it is filled in place. A failed search returns
    // the value invalid_find_handle() gives, not null.
    return ::FindFirstFileW(pattern, data);
}

int FindNextFileW(find_handle handle, find_data* data) noexcept {
    // Zero stands for the end of the listing and for a real failure alike. Read GetLastError
    // before another call replaces it.
    return ::FindNextFileW(handle, data) ? 1 : 0;
}

// Search handles are closed here and not with CloseHandle, though both are plain HANDLEs and the
// compiler cannot tell them apart.
int FindClose(find_handle handle) noexcept { return ::FindClose(handle) ? 1 : 0; }

int _wstat64i32(const wide_char* path, file_status* status) noexcept {
    // The word struct is needed: the C run time also has a function named _stat64i32, which would
    // otherwise hide the type.
    struct _stat64i32 st;
    // On failure errno stays as the C run time set it and the caller's record is left untouched.
    if (::_wstat64i32(path, &st) != 0) return -1;
    status->dev = static_cast<uint32_t>(st.st_dev);
    status->mode = static_cast<uint16_t>(st.st_mode);
    status->nlink = static_cast<int16_t>(st.st_nlink);
    status->rdev = static_cast<uint32_t>(st.st_rdev);
    status->size = static_cast<int32_t>(st.st_size);
    status->atime = static_cast<int64_t>(st.st_atime);
    status->mtime = static_cast<int64_t>(st.st_mtime);
    status->ctime = static_cast<int64_t>(st.st_ctime);
    return 0;
}

file_handle invalid_file_handle() noexcept { return INVALID_HANDLE_VALUE; }

file_handle CreateFileW(const wide_char* path, uint32_t desired_access, uint32_t share_mode,
                        void* security_attributes, uint32_t creation_disposition,
                        uint32_t flags_and_attributes, file_handle template_file) noexcept {
    // Nothing runs between the system call and the return, so the last error survives. With
    // open_always it matters after success too, as it tells an existing file from a new one.
    return ::CreateFileW(path, desired_access, share_mode,
                         static_cast<LPSECURITY_ATTRIBUTES>(security_attributes),
                         creation_disposition, flags_and_attributes, template_file);
}

// Unknown can be a genuine answer as well as a failure; the last error tells them apart,
// error_success meaning the type really is unknown.
uint32_t GetFileType(file_handle handle) noexcept { return ::GetFileType(handle); }

int GetFileInformationByHandle(file_handle handle, file_information* info) noexcept {
    return ::GetFileInformationByHandle(handle, info) ? 1 : 0;
}

int ReadFile(file_handle handle, void* buffer, uint32_t bytes_to_read, uint32_t* bytes_read,
             void* overlapped) noexcept {
    // DWORD is unsigned long and uint32_t is unsigned int here, so the caller's pointer cannot be
    // passed directly. Starting at 0 gives the caller a defined count even when the read fails.
    DWORD got = 0;
    const BOOL ok = ::ReadFile(handle, buffer, bytes_to_read, bytes_read ? &got : nullptr,
                               static_cast<LPOVERLAPPED>(overlapped));
    if (bytes_read) *bytes_read = got;
    return ok ? 1 : 0;
}

int SetFilePointerEx(file_handle handle, int64_t distance, int64_t* new_position,
                     uint32_t move_method) noexcept {
    LARGE_INTEGER move;
    move.QuadPart = distance;
    // Holds a value only once the call has succeeded, so it is copied out after the check; on
    // failure the caller's new_position keeps its old value.
    LARGE_INTEGER reached;
    if (!::SetFilePointerEx(handle, move, new_position ? &reached : nullptr, move_method)) return 0;
    if (new_position) *new_position = reached.QuadPart;
    return 1;
}

int CloseHandle(file_handle handle) noexcept { return ::CloseHandle(handle) ? 1 : 0; }

file_handle CreateFileMappingW(file_handle file, void* security_attributes, uint32_t protect,
                               uint32_t maximum_size_high, uint32_t maximum_size_low,
                               const wide_char* name) noexcept {
    // Failure gives null here, whereas CreateFileW gives invalid_file_handle(), so each result
    // needs its own test. The size is split in halves: 5 GiB is high 1, low 1073741824.
    return ::CreateFileMappingW(file, static_cast<LPSECURITY_ATTRIBUTES>(security_attributes),
                                protect, maximum_size_high, maximum_size_low, name);
}

void* MapViewOfFile(file_handle mapping, uint32_t desired_access, uint32_t offset_high,
                    uint32_t offset_low, size_t bytes) noexcept {
    // The offset is high * 2^32 + low: 4295032832 is passed as high 1, low 65536.
    return ::MapViewOfFile(mapping, desired_access, offset_high, offset_low, bytes);
}

int UnmapViewOfFile(const void* base) noexcept { return ::UnmapViewOfFile(base) ? 1 : 0; }

int WriteFile(file_handle handle, const void* buffer, uint32_t bytes_to_write,
              uint32_t* bytes_written, void* overlapped) noexcept {
    // A local count for the same reason as in ReadFile: the pointer types differ, and a failed
    // write reports a defined number.
    DWORD put = 0;
    const BOOL ok = ::WriteFile(handle, buffer, bytes_to_write, bytes_written ? &put : nullptr,
                                static_cast<LPOVERLAPPED>(overlapped));
    if (bytes_written) *bytes_written = put;
    return ok ? 1 : 0;
}

// The system wants a handle opened with generic_write; one opened only for reading is refused.
int FlushFileBuffers(file_handle handle) noexcept { return ::FlushFileBuffers(handle) ? 1 : 0; }

int SetFileTime(file_handle handle, const file_time* creation, const file_time* last_access,
                const file_time* last_write) noexcept {
    // A null time leaves that timestamp of the file as it is.
    return ::SetFileTime(handle, creation, last_access, last_write) ? 1 : 0;
}

int MoveFileExW(const wide_char* existing, const wide_char* new_name, uint32_t flags) noexcept {
    // Flags pass through unchanged. With movefile_replace_existing alone, a move to another volume
    // fails instead of turning into a copy.
    return ::MoveFileExW(existing, new_name, flags) ? 1 : 0;
}

int DeleteFileW(const wide_char* path) noexcept { return ::DeleteFileW(path) ? 1 : 0; }

}  // namespace qzplat
