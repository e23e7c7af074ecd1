// On Windows the layer is the real system and C run time calls.

#include <sys/stat.h>
#include <sys/types.h>
#include <wchar.h>

#include "win32_layer.h"

namespace qzplat {

find_handle invalid_find_handle() { return INVALID_HANDLE_VALUE; }

int MultiByteToWideChar(unsigned code_page, unsigned long flags, const char* source,
                        int source_length, wide_char* destination, int capacity) {
    return ::MultiByteToWideChar(code_page, flags, source, source_length, destination, capacity);
}

int WideCharToMultiByte(unsigned code_page, unsigned long flags, const wide_char* source,
                        int source_length, char* destination, int size, const char* default_char,
                        int* used_default_char) {
    BOOL used = FALSE;
    const int n = ::WideCharToMultiByte(code_page, flags, source, source_length, destination, size,
                                        default_char, used_default_char ? &used : nullptr);
    if (used_default_char) *used_default_char = used;
    return n;
}

FILE* _wfopen(const wide_char* path, const wide_char* mode) { return ::_wfopen(path, mode); }

int CreateDirectoryW(const wide_char* path, void* security_attributes) {
    return ::CreateDirectoryW(path, static_cast<LPSECURITY_ATTRIBUTES>(security_attributes)) ? 1 : 0;
}

find_handle FindFirstFileW(const wide_char* pattern, find_data* data) {
    return ::FindFirstFileW(pattern, data);
}

int FindNextFileW(find_handle handle, find_data* data) { return ::FindNextFileW(handle, data) ? 1 : 0; }

int FindClose(find_handle handle) { return ::FindClose(handle) ? 1 : 0; }

int _wstat64i32(const wide_char* path, file_status* status) {
    struct _stat64i32 st;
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

}  // namespace qzplat
