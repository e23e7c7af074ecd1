/*
 * Maps byte strings to 32-bit values through bucket chains in one heap block, with names
 * optionally copied into a second block, the arena. Adding a name first looks it up, then makes
 * room, and only then links a new entry at the head of its chain. Growing the entry block rebuilds
 * the chains; growing the arena leaves them alone and adjusts the text pointers. Either may move
 * memory, so entry and arena pointers may not survive an insertion.
 */
#include "name_table.h"

#include "out_of_memory.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t entry_size = sizeof(name_entry);
// Chain offsets are 32-bit with 0xFFFFFFFF as end mark.
constexpr uint64_t max_entry_bytes = 0xFFFFFFFFu;

// The mask is negated in 64 bits because the negative of -2^31 does not fit an int32_t.
uint32_t bucket_count(const name_table* table) {
    return static_cast<uint32_t>(-static_cast<int64_t>(table->bucket_mask));
}

// OR-ing the hash with the mask gives -B .. -1: the bucket counted back from
// the entry array, with no division.
uint32_t* bucket_of(const name_table* table, uint32_t hash) {
    uint32_t ored = hash | static_cast<uint32_t>(table->bucket_mask);
    // With 8 buckets the mask is 0xFFFFFFF8; a hash ending in binary 101 gives 0xFFFFFFFD, so
    // index -3.
    int64_t index = static_cast<int64_t>(ored) - 0x100000000LL;
    return reinterpret_cast<uint32_t*>(table->entries) + index;
}

name_entry* entry_at_offset(const name_table* table, uint32_t offset) {
    return reinterpret_cast<name_entry*>(reinterpret_cast<char*>(table->entries) + offset);
}

char* block_start(const name_table* table) {
    return reinterpret_cast<char*>(table->entries) - uint64_t{bucket_count(table)} * 4u;
}

// Allocates buckets and entries as one block; every bucket starts empty.
void allocate_block(name_table* table, uint32_t capacity) {
    uint64_t entry_bytes = uint64_t{capacity} * entry_size;
    // This cap keeps every entry offset below the end mark 0xFFFFFFFF.
    if (entry_bytes > max_entry_bytes) fail_out_of_memory();
    uint32_t buckets = next_power_of_two(capacity);
    char* block =
        static_cast<char*>(std::malloc(static_cast<size_t>(entry_bytes + uint64_t{buckets} * 4u)));
    if (block == nullptr) fail_out_of_memory();
    // All-ones bytes make every bucket head equal name_chain_end.
    std::memset(block, 0xFF, uint64_t{buckets} * 4u);
    table->entries = reinterpret_cast<name_entry*>(block + uint64_t{buckets} * 4u);
    table->bucket_mask = static_cast<int32_t>(-static_cast<int64_t>(buckets));
    table->entry_capacity = capacity;
}

name_entry* lookup(const name_table* table, uint32_t hash, const char* text, uint32_t length) {
    uint32_t offset = *bucket_of(table, hash);
    while (offset != name_chain_end) {
        name_entry* entry = entry_at_offset(table, offset);
        // memcmp runs only on names of equal length; for an empty name the pointer is not read, so
        // it may be null.
        if (entry->hash == hash && entry->length == length &&
            (length == 0 || std::memcmp(entry->text, text, length) == 0))
            return entry;
        offset = entry->next_offset;
    }
    return nullptr;
}

void name_table_grow(name_table* table) {
    // Checked before doubling, so that capacity * 2 neither wraps nor passes the offset limit;
    // with 24-byte entries, 89478485 may still double.
    if (table->entry_capacity > max_entry_bytes / entry_size / 2) fail_out_of_memory();
    name_entry* old_entries = table->entries;
    // Taken before allocate_block replaces the pointer and mask it is computed from.
    char* old_block = block_start(table);
    allocate_block(table, table->entry_capacity * 2u);
    std::memcpy(table->entries, old_entries, uint64_t{table->entry_count} * entry_size);
    std::free(old_block);
    // The bucket of a hash depends on the bucket count, so every entry is linked afresh, later
    // ones nearer the head as when they were added.
    for (uint32_t i = 0; i < table->entry_count; ++i) {
        uint32_t* head = bucket_of(table, table->entries[i].hash);
        table->entries[i].next_offset = *head;
        *head = static_cast<uint32_t>(i * entry_size);
    }
}

// Makes room for `needed` more arena bytes by doubling. Entries point into
// the arena, so a move shifts every text pointer by the distance moved.
void name_table_grow_arena(name_table* table, uint64_t needed) {
    // With size 16, used 10 and needed 22, 32 is refused because 32 - 10 is not more than 22, and
    // the size becomes 64. A starting size of 0 would double forever, so an arena must have a
    // nonzero size.
    uint64_t new_size = table->arena_size;
    do {
        new_size *= 2u;
    } while (new_size - table->arena_used <= needed);
    if (new_size > 0xFFFFFFFFu) fail_out_of_memory();
    // Kept as an integer, since the old pointer may not be used after realloc.
    uintptr_t old_address = reinterpret_cast<uintptr_t>(table->arena);
    char* moved = static_cast<char*>(std::realloc(table->arena, static_cast<size_t>(new_size)));
    if (moved == nullptr) fail_out_of_memory();
    table->arena = moved;
    table->arena_size = static_cast<uint32_t>(new_size);
    if (reinterpret_cast<uintptr_t>(moved) == old_address) return;
    for (uint32_t i = 0; i < table->entry_count; ++i) {
        uintptr_t offset = reinterpret_cast<uintptr_t>(table->entries[i].text) - old_address;
        table->entries[i].text = moved + offset;
    }
}

