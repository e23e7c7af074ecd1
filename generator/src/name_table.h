#pragma once

#include <cstdint>

// A chained hash table from byte strings to 32-bit values.
//
// Bucket heads and entries share one heap block: the B bucket heads lie
// directly in front of the entry array and are reached through negative
// indexes from `entries`. Entries stay in insertion order, so entry i is the
// i-th name added; chains link entries by byte offsets into the entry array,
// which survive a reallocation of the array unchanged.
//
// Without an arena the table keeps the callers' name pointers (the bytes must
// outlive the table); with an arena it owns a zero-terminated copy of every
// name.

// Bucket heads are 4 bytes, so with a single bucket the entry array starts on
// a 4-byte boundary; the packing keeps every entry access aligned there.
#pragma pack(push, 4)
struct name_entry {
    uint32_t hash;         // name_table_hash of the name, bit 28 always set
    uint32_t length;       // bytes of the name
    const char* text;      // caller's bytes, or the arena copy
    uint32_t next_offset;  // next entry of the chain, 0xFFFFFFFF ends it
    uint32_t value;
};
#pragma pack(pop)

static_assert(sizeof(void*) != 8 || sizeof(name_entry) == 24,
              "chain offsets count 24 bytes per entry");

struct name_table {
    name_entry* entries;  // entry array; the bucket heads end right here
    int32_t bucket_mask;  // minus the bucket count
    uint32_t entry_capacity;
    uint32_t entry_count;
    uint32_t entry_bytes;  // entry_count * sizeof(name_entry)
    char* arena;           // null: names are referenced, not copied
    uint32_t arena_size;
    uint32_t arena_used;
};

enum : uint32_t { name_chain_end = 0xFFFFFFFFu };

// The operations below end the program with "ERROR: Out of memory" when the
// heap refuses a block, or when the entry array would outgrow the 32-bit
// offsets of its chains.

// capacity >= 1; arena_size 0 means no arena.
void name_table_init(name_table* table, uint32_t capacity, uint32_t arena_size);

// The value stored for the name: the existing one (left unchanged) when the
// name is present, else `value` after adding the name.
uint32_t name_table_intern(name_table* table, const char* text, uint32_t length, uint32_t value);

// The stored value, or 0 when the name is absent.
uint32_t name_table_find(const name_table* table, const char* text, uint32_t length);

// Present: stores and returns the new value. Absent: returns 0, adds nothing.
uint32_t name_table_update(name_table* table, const char* text, uint32_t length, uint32_t value);

// index: 0 .. entry_count - 1, the insertion index.
const char* name_table_text_at(const name_table* table, int32_t index);
const char* name_table_text_and_length_at(const name_table* table, int32_t index, uint64_t* length);

// Calls `visit` once per entry, in insertion order.
void name_table_for_each(const name_table* table,
                         void (*visit)(const char* text, uint32_t length, uint32_t value));

// Releases the block and the arena; the counters keep their values and the
// table may be initialised again. Releasing twice is harmless.
void name_table_free(name_table* table);

uint32_t name_table_hash(const char* text, uint32_t count);

// Smallest power of two >= n (n itself for a power of two, 0 for 0).
uint32_t next_power_of_two(uint32_t n);
