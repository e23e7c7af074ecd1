#ifndef QZ_CATALOG_FILE_H
#define QZ_CATALOG_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// An MO file's offsets are 32-bit, so nothing larger can be a catalog here.
constexpr uint64_t catalog_file_size_limit = uint64_t{1} << 32;

enum catalog_file_result {
    catalog_file_ok,
    catalog_file_cannot_open,
    catalog_file_too_large,    // size above catalog_file_size_limit
    catalog_file_read_failed,  // size unknown, or a read got fewer bytes than asked
    catalog_file_out_of_memory,
};

// An open catalog, read piece by piece straight into the memory that keeps
// each piece, so that loading needs no copy of the whole file.
struct catalog_file {
    FILE* stream = nullptr;
    uint64_t size = 0;
    uint64_t bytes_read = 0;    // after a failed read: what it got
    uint64_t bytes_wanted = 0;  // and what it asked for
};

// Opens the UTF-8 `path` through the platform's wide-character calls in byte
// mode and learns its size. Only catalog_file_ok leaves `file.stream` open.
catalog_file_result open_catalog_file(const char* path, catalog_file& file);

// Reads `length` bytes at `offset` into `into`. false when the stream cannot
// seek there or ends early (a file changing while it is read).
bool read_catalog_bytes(catalog_file& file, uint64_t offset, size_t length, void* into);

void close_catalog_file(catalog_file& file);

#endif
