// Stand-ins for the file-handle calls on POSIX systems: open (for reading,
// or reading and writing, made when missing), type, identity and status,
// positioned reads, close. A handle is a file descriptor, shifted by one so
// that neither null nor INVALID_HANDLE_VALUE (-1) is ever a valid handle, as
// on Windows. File mappings are handles too (file_mapping_posix.cpp).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <new>
#include <string>

#include "stand_in_posix.h"
#include "win32_layer.h"

namespace qzplat {
namespace {

// The descriptor's status, or false with error_invalid_handle.
bool status_of(file_handle handle, struct stat& status) {
    const int fd = descriptor_of(handle);
    if (fd < 0 || fstat(fd, &status) != 0) {
        SetLastError(error_invalid_handle);
        return false;
    }
    return true;
}

constexpr uint32_t share_all = file_share_read | file_share_write | file_share_delete;

// What CreateFileW was asked, as the stand-in takes it.
struct open_request {
    bool write;
    uint32_t disposition;
    bool directory_allowed;  // backup semantics
    bool link_itself;        // open_reparse_point
};

int open_flags(const open_request& request) {
    // Non-blocking: a FIFO opens at once instead of waiting for a writer.
    int flags = (request.write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (request.link_itself) flags |= O_NOFOLLOW;
    return flags;
}

// The rights of a file made in the folder that holds `name`: the folder's
// read and write bits, whatever the umask, as a file made on Windows
// inherits its folder's access list.
mode_t inherited_mode(const std::string& name) {
    const size_t cut = name.rfind('/');
    const std::string folder = cut == std::string::npos ? "."
                               : cut == 0               ? "/"
                                                        : name.substr(0, cut);
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return 0600;
    return status.st_mode & 0666;
}

int make_file(const std::string& name, int flags) {
    const mode_t mode = inherited_mode(name);
    const int fd = open(name.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0 && fchmod(fd, mode) != 0) {
        const int error = errno;
        close(fd);
        unlink(name.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

// open_always: made with O_EXCL first, so that the caller learns whether
// the file was there, as Windows tells it; opened as it is when it was.
int open_or_make(const std::string& name, const open_request& request, bool& existed) {
    existed = false;
    const int flags = open_flags(request);
    if (request.disposition == create_new) return make_file(name, flags);
    if (request.disposition != open_always) return open(name.c_str(), flags);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int made = make_file(name, flags);
        if (made >= 0 || errno != EEXIST) return made;
        const int found = open(name.c_str(), flags);
        if (found >= 0 || errno != ENOENT) {
            existed = true;
            return found;
        }
        // Deleted in between: make it again.
    }
    errno = EAGAIN;
    return -1;
}

file_handle open_file(const wide_char* path, const open_request& request) {
    const std::string name = posix_path(path);
    if (name.empty()) {
        SetLastError(error_path_not_found);
        return invalid_file_handle();
    }
    if (holds_refused_name_character(name)) {
        SetLastError(error_invalid_name);
        return invalid_file_handle();
    }
    bool existed = false;
    int fd = open_or_make(name, request, existed);
    if (fd < 0 && errno == ELOOP && request.link_itself) {
        // A symbolic link, opened itself as Windows opens a reparse point.
        fd = open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        existed = true;
    }
    if (fd < 0) {
        const int error = errno;
        SetLastError(error == ENOENT && !parent_folder_exists(name) ? error_path_not_found
                     : error == EEXIST                              ? error_file_exists
                     : error == EISDIR                              ? error_access_denied
                                                                    : windows_error(error));
        return invalid_file_handle();
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || (S_ISDIR(status.st_mode) && !request.directory_allowed)) {
        close(fd);
        SetLastError(error_access_denied);
        return invalid_file_handle();
    }
    SetLastError(existed && request.disposition == open_always ? error_already_exists
                                                               : error_success);
    return handle_of(fd);
}

}  // namespace

file_handle invalid_file_handle() noexcept {
    return reinterpret_cast<file_handle>(static_cast<intptr_t>(-1));
}

file_handle CreateFileW(const wide_char* path, uint32_t desired_access, uint32_t share_mode,
                        void* security_attributes, uint32_t creation_disposition,
                        uint32_t flags_and_attributes, file_handle template_file) noexcept {
    constexpr uint32_t known_flags = file_flag_backup_semantics | file_flag_open_reparse_point;
    const uint32_t attributes = flags_and_attributes & ~known_flags;
    if (path == nullptr ||
        (desired_access != generic_read && desired_access != (generic_read | generic_write)) ||
        share_mode != share_all || security_attributes != nullptr ||
        (creation_disposition != open_existing && creation_disposition != open_always &&
         creation_disposition != create_new) ||
        (attributes != attribute_normal && attributes != 0) || template_file != nullptr) {
        SetLastError(error_invalid_parameter);
        return invalid_file_handle();
    }
    const open_request request{desired_access != generic_read, creation_disposition,
                               (flags_and_attributes & file_flag_backup_semantics) != 0,
                               (flags_and_attributes & file_flag_open_reparse_point) != 0};
    try {
        return open_file(path, request);
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return invalid_file_handle();
    }
}

uint32_t GetFileType(file_handle handle) noexcept {
    struct stat status {};
    if (!status_of(handle, status)) return file_type_unknown;
    if (S_ISCHR(status.st_mode)) return file_type_char;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return file_type_pipe;
    return file_type_disk;
}

int GetFileInformationByHandle(file_handle handle, file_information* info) noexcept {
    struct stat status {};
    if (!status_of(handle, status)) return 0;
    info->dwFileAttributes = attributes_of(status);
    info->ftCreationTime = to_file_time(status.st_ctim);
    info->ftLastAccessTime = to_file_time(status.st_atim);
    info->ftLastWriteTime = to_file_time(status.st_mtim);
    const auto device = static_cast<uint64_t>(status.st_dev);
    info->dwVolumeSerialNumber = static_cast<uint32_t>(device ^ (device >> 32));
    const uint64_t size = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
    info->nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    info->nFileSizeLow = static_cast<uint32_t>(size);
    info->nNumberOfLinks =
        status.st_nlink > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(status.st_nlink);
    const auto index = static_cast<uint64_t>(status.st_ino);
    info->nFileIndexHigh = static_cast<uint32_t>(index >> 32);
    info->nFileIndexLow = static_cast<uint32_t>(index);
    return 1;
}

int ReadFile(file_handle handle, void* buffer, uint32_t bytes_to_read, uint32_t* bytes_read,
             void* overlapped) noexcept {
    if (bytes_read == nullptr || overlapped != nullptr) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    *bytes_read = 0;
    const int fd = descriptor_of(handle);
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    // One read may stop short of the end of a file (signals, the system's
    // limit per call); Windows reads on until the count or the end.
    auto* at = static_cast<char*>(buffer);
    uint32_t total = 0;
    while (total < bytes_to_read) {
        const ssize_t got = read(fd, at + total, bytes_to_read - total);
        if (got > 0) {
            total += static_cast<uint32_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN && total > 0) {
            break;  // a pipe with nothing more for now
        } else {
            set_last_error_from_errno();
            return 0;
        }
    }
    *bytes_read = total;
    return 1;
}

int SetFilePointerEx(file_handle handle, int64_t distance, int64_t* new_position,
                     uint32_t move_method) noexcept {
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (move_method > file_end) {
        SetLastError(error_invalid_parameter);
        return 0;
    }
    const int fd = descriptor_of(handle);
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    const off_t position = lseek(fd, static_cast<off_t>(distance), origins[move_method]);
    if (position < 0) {
        SetLastError(errno == EINVAL ? error_negative_seek : windows_error(errno));
        return 0;
    }
    if (new_position != nullptr) *new_position = static_cast<int64_t>(position);
    return 1;
}

int CloseHandle(file_handle handle) noexcept {
    const int fd = descriptor_of(handle);
    if (fd >= 0) forget_file_mapping(fd);
    // A close interrupted by a signal has closed the descriptor all the same.
    if (fd < 0 || (close(fd) != 0 && errno != EINTR)) {
        SetLastError(error_invalid_handle);
        return 0;
    }
    return 1;
}

}  // namespace qzplat
