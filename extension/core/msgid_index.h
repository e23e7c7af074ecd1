#ifndef QZ_MSGID_INDEX_H
#define QZ_MSGID_INDEX_H

#include <cstdint>

#include "catalog_entry.h"

// One slot of a msgid index: which entry a msgid is and where its bytes
// are, so that a lookup reads the slot and the string but not the table.
struct msgid_slot {
    uint32_t entry_plus_one;  // 0: empty
    uint32_t length;
    const char* bytes;
};

// A hash index over a slot's msgid table, so that a lookup in a large
// catalog touches a few cache lines instead of one or two per step of a
// binary search. It is built only for a table in strictly ascending order:
// there every key equals at most one entry, and that is exactly the entry
// the binary search finds, so both searches answer alike. Tables it is not
// built for are searched with find_message.
struct msgid_index {
    msgid_slot* slots;       // open addressing, linear probing
    uint32_t slot_count;     // half as many again as msgids
    uint32_t longest_probe;  // the furthest any msgid lies past its first slot
};

// The index of `count` msgids, or null when the table is not strictly
// ascending, is empty, clusters so badly that lookups would crawl, or the
// heap is exhausted. One heap block; release_msgid_index frees it.
msgid_index* build_msgid_index(const catalog_entry* msgids, uint32_t count);

// Index of the msgid equal to the key, or -1: the answer find_message gives
// for the table the index was built from (whose strings it points into).
int32_t find_indexed_message(const msgid_index& index, const char* key, uint32_t key_length);

void release_msgid_index(msgid_index* index);

#endif
