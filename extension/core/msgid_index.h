#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog_entry.h"

namespace qz {

// The hash a msgid index keys its slots by. The module hands the engine's
// string hash, which the engine keeps with each string: a lookup of a key
// whose hash the engine knows (every literal) then hashes nothing.
using msgid_hasher = uint64_t (*)(const char* bytes, size_t length);

// The index's own hash, for tables built without the engine's.
uint64_t msgid_hash(const char* bytes, size_t length) noexcept;

// One slot of a msgid index: the key's length and its bytes, so that a hit
// compares them without reading anything else. A key of at most
// `inline_key_limit` bytes is held in the slot itself (as two words that
// hold every byte of it); a longer one by its offset in the index's key
// block, 32 bits at body + 4 (an offset, so that the slots read the same
// wherever the block lies). 16 bytes,
// four to a cache line: the slots are most of what a hit reads, and the fewer
// cache lines they span, the more of them stay in the processor's caches. A
// plural entry ("file" NUL "files") has a second slot, an alias keyed by its
// singular ("file"), which only singular lookups take.
struct msgid_slot {
    // Bytes compared: the msgid's, or the alias's singular's; alias_flag
    // marks an alias.
    uint32_t length;
    unsigned char body[12];
};
static_assert(sizeof(msgid_slot) == 16, "four slots to a cache line");

constexpr uint32_t inline_key_limit = 12;
constexpr uint32_t alias_flag = 0x80000000u;

// A hash index over a msgid table, so that a lookup in a large catalog touches
// a few cache lines instead of one or two per step of a binary search. Beside
// the slots lies one 16-bit tag per slot (0: empty), from the same mixed hash
// as the home slot, and the tags are compared eight at a time: a miss compares
// tags only, an eighth of the slots' size, and a slot is read only where its
// tag matches (by chance, one taken slot in 32768 that the probe passes). It is
// built only for a table in strictly ascending order: there every key equals at
// most one entry, and that is exactly the entry the binary search finds, so
// both searches answer alike. At most two thirds of the slots are taken, so
// every probe sequence ends at an empty slot. Which entry a slot stands for
// lies in an array of its own, read only once a key matched, and a table in
// slot order of each language's translations (slot_translations.h) spares
// qzgettext even that.
struct msgid_index {
    msgid_slot* slots;
    uint32_t* entries;  // entries[i]: the entry slots[i] stands for
    uint16_t* tags;     // tags[i] is slots[i]'s tag, 0 where slots[i] is empty
    uint32_t slot_count;
    uint32_t longest_probe;  // the furthest any slot lies past its first one
    msgid_hasher hasher;     // what placed the slots, and what a key's `hash` must be
    const char* key_block;   // what the offsets of long keys count from: the msgids' block
};

// A table in slot order that a build fills as it places the keys: at the
// slot of each msgid (not an alias), the offset of the string of the same
// entry of `strings`; alias_slot_offset at an alias's slot; no_slot_offset
// for an empty string and at every empty slot. `table` is left null when
// the heap is exhausted or an offset reaches the marks. Filled while the
// keys are placed, it needs no pass over the slots of its own
// (slot_translations.h).
constexpr uint32_t no_slot_offset = UINT32_MAX;
constexpr uint32_t alias_slot_offset = UINT32_MAX - 1;
struct slot_offsets {
    const catalog_entry* strings = nullptr;
    uint32_t* table = nullptr;  // made by the build; the caller frees it
};

// The index of `count` msgids whose bytes lie in `block`, or null when the
// table is not strictly ascending, is empty or too large, holds a msgid of
// 2 GiB or more, or the heap is exhausted. `nul_holders`, when known, is how
// many msgids hold a NUL (plural entries): none spares looking for them.
// `offsets`, when given, gets its table (null with a null index). One heap
// block; release_msgid_index frees it. The index reads long keys from
// `block`, which must live as long as it.
msgid_index* build_msgid_index(const catalog_entry* msgids, const char* block, uint32_t count,
                               msgid_hasher hasher = msgid_hash,
                               uint32_t nul_holders = unknown_nul_holders,
                               slot_offsets* offsets = nullptr) noexcept;

// The slot of the msgid equal to the key (not an alias), or -1. `hash` is
// the index's hasher's hash of the key. `companion`, when given, is a table
// in slot order whose element at the found slot the caller reads next: its
// element at the key's home slot is fetched with the slot, so that the two
// reads from memory overlap.
int32_t find_indexed_slot(const msgid_index& index, uint64_t hash, const char* key,
                          uint32_t key_length, const uint32_t* companion = nullptr) noexcept;

// The slot qzgettext takes for a key, as gettext() finds it: the msgid
// equal to the key or, for a key equal to none, the alias of the plural
// entry whose singular the key is (a key holding a NUL equals no alias);
// -1 when there is neither. `hash` and `companion` as for find_indexed_slot.
int32_t find_msgid_or_singular_slot(const msgid_index& index, uint64_t hash, const char* key,
                                    uint32_t key_length,
                                    const uint32_t* companion = nullptr) noexcept;

// Index of the msgid equal to the key, or -1: the answer find_message gives
// for the table the index was built from (whose strings it points into).
// `hash` as for find_indexed_slot.
int32_t find_indexed_message(const msgid_index& index, uint64_t hash, const char* key,
                             uint32_t key_length) noexcept;

// Index of the entry whose msgid up to its first NUL equals `singular` (which
// holds no NUL): a plain msgid equal to it, or a plural entry with that
// singular. -1 when there is none. `hash` as for find_indexed_slot.
int32_t find_indexed_singular(const msgid_index& index, uint64_t hash, const char* singular,
                              uint32_t length) noexcept;

void release_msgid_index(msgid_index* index) noexcept;

// The slot a key of this hash starts its probes at.
uint32_t home_slot(uint64_t hash, uint32_t slot_count) noexcept;

}  // namespace qz
