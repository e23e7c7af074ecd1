#include "msgid_index.h"

#include <cstdlib>
#include <cstring>

#include "find_message.h"

namespace {

// Past this many slots from home the index gives up and leaves the table to
// the binary search: it only ever happens to msgids crafted to collide.
constexpr uint32_t probe_limit = 64;

uint64_t load_little_endian64(const unsigned char* at) {
    return uint64_t{at[0]} | uint64_t{at[1]} << 8 | uint64_t{at[2]} << 16 |
           uint64_t{at[3]} << 24 | uint64_t{at[4]} << 32 | uint64_t{at[5]} << 40 |
           uint64_t{at[6]} << 48 | uint64_t{at[7]} << 56;
}

uint64_t mix(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdu;
    return hash ^ (hash >> 29);
}

// Eight bytes at a time; the last, partial word is read as the string's
// final eight bytes (overlapping the one before) when the string has that
// many, so no byte outside the string is read.
uint64_t hash_bytes(const char* bytes, uint32_t length) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t hash = 0x9e3779b97f4a7c15u ^ length;
    uint32_t left = length;
    while (left > 8) {
        hash = mix(hash, load_little_endian64(at));
        at += 8;
        left -= 8;
    }
    uint64_t last = 0;
    if (length >= 8) {
        last = load_little_endian64(at + left - 8);
    } else {
        for (uint32_t i = 0; i < left; ++i) last |= uint64_t{at[i]} << (8 * i);
    }
    hash = mix(hash, last);
    hash ^= hash >> 32;
    hash *= 0xc4ceb9fe1a85ec53u;
    return hash ^ (hash >> 29);
}

// A hash's first slot: its upper half scaled to the slot count, which needs
// no power of two (and so no index up to twice the size it needs).
uint32_t home_slot(uint64_t hash, uint32_t slot_count) {
    return static_cast<uint32_t>(((hash >> 32) * slot_count) >> 32);
}

uint32_t next_slot(uint32_t slot, uint32_t slot_count) {
    return slot + 1 == slot_count ? 0 : slot + 1;
}

bool equals(const msgid_slot& slot, const char* key, uint32_t key_length) {
    return slot.length == key_length &&
           (key_length == 0 || std::memcmp(slot.bytes, key, key_length) == 0);
}

bool strictly_ascending(const catalog_entry* msgids, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        if (compare_message(msgids[i - 1], msgids[i].bytes, msgids[i].length) >= 0) return false;
    }
    return true;
}

}  // namespace

msgid_index* build_msgid_index(const catalog_entry* msgids, uint32_t count) {
    if (count == 0 || count > (uint32_t{1} << 30) || !strictly_ascending(msgids, count)) {
        return nullptr;
    }
    // At most two thirds full, so that a miss usually stops after a slot or two.
    uint32_t slot_count = count + count / 2 + 1;

    void* block = std::calloc(1, sizeof(msgid_index) + sizeof(msgid_slot) * size_t{slot_count});
    if (block == nullptr) return nullptr;
    auto* index = static_cast<msgid_index*>(block);
    index->slots = reinterpret_cast<msgid_slot*>(index + 1);
    index->slot_count = slot_count;
    index->longest_probe = 0;

    for (uint32_t entry = 0; entry < count; ++entry) {
        uint32_t slot = home_slot(hash_bytes(msgids[entry].bytes, msgids[entry].length), slot_count);
        uint32_t probe = 0;
        while (index->slots[slot].entry_plus_one != 0) {
            if (++probe > probe_limit) {
                std::free(block);
                return nullptr;
            }
            slot = next_slot(slot, slot_count);
        }
        index->slots[slot] = msgid_slot{entry + 1, msgids[entry].length, msgids[entry].bytes};
        if (probe > index->longest_probe) index->longest_probe = probe;
    }
    return index;
}

int32_t find_indexed_message(const msgid_index& index, const char* key, uint32_t key_length) {
    uint32_t slot = home_slot(hash_bytes(key, key_length), index.slot_count);
    for (uint32_t probe = 0; probe <= index.longest_probe; ++probe) {
        const msgid_slot& candidate = index.slots[slot];
        if (candidate.entry_plus_one == 0) return -1;
        if (equals(candidate, key, key_length)) {
            return static_cast<int32_t>(candidate.entry_plus_one - 1);
        }
        slot = next_slot(slot, index.slot_count);
    }
    return -1;
}

void release_msgid_index(msgid_index* index) { std::free(index); }
