// Stand-ins for the file mapping calls on POSIX systems. A mapping is a
// descriptor of its own (a duplicate of the file's, so that it outlives the
// file handle as a Windows mapping does) with a record of its size and
// protection; a view is a shared mmap of it, recorded by address, because
// munmap needs the length that UnmapViewOfFile does not take.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <new>
#include <unordered_map>

#include "stand_in_posix.h"
#include "win32_layer.h"

namespace qzplat {
namespace {

// Windows places views on 64 KiB boundaries of the file.
constexpr uint64_t allocation_granularity = 65536;

struct mapping_record {
    uint64_t size;
    bool writable;
};

std::mutex records_mutex;
std::unordered_map<int, mapping_record> mappings;  // by descriptor
std::unordered_map<const void*, size_t> views;     // length by address

// Grows the file to `size` bytes unless it is that long already; never
// shortens it, even when another process grows it meanwhile.
bool extend_file(int fd, uint64_t size) {
    const int error = posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error == 0) return true;
    if (error != EOPNOTSUPP && error != EINVAL) {
        errno = error;
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    return static_cast<uint64_t>(status.st_size) >= size ||
           ftruncate(fd, static_cast<off_t>(size)) == 0;
}

file_handle create_mapping(int fd, uint32_t protect, uint64_t size) {
    struct stat status {};
    const int access = fcntl(fd, F_GETFL);
    if (access < 0 || fstat(fd, &status) != 0) {
        SetLastError(error_invalid_handle);
        return nullptr;
    }
    // A link opened itself, a directory or a device has nothing to map.
    if (!S_ISREG(status.st_mode) || (access & O_PATH) != 0) {
        SetLastError(error_access_denied);
        return nullptr;
    }
    const bool writable = protect == page_readwrite;
    if (writable && (access & O_ACCMODE) != O_RDWR) {
        SetLastError(error_access_denied);
        return nullptr;
    }
    const auto file_size = static_cast<uint64_t>(status.st_size);
    if (size == 0) {
        if (file_size == 0) {
            SetLastError(error_file_invalid);
            return nullptr;
        }
        size = file_size;
    } else if (size > file_size) {
        // Windows grows a file mapped for writing, and maps no more of a
        // read-only one than it holds.
        if (!writable) {
            SetLastError(error_not_enough_memory);
            return nullptr;
        }
        if (!extend_file(fd, size)) {
            set_last_error_from_errno();
            return nullptr;
        }
    }
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        set_last_error_from_errno();
        return nullptr;
    }
    try {
        std::lock_guard<std::mutex> held(records_mutex);
        mappings[copy] = mapping_record{size, writable};
    } catch (...) {
        close(copy);
        throw;
    }
    return handle_of(copy);
}

void* map_view(int fd, uint32_t desired_access, uint64_t offset, size_t bytes) {
    mapping_record record{};
    {
        std::lock_guard<std::mutex> held(records_mutex);
        const auto found = mappings.find(fd);
        if (found == mappings.end()) {
            SetLastError(error_invalid_handle);
            return nullptr;
        }
        record = found->second;
    }
    const bool writing = (desired_access & file_map_write) != 0;
    if (desired_access == 0 || (desired_access & ~(file_map_read | file_map_write)) != 0) {
        SetLastError(error_invalid_parameter);
        return nullptr;
    }
    if (writing && !record.writable) {
        SetLastError(error_access_denied);
        return nullptr;
    }
    if (offset % allocation_granularity != 0) {
        SetLastError(error_mapped_alignment);
        return nullptr;
    }
    if (offset >= record.size || bytes > record.size - offset) {
        SetLastError(error_access_denied);
        return nullptr;
    }
    if (bytes == 0) bytes = static_cast<size_t>(record.size - offset);
    void* view = mmap(nullptr, bytes, PROT_READ | (writing ? PROT_WRITE : 0), MAP_SHARED, fd,
                      static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        set_last_error_from_errno();
        return nullptr;
    }
    try {
        std::lock_guard<std::mutex> held(records_mutex);
        views[view] = bytes;
    } catch (...) {
        munmap(view, bytes);
        throw;
    }
    return view;
}

}  // namespace

void forget_file_mapping(int descriptor) noexcept {
    std::lock_guard<std::mutex> held(records_mutex);
    mappings.erase(descriptor);
}

file_handle CreateFileMappingW(file_handle file, void* security_attributes, uint32_t protect,
                               uint32_t maximum_size_high, uint32_t maximum_size_low,
                               const wide_char* name) noexcept {
    const int fd = descriptor_of(file);
    if (security_attributes != nullptr || name != nullptr ||
        (protect != page_readonly && protect != page_readwrite)) {
        SetLastError(error_invalid_parameter);
        return nullptr;
    }
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return nullptr;
    }
    try {
        return create_mapping(fd, protect,
                              (static_cast<uint64_t>(maximum_size_high) << 32) | maximum_size_low);
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return nullptr;
    }
}

void* MapViewOfFile(file_handle mapping, uint32_t desired_access, uint32_t offset_high,
                    uint32_t offset_low, size_t bytes) noexcept {
    const int fd = descriptor_of(mapping);
    if (fd < 0) {
        SetLastError(error_invalid_handle);
        return nullptr;
    }
    try {
        return map_view(fd, desired_access, (static_cast<uint64_t>(offset_high) << 32) | offset_low,
                        bytes);
    } catch (const std::bad_alloc&) {
        SetLastError(error_not_enough_memory);
        return nullptr;
    }
}

int UnmapViewOfFile(const void* base) noexcept {
    size_t length = 0;
    {
        std::lock_guard<std::mutex> held(records_mutex);
        const auto found = views.find(base);
        if (found == views.end()) {
            SetLastError(error_invalid_address);
            return 0;
        }
        length = found->second;
        views.erase(found);
    }
    munmap(const_cast<void*>(base), length);
    return 1;
}

}  // namespace qzplat
