/*
 * Opens a catalog by path, refuses what is no regular disk file or is too big, and then reads
 * pieces of it by offset. The catalog_file record carries the state between calls: opening fills
 * in handle, size and identity, reading uses the handle and leaves its progress there, and closing
 * may come at any point, even twice.
 */
#include "catalog_file.h"

#include <cstdlib>

#include "wide_text.h"

namespace qz {
namespace {

// Widens before shifting, since a 32-bit value cannot be shifted by 32: high 1 and low 2 give
// 4294967298.
uint64_t join(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

// Reads of at most 1 GiB at a time: the call counts in 32 bits.
constexpr size_t largest_read = size_t{1} << 30;

}  // namespace

catalog_file_result open_catalog_file(const char* path, catalog_file& file) noexcept {
    // A record may be opened again: the file it held is closed first, or its handle would be lost.
    close_catalog_file(file);
    file.identity = file_identity{};
    file.size = 0;
    bool out_of_memory = false;
    qzplat::wide_char* wide_path = to_wide_text(path, out_of_memory);
    if (wide_path == nullptr) {
        return out_of_memory ? catalog_file_result::out_of_memory
                             : catalog_file_result::cannot_open;
    }
    // Sharing delete and write lets a deployment rename a new catalog over
    // this one while it is being read.
    qzplat::file_handle handle = qzplat::CreateFileW(
        wide_path, qzplat::generic_read,
        qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete, nullptr,
        qzplat::open_existing, qzplat::attribute_normal, nullptr);
    std::free(wide_path);
    if (handle == qzplat::invalid_file_handle()) {
        return qzplat::GetLastError() == qzplat::error_not_enough_memory
                   ? catalog_file_result::out_of_memory
                   : catalog_file_result::cannot_open;
    }
    // Stored before the checks, so that close_catalog_file can close it on the failing paths
    // below.
    file.handle = handle;

    qzplat::file_information info{};
    // Asked of the open handle, not of the path, so the answers concern the very file that will be
    // read, even if another is renamed over it meanwhile.
    if (qzplat::GetFileType(handle) != qzplat::file_type_disk ||
        !qzplat::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (qzplat::attribute_directory | qzplat::attribute_device)) != 0) {
        close_catalog_file(file);
        return catalog_file_result::cannot_open;
    }
    file.size = join(info.nFileSizeHigh, info.nFileSizeLow);
    file.identity = file_identity{
        info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow), file.size,
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
    // A file of exactly 4 GiB still passes.
    if (file.size > catalog_file_size_limit) {
        close_catalog_file(file);
        return catalog_file_result::too_large;
    }
    return catalog_file_result::ok;
}

bool read_catalog_bytes(catalog_file& file, uint64_t offset, size_t length, void* into) noexcept {
    file.bytes_read = 0;
    file.bytes_wanted = length;
    if (!qzplat::SetFilePointerEx(file.handle, static_cast<int64_t>(offset), nullptr,
                                  qzplat::file_begin)) {
        return false;
    }
    auto* at = static_cast<unsigned char*>(into);
    while (file.bytes_read < length) {
        size_t chunk = length - file.bytes_read;
        if (chunk > largest_read) chunk = largest_read;
        uint32_t got = 0;
        // At the end of the file ReadFile succeeds with 0 bytes; without the test of `got` the
        // loop would never end. A shorter read than asked for just goes round again.
        if (!qzplat::ReadFile(file.handle, at + file.bytes_read, static_cast<uint32_t>(chunk), &got,
                              nullptr) ||
            got == 0) {
            return false;
        }
        file.bytes_read += got;
    }
    return true;
}

void close_catalog_file(catalog_file& file) noexcept {
    if (file.handle != qzplat::invalid_file_handle()) qzplat::CloseHandle(file.handle);
    // Marks the record closed, so that the destructor does not close the handle a second time.
    file.handle = qzplat::invalid_file_handle();
}

}  // namespace qz
