#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A small MO writer for tests: well-formed catalogs in a fixed layout that a
// test can then damage byte by byte.
//
// Layout: 28-byte header, msgid descriptors at 28, translation descriptors
// right after them, no hash table, then every msgid and every translation,
// each followed by a NUL, in table order.

struct mo_message {
    std::string msgid;
    std::string msgstr;
};

using mo_bytes = std::vector<unsigned char>;

constexpr size_t mo_header_size = 28;

mo_bytes write_mo(const std::vector<mo_message>& messages, bool big_endian = false);

// Offset of descriptor `index` of the msgid table (translations: pass
// `translations` true) for a catalog of `count` strings.
size_t mo_descriptor_offset(size_t count, size_t index, bool translations);

void put_le32(mo_bytes& bytes, size_t offset, uint32_t value);
uint32_t get_le32(const mo_bytes& bytes, size_t offset);

// Messages sorted the way catalogs store them (unsigned bytes, prefix first).
std::vector<mo_message> sorted_messages(std::vector<mo_message> messages);
