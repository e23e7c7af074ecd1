/*
 * Builds a gettext MO catalogue in memory, in either byte order: header, descriptors of the
 * originals, descriptors of the translations, then the strings. The fixed part is sized first and
 * filled in while strings are added at the end. Messages keep the order given, so a caller that
 * needs them sorted uses sorted_messages first.
 */
#include "mo_writer.h"

#include <algorithm>

namespace {

void put_word(mo_bytes& bytes, size_t offset, uint32_t value, bool big_endian) {
    for (int i = 0; i < 4; ++i) {
        // 0x950412de is stored as 95 04 12 de in big-endian order and as de 12 04 95 otherwise.
        int shift = big_endian ? 24 - 8 * i : 8 * i;
        bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> shift);
    }
}

}  // namespace

size_t mo_descriptor_offset(size_t count, size_t index, bool translations) {
    return mo_header_size + (translations ? 8 * count : 0) + 8 * index;
}

mo_bytes write_mo(const std::vector<mo_message>& messages, bool big_endian) {
    size_t count = messages.size();
    size_t strings_start = mo_header_size + 16 * count;
    mo_bytes bytes(strings_start, 0);
    auto word = [&](size_t offset, size_t value) {
        put_word(bytes, offset, static_cast<uint32_t>(value), big_endian);
    };
    word(0, 0x950412de);
    word(4, 0);
    word(8, count);
    word(12, mo_descriptor_offset(count, 0, false));
    word(16, mo_descriptor_offset(count, 0, true));
    word(20, 0);
    word(24, strings_start);

    // The length leaves out the closing zero. The offset is the size before the text is added, so
    // it must be taken first.
    auto append = [&](const std::string& text, size_t descriptor) {
        word(descriptor, text.size());
        word(descriptor + 4, bytes.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    };
    for (size_t i = 0; i < count; ++i) {
        append(messages[i].msgid, mo_descriptor_offset(count, i, false));
    }
    for (size_t i = 0; i < count; ++i) {
        append(messages[i].msgstr, mo_descriptor_offset(count, i, true));
    }
    return bytes;
}

void put_le32(mo_bytes& bytes, size_t offset, uint32_t value) {
    put_word(bytes, offset, value, false);
}

uint32_t get_le32(const mo_bytes& bytes, size_t offset) {
    // Widened before shifting: a byte of 0x80 or more moved up by 24 would overflow int.
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Messages with equal msgids may come out in either order, as std::sort is not stable.
std::vector<mo_message> sorted_messages(std::vector<mo_message> messages) {
    // std::string orders by unsigned bytes with a prefix first: the MO order.
    std::sort(messages.begin(), messages.end(),
              [](const mo_message& a, const mo_message& b) { return a.msgid < b.msgid; });
    return messages;
}
