#include "catalog_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "win32_layer.h"

namespace {

// The file's size via a 64-bit seek (a plain ftell is 32-bit on Windows);
// -1 when the stream cannot tell.
int64_t stream_size(FILE* stream) {
#ifdef _WIN32
    if (_fseeki64(stream, 0, SEEK_END) != 0) return -1;
    int64_t end = _ftelli64(stream);
    if (_fseeki64(stream, 0, SEEK_SET) != 0) return -1;
#else
    if (fseeko(stream, 0, SEEK_END) != 0) return -1;
    int64_t end = ftello(stream);
    if (fseeko(stream, 0, SEEK_SET) != 0) return -1;
#endif
    return end;
}

// Null when the path cannot be converted or the heap is exhausted; the two
// are told apart by `out_of_memory`.
qzplat::wide_char* to_wide(const char* path, bool& out_of_memory) {
    out_of_memory = false;
    int units = qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, path, -1, nullptr, 0);
    if (units <= 0) return nullptr;
    auto* wide = static_cast<qzplat::wide_char*>(
        std::malloc(sizeof(qzplat::wide_char) * static_cast<size_t>(units)));
    if (wide == nullptr) {
        out_of_memory = true;
        return nullptr;
    }
    if (qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, path, -1, wide, units) != units) {
        std::free(wide);
        return nullptr;
    }
    return wide;
}

catalog_file_result read_open_stream(FILE* stream, catalog_file& file) {
    int64_t size = stream_size(stream);
    if (size < 0) return catalog_file_read_failed;
    file.size = static_cast<uint64_t>(size);
    if (file.size > catalog_file_size_limit) return catalog_file_too_large;
    if constexpr (sizeof(size_t) < sizeof(uint64_t)) {
        if (file.size > SIZE_MAX) return catalog_file_out_of_memory;
    }

    // One byte at least, so that an empty file is not mistaken for a failed
    // allocation.
    size_t capacity = file.size == 0 ? 1 : static_cast<size_t>(file.size);
    auto* bytes = static_cast<unsigned char*>(std::malloc(capacity));
    if (bytes == nullptr) return catalog_file_out_of_memory;
    file.bytes_read = std::fread(bytes, 1, static_cast<size_t>(file.size), stream);
    if (file.bytes_read != file.size) {
        std::free(bytes);
        return catalog_file_read_failed;
    }
    file.bytes = bytes;
    return catalog_file_ok;
}

// The platform's stand-ins off Windows are C++ and may run out of heap with
// an exception; the loader must not pass one on to its C caller.
FILE* open_for_reading(const char* path, bool& out_of_memory) {
    qzplat::wide_char* wide_path = nullptr;
    try {
        wide_path = to_wide(path, out_of_memory);
        if (wide_path == nullptr) return nullptr;
        static const qzplat::wide_char read_binary[] = {'r', 'b', 0};
        FILE* stream = qzplat::_wfopen(wide_path, read_binary);
        std::free(wide_path);
        return stream;
    } catch (const std::bad_alloc&) {
        std::free(wide_path);
        out_of_memory = true;
        return nullptr;
    }
}

}  // namespace

catalog_file_result read_catalog_file(const char* path, catalog_file& file) {
    file = catalog_file{};
    bool out_of_memory = false;
    FILE* stream = open_for_reading(path, out_of_memory);
    if (stream == nullptr) {
        return out_of_memory ? catalog_file_out_of_memory : catalog_file_cannot_open;
    }

    catalog_file_result result = read_open_stream(stream, file);
    std::fclose(stream);
    return result;
}
