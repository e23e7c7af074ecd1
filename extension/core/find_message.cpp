#include "find_message.h"

#include <cstring>

namespace {

// <0, 0, >0 as the entry sorts before, equal to, or after the key: unsigned
// bytes over the shorter length, then the shorter first.
int compare_entry(const catalog_entry& entry, const char* key, uint32_t key_length) {
    uint32_t common = entry.length < key_length ? entry.length : key_length;
    if (common != 0) {
        int bytes = std::memcmp(entry.bytes, key, common);
        if (bytes != 0) return bytes;
    }
    if (entry.length == key_length) return 0;
    return entry.length < key_length ? -1 : 1;
}

}  // namespace

int32_t find_message(const char* key, uint32_t key_length, uint32_t count,
                     const catalog_entry* msgids) {
    if (count == 0) return -1;
    // Signed indices: hi may drop to -1 below lo. Loaded tables have at most
    // 2^29 entries (8 descriptor bytes each in a file of at most 4 GiB); a
    // larger count would turn negative, so it is held to the signed range.
    if (count > INT32_MAX) count = INT32_MAX;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(count - 1);
    int32_t mid = hi / 2;
    while (lo < hi) {
        int order = compare_entry(msgids[mid], key, key_length);
        if (order < 0) {
            lo = mid + 1;
        } else if (order > 0) {
            hi = mid - 1;
        } else {
            return mid;
        }
        mid = lo + (hi - lo) / 2;
    }
    return compare_entry(msgids[mid], key, key_length) == 0 ? mid : -1;
}
