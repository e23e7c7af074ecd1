#pragma once

#include <cstddef>
#include <cstdint>

#include "file_identity.h"
#include "win32_layer.h"

namespace qz {

// An MO file's offsets are 32-bit, so nothing larger can be a catalog here.
constexpr uint64_t catalog_file_size_limit = uint64_t{1} << 32;

enum class catalog_file_result {
    ok,
    cannot_open,  // missing, no access, or not a regular file
    too_large,    // size above catalog_file_size_limit
    out_of_memory,
};

// An open catalog, read piece by piece straight into the memory that keeps
// each piece, so that loading needs no copy of the whole file. Closed when
// the object goes.
struct catalog_file {
    qzplat::file_handle handle = qzplat::invalid_file_handle();
    file_identity identity;
    uint64_t size = 0;
    uint64_t bytes_read = 0;    // after a failed read: what it got
    uint64_t bytes_wanted = 0;  // and what it asked for

    catalog_file() = default;
    catalog_file(const catalog_file&) = delete;
    catalog_file& operator=(const catalog_file&) = delete;
    ~catalog_file() { close_catalog_file(*this); }
    friend void close_catalog_file(catalog_file& file) noexcept;
};

// Opens the UTF-8 `path` for reading through the platform's wide-character
// calls and learns what it is. Only a regular file is a catalog: a folder, a
// device or a pipe is refused as cannot_open, without blocking on it. Other
// writers may replace or delete the file while it is open. Only ok leaves
// the file open.
catalog_file_result open_catalog_file(const char* path, catalog_file& file) noexcept;

// Reads `length` bytes at `offset` into `into`. false when the file cannot
// seek there or ends early (a file changing while it is read).
bool read_catalog_bytes(catalog_file& file, uint64_t offset, size_t length, void* into) noexcept;

void close_catalog_file(catalog_file& file) noexcept;

}  // namespace qz
