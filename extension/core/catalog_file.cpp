#include "catalog_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "win32_layer.h"

namespace {

// 64-bit seeks: a plain fseek/ftell is 32-bit on Windows.
bool seek_to(FILE* stream, int64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(stream, offset, origin) == 0;
#else
    return fseeko(stream, static_cast<off_t>(offset), origin) == 0;
#endif
}

// The file's size; -1 when the stream cannot tell.
int64_t stream_size(FILE* stream) {
    if (!seek_to(stream, 0, SEEK_END)) return -1;
#ifdef _WIN32
    int64_t end = _ftelli64(stream);
#else
    int64_t end = ftello(stream);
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

catalog_file_result open_catalog_file(const char* path, catalog_file& file) {
    file = catalog_file{};
    bool out_of_memory = false;
    FILE* stream = open_for_reading(path, out_of_memory);
    if (stream == nullptr) {
        return out_of_memory ? catalog_file_out_of_memory : catalog_file_cannot_open;
    }
    int64_t size = stream_size(stream);
    catalog_file_result result = catalog_file_ok;
    if (size < 0) {
        result = catalog_file_read_failed;
    } else {
        file.size = static_cast<uint64_t>(size);
        if (file.size > catalog_file_size_limit) result = catalog_file_too_large;
    }
    if (result != catalog_file_ok) {
        std::fclose(stream);
        return result;
    }
    file.stream = stream;
    return catalog_file_ok;
}

bool read_catalog_bytes(catalog_file& file, uint64_t offset, size_t length, void* into) {
    file.bytes_read = 0;
    file.bytes_wanted = length;
    if (!seek_to(file.stream, static_cast<int64_t>(offset), SEEK_SET)) return false;
    file.bytes_read = std::fread(into, 1, length, file.stream);
    return file.bytes_read == length;
}

void close_catalog_file(catalog_file& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
}
