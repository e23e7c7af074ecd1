#include "find_message.h"

#include <cstring>

namespace qz {
namespace {

uint64_t load_big_endian64(const unsigned char* at) {
    return uint64_t{at[0]} << 56 | uint64_t{at[1]} << 48 | uint64_t{at[2]} << 40 |
           uint64_t{at[3]} << 32 | uint64_t{at[4]} << 24 | uint64_t{at[5]} << 16 |
           uint64_t{at[6]} << 8 | uint64_t{at[7]};
}

// A string's first eight bytes as one number, first byte most significant,
// zero-padded. Two heads that differ order their strings as the bytes do: a
// padding zero stands where the shorter string ends, and that string sorts
// first unless a byte before already decided. Most comparisons of a search
// end here with one load, instead of a call to memcmp.
uint64_t string_head(const char* bytes, uint32_t length) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    if (length >= 8) return load_big_endian64(at);
    uint64_t head = 0;
    for (uint32_t i = 0; i < length; ++i) head |= uint64_t{at[i]} << (56 - 8 * i);
    return head;
}

// <0, 0, >0 as the entry sorts before, equal to, or after the key: unsigned
// bytes over the shorter length, then the shorter first.
int compare_entry(const catalog_entry& entry, const char* block, const char* key,
                  uint32_t key_length, uint64_t key_head) {
    const char* bytes = block + entry.offset;
    uint64_t head = string_head(bytes, entry.length);
    if (head != key_head) return head < key_head ? -1 : 1;
    // Equal heads: the first min(8, shorter length) bytes are equal.
    uint32_t common = entry.length < key_length ? entry.length : key_length;
    if (common > 8) {
        int order = std::memcmp(bytes + 8, key + 8, common - 8);
        if (order != 0) return order;
    }
    if (entry.length == key_length) return 0;
    return entry.length < key_length ? -1 : 1;
}

}  // namespace

int compare_message(const catalog_entry& entry, const char* block, const char* key,
                    uint32_t key_length) noexcept {
    return compare_entry(entry, block, key, key_length, string_head(key, key_length));
}

int32_t find_message(const char* key, uint32_t key_length, uint32_t count,
                     const catalog_entry* msgids, const char* block) noexcept {
    if (count == 0) return -1;
    // Signed indices: hi may drop to -1 below lo. Loaded tables have at most
    // 2^29 entries (8 descriptor bytes each in a file of at most 4 GiB); a
    // larger count would turn negative, so it is held to the signed range.
    if (count > INT32_MAX) count = INT32_MAX;
    uint64_t key_head = string_head(key, key_length);
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(count - 1);
    int32_t mid = hi / 2;
    while (lo < hi) {
        int order = compare_entry(msgids[mid], block, key, key_length, key_head);
        if (order < 0) {
            lo = mid + 1;
        } else if (order > 0) {
            hi = mid - 1;
        } else {
            return mid;
        }
        mid = lo + (hi - lo) / 2;
    }
    return compare_entry(msgids[mid], block, key, key_length, key_head) == 0 ? mid : -1;
}

int32_t find_singular(const char* singular, uint32_t length, uint32_t count,
                      const catalog_entry* msgids, const char* block) noexcept {
    uint64_t key_head = string_head(singular, length);
    uint32_t lo = 0;
    uint32_t hi = count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (compare_entry(msgids[mid], block, singular, length, key_head) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == count) return -1;
    const catalog_entry& candidate = msgids[lo];
    const char* bytes = block + candidate.offset;
    bool begins_with_singular =
        candidate.length >= length && (length == 0 || std::memcmp(bytes, singular, length) == 0);
    if (!begins_with_singular) return -1;
    if (candidate.length != length && bytes[length] != '\0') return -1;
    return static_cast<int32_t>(lo);
}

}  // namespace qz
