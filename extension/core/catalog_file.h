#ifndef QZ_CATALOG_FILE_H
#define QZ_CATALOG_FILE_H

#include <cstdint>

// An MO file's offsets are 32-bit, so nothing larger can be a catalog here.
constexpr uint64_t catalog_file_size_limit = uint64_t{1} << 32;

enum catalog_file_result {
    catalog_file_ok,
    catalog_file_cannot_open,
    catalog_file_too_large,    // size above catalog_file_size_limit
    catalog_file_read_failed,  // size unknown, or fewer bytes than the size
    catalog_file_out_of_memory,
};

struct catalog_file {
    unsigned char* bytes = nullptr;  // C heap, `size` bytes; the caller frees it
    uint64_t size = 0;
    uint64_t bytes_read = 0;         // on catalog_file_read_failed: how far it got
};

// Opens the UTF-8 `path` through the platform's wide-character calls in byte
// mode and reads the whole file with one read. Only catalog_file_ok leaves
// `file.bytes` set.
catalog_file_result read_catalog_file(const char* path, catalog_file& file);

#endif