// Copies a new name into the arena. The name may itself lie in the arena
// (a part of a stored name), so it is located by offset across a move.
const char* copy_into_arena(name_table* table, const char* text, uint32_t length) {
    // Added in 64 bits, so a length of 0xFFFFFFFF does not wrap to 0.
    uint64_t needed = uint64_t{length} + 1u;
    if (table->arena_size - table->arena_used < needed) {
        uintptr_t start = reinterpret_cast<uintptr_t>(table->arena);
        uintptr_t at = reinterpret_cast<uintptr_t>(text);
        bool inside = at >= start && at < start + table->arena_used;
        uintptr_t offset = at - start;
        name_table_grow_arena(table, needed);
        if (inside) text = table->arena + offset;
    }
    char* copy = table->arena + table->arena_used;
    if (length != 0) std::memmove(copy, text, length);
    copy[length] = '\0';
    table->arena_used += length + 1u;
    return copy;
}

}  // namespace

// Copies the top set bit of n - 1 into all lower bits, then adds 1: 5 becomes 4, 7, 8. Subtracting
// first keeps a power of two unchanged; n above 2^31 wraps to 0.
uint32_t next_power_of_two(uint32_t n) {
    n -= 1u;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1u;
}

// Multiplies by 33 and adds each byte, modulo 2^32; an empty name gives 0x1505 | 0x10000000 =
// 0x10001505.
uint32_t name_table_hash(const char* text, uint32_t count) {
    uint32_t h = 5381u;
    for (uint32_t i = 0; i < count; ++i) {
        // Bytes count as signed: 0x80 .. 0xFF add -128 .. -1.
        uint32_t byte = static_cast<unsigned char>(text[i]);
        h = h * 33u + byte - (byte >= 0x80u ? 0x100u : 0u);
    }
    return h | 0x10000000u;
}

// Overwrites the fields without releasing what they held, so a table in use has to be freed first.
void name_table_init(name_table* table, uint32_t capacity, uint32_t arena_size) {
    allocate_block(table, capacity);
    table->entry_count = 0;
    table->entry_bytes = 0;
    table->arena = nullptr;
    table->arena_size = 0;
    table->arena_used = 0;
    if (arena_size != 0) {
        table->arena = static_cast<char*>(std::malloc(arena_size));
        if (table->arena == nullptr) fail_out_of_memory();
        table->arena_size = arena_size;
    }
}

uint32_t name_table_intern(name_table* table, const char* text, uint32_t length, uint32_t value) {
    uint32_t hash = name_table_hash(text, length);
    if (const name_entry* found = lookup(table, hash, text, length)) return found->value;
    // Growth comes before the entry and bucket pointers are taken, as it moves both.
    if (table->entry_count >= table->entry_capacity) name_table_grow(table);
    if (table->arena != nullptr) text = copy_into_arena(table, text, length);
    uint32_t offset = table->entry_bytes;
    table->entry_bytes += static_cast<uint32_t>(entry_size);
    table->entry_count += 1u;
    name_entry* entry = entry_at_offset(table, offset);
    uint32_t* head = bucket_of(table, hash);
    entry->hash = hash;
    entry->length = length;
    entry->text = text;
    entry->next_offset = *head;
    *head = offset;
    entry->value = value;
    return value;
}

// A stored 0 cannot be told from an absent name.
uint32_t name_table_find(const name_table* table, const char* text, uint32_t length) {
    const name_entry* found = lookup(table, name_table_hash(text, length), text, length);
    return found != nullptr ? found->value : 0u;
}

uint32_t name_table_update(name_table* table, const char* text, uint32_t length, uint32_t value) {
    name_entry* found = lookup(table, name_table_hash(text, length), text, length);
    if (found == nullptr) return 0u;
    found->value = value;
    return value;
}

// With an arena, the returned pointer holds only until an insertion moves the arena.
const char* name_table_text_at(const name_table* table, int32_t index) {
    return table->entries[index].text;
}

const char* name_table_text_and_length_at(const name_table* table, int32_t index,
                                          uint64_t* length) {
    *length = table->entries[index].length;
    return table->entries[index].text;
}

void name_table_for_each(const name_table* table,
                         void (*visit)(const char* text, uint32_t length, uint32_t value)) {
    for (uint32_t i = 0; i < table->entry_count; ++i)
        visit(table->entries[i].text, table->entries[i].length, table->entries[i].value);
}

void name_table_free(name_table* table) {
    // block_start needs entries and the mask, so it runs before entries is cleared.
    if (table->entries != nullptr) std::free(block_start(table));
    std::free(table->arena);
    table->entries = nullptr;
    table->arena = nullptr;
}
