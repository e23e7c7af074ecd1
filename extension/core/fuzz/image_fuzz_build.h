#pragma once

// The build the image fuzz target and its seeds write and read images for:
// translations laid out behind a 24-byte header of the module's engine
// strings' shape (a count, a type, a hash, a length).

#include <cstdint>
#include <cstring>

#include "catalog_image.h"

namespace image_fuzz {

struct string_header {
    uint32_t references;
    uint32_t type_info;
    uint64_t hash;
    uint64_t length;
};
constexpr uint32_t interned_type = 0x56;

inline void write_header(void* header, const char* bytes, uint32_t length) {
    string_header fields{1, interned_type, qz::msgid_hash(bytes, length) | uint64_t{1} << 63,
                         length};
    std::memcpy(header, &fields, sizeof fields);
}

inline bool header_is_sound(const void* header, const char*, uint32_t length) {
    string_header fields;
    std::memcpy(&fields, header, sizeof fields);
    return fields.references == 1 && fields.type_info == interned_type &&
           (fields.hash >> 63) == 1 && fields.length == length;
}

inline qz::image_build build() {
    qz::image_build made;
    made.identity = "fuzz engine";
    made.layout.header_size = sizeof(string_header);
    made.layout.write_header = write_header;
    made.header_is_sound = header_is_sound;
    return made;
}

}  // namespace image_fuzz
