/*
 * Pins down the memory layout and lookup rules of a chained hash table for names. Several tests
 * read the table's raw block directly: 32-bit bucket heads lie just before the entries, and heads
 * and links hold byte offsets into the entries rather than pointers. A table needs name_table_init
 * before use and name_table_free at the end, except in the death tests, where a child process
 * exits. Names are either referenced in place or copied into an arena, so growth is checked for
 * the entries and for the arena.
 */
#include "name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

uint32_t length_of(const char* s) { return static_cast<uint32_t>(std::strlen(s)); }

// Bucket heads sit at negative indexes from entries. The mask is minus the bucket count, so OR-ing
// it in sets the high bits and leaves the bucket number in the low ones. With 128 buckets, hash
// 0x1B880932 has low bits 0x32 = 50; the OR gives 0xFFFFFFB2, and taking off 2^32 gives -78, which
// is 50 - 128.
uint32_t bucket_head(const name_table& t, uint32_t hash) {
    int64_t index =
        static_cast<int64_t>(hash | static_cast<uint32_t>(t.bucket_mask)) - 0x100000000LL;
    return reinterpret_cast<const uint32_t*>(t.entries)[index];
}

// Offsets count bytes, not entries, so the address is formed on a char pointer: offset 48 is entry
// 2 at 24 bytes each.
const name_entry& entry_at_offset(const name_table& t, uint32_t offset) {
    return *reinterpret_cast<const name_entry*>(reinterpret_cast<const char*>(t.entries) + offset);
}

// Walks every chain: each entry is reached exactly once, from the bucket of
// its own hash, and offsets fall along a chain (newest first).
void expect_chains_consistent(const name_table& t) {
    uint32_t buckets = static_cast<uint32_t>(-static_cast<int64_t>(t.bucket_mask));
    std::vector<int> seen(t.entry_count, 0);
    for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
        uint32_t offset =
            reinterpret_cast<const uint32_t*>(t.entries)[static_cast<int64_t>(bucket) - buckets];
        // Starts above any valid offset so that the first link passes. As offsets must then fall
        // strictly, a chain with a cycle fails the check instead of looping forever.
        uint32_t previous = 0xFFFFFFFFu;
        while (offset != name_chain_end) {
            ASSERT_EQ(offset % sizeof(name_entry), 0u);
            ASSERT_LT(offset, t.entry_bytes);
            ASSERT_LT(offset, previous) << "chain not newest first";
            const name_entry& e = entry_at_offset(t, offset);
            EXPECT_EQ(e.hash & (buckets - 1u), bucket);
            ++seen[offset / sizeof(name_entry)];
            previous = offset;
            offset = e.next_offset;
        }
    }
    // An entry missing from the chains shows 0 here, and one reached from two chains shows 2.
    for (uint32_t i = 0; i < t.entry_count; ++i) EXPECT_EQ(seen[i], 1) << "entry " << i;
}

// A table without an arena keeps pointers into these strings, so the vector must outlive the table
// and stay unchanged while it is in use.
std::vector<std::string> numbered_names(int count, const char* stem) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

// Shared with record_visit because the callback takes no context argument; it has to be cleared
// before a new walk.
std::vector<std::string> visited;

void record_visit(const char* text, uint32_t length, uint32_t value) {
    visited.push_back(std::string(text, length) + "=" + std::to_string(value));
}

// The empty name gives 0x1505 = 5381 with bit 28 set. A byte multiplies by 33 and adds itself:
// 5381 * 33 = 177573 = 0x2B5A5, so 0xFF counted as -1 gives 0x2B5A4 and 0x7F gives 0x2B624. Taken
// as unsigned, 0xFF would give 0x2B6A4 and change the hash of names with such bytes.
TEST(NameTableHash, KnownValuesCountBytesAsSigned) {
    const unsigned char ff = 0xFF;
    const unsigned char seven_f = 0x7F;
    EXPECT_EQ(name_table_hash(reinterpret_cast<const char*>(&ff), 1), 0x1002B5A4u);
    EXPECT_EQ(name_table_hash(reinterpret_cast<const char*>(&seven_f), 1), 0x1002B624u);
    EXPECT_EQ(name_table_hash("NOP", 3), 0x1B880932u);
    EXPECT_EQ(name_table_hash("", 0), 0x10001505u);
}

// Powers of two map to themselves and other values round up. Zero stays zero, and 0x80000000 is
// the largest power that fits in 32 bits.
TEST(NextPowerOfTwo, Table) {
    const struct {
        uint32_t n, expected;
    } cases[] = {{121, 128}, {128, 128}, {242, 256}, {3, 4},
                 {1, 1},     {0, 0},     {2, 2},     {0x80000000u, 0x80000000u}};
    for (const auto& c : cases) EXPECT_EQ(next_power_of_two(c.n), c.expected) << c.n;
}

TEST(NameTable, InitLaysOutEmptyBucketsBeforeEntries) {
    name_table t;
    name_table_init(&t, 121, 0);
    EXPECT_EQ(t.bucket_mask, -128);
    EXPECT_EQ(t.entry_capacity, 121u);
    EXPECT_EQ(t.entry_count, 0u);
    EXPECT_EQ(t.entry_bytes, 0u);
    EXPECT_EQ(t.arena, nullptr);
    EXPECT_EQ(t.arena_size, 0u);
    // 0xFFFFFFFF marks an empty bucket; zero could not, as offset 0 is the first entry.
    for (int64_t i = -128; i < 0; ++i)
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(t.entries)[i], 0xFFFFFFFFu);

    const char* nop = "NOP";
    EXPECT_EQ(name_table_intern(&t, nop, 3, 1), 1u);
    EXPECT_EQ(t.entry_count, 1u);
    EXPECT_EQ(t.entry_bytes, 24u);
    EXPECT_EQ(bucket_head(t, 0x1B880932u), 0u);
    EXPECT_EQ(t.entries[0].hash, 0x1B880932u);
    EXPECT_EQ(t.entries[0].length, 3u);
    EXPECT_EQ(t.entries[0].text, nop) << "without arena the caller's pointer is kept";
    EXPECT_EQ(t.entries[0].next_offset, name_chain_end);
    EXPECT_EQ(t.entries[0].value, 1u);
    name_table_free(&t);
}

// Intern returns the value in force, so the second call reports the stored 27 rather than 99.
TEST(NameTable, InternKeepsTheFirstValue) {
    name_table t;
    name_table_init(&t, 8, 0);
    EXPECT_EQ(name_table_intern(&t, "ADD", 3, 27), 27u);
    EXPECT_EQ(name_table_intern(&t, "ADD", 3, 99), 27u);
    EXPECT_EQ(name_table_find(&t, "ADD", 3), 27u);
    EXPECT_EQ(t.entry_count, 1u);
    name_table_free(&t);
}

// A miss returns 0, which could not be told from a stored 0, so the values here are above it.
TEST(NameTable, FindMatchesWholeNamesOnly) {
    name_table t;
    name_table_init(&t, 8, 0);
    name_table_intern(&t, "ADD", 3, 27);
    EXPECT_EQ(name_table_find(&t, "AD", 2), 0u);
    EXPECT_EQ(name_table_find(&t, "ADDX", 4), 0u);
    EXPECT_EQ(name_table_find(&t, "ADDX", 3), 27u) << "only `length` bytes are compared";
    EXPECT_EQ(name_table_find(&t, "SUB", 3), 0u);
    name_table_intern(&t, "", 0, 5);
    EXPECT_EQ(name_table_find(&t, "", 0), 5u);
    name_table_free(&t);
}

TEST(NameTable, UpdateChangesPresentNamesOnly) {
    name_table t;
    name_table_init(&t, 4, 0);
    name_table_intern(&t, "ADD", 3, 27);
    EXPECT_EQ(name_table_update(&t, "SUB", 3, 28), 0u);
    EXPECT_EQ(t.entry_count, 1u);
    EXPECT_EQ(name_table_find(&t, "SUB", 3), 0u);
    EXPECT_EQ(name_table_update(&t, "ADD", 3, 40), 40u);
    EXPECT_EQ(name_table_find(&t, "ADD", 3), 40u);
    name_table_free(&t);
}

TEST(NameTable, NewestEntryHeadsItsChain) {
    name_table t;
    name_table_init(&t, 4, 0);  // 4 buckets
    // Two names of one bucket.
    std::vector<std::string> names = numbered_names(64, "N");
    // Index 0 is names[0] itself, so a second of 0 can mean that no partner has been found yet.
    size_t first = 0, second = 0;
    for (size_t i = 1; i < names.size() && second == 0; ++i)
        if ((name_table_hash(names[i].data(), length_of(names[i].c_str())) & 3u) ==
            (name_table_hash(names[0].data(), length_of(names[0].c_str())) & 3u))
            second = i;
    ASSERT_NE(second, 0u);
    name_table_intern(&t, names[first].c_str(), length_of(names[first].c_str()), 1);
    name_table_intern(&t, names[second].c_str(), length_of(names[second].c_str()), 2);
    // The second entry starts 24 bytes in, so the head is 24 and its link leads back to offset 0,
    // the older entry.
    EXPECT_EQ(bucket_head(t, t.entries[0].hash), 24u);
    EXPECT_EQ(t.entries[1].next_offset, 0u);
    EXPECT_EQ(t.entries[0].next_offset, name_chain_end);
    name_table_free(&t);
}

// The fourth name does not fit in 3 entries: capacity doubles to 6 and the buckets go from 4 to 8.
// The chains have to be rebuilt because one more hash bit now picks the bucket, while entry
// indexes and text pointers stay the same.
TEST(NameTable, GrowthDoublesAndRelinksKeepingIndexes) {
    name_table t;
    name_table_init(&t, 3, 0);
    std::vector<std::string> names = numbered_names(3, "NAME");
    for (uint32_t i = 0; i < 3; ++i)
        name_table_intern(&t, names[i].c_str(), length_of(names[i].c_str()), 100 + i);
    EXPECT_EQ(t.entry_capacity, 3u);
    std::vector<const char*> before;
    for (int32_t i = 0; i < 3; ++i) before.push_back(name_table_text_at(&t, i));

    name_table_intern(&t, "FOURTH", 6, 7);
    EXPECT_EQ(t.entry_capacity, 6u);
    EXPECT_EQ(t.bucket_mask, -8);
    EXPECT_EQ(t.entry_count, 4u);
    EXPECT_EQ(t.entry_bytes, 96u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(name_table_find(&t, names[i].c_str(), length_of(names[i].c_str())), 100 + i);
        EXPECT_EQ(name_table_text_at(&t, static_cast<int32_t>(i)), before[i]);
    }
    expect_chains_consistent(t);
    name_table_free(&t);
}

TEST(NameTable, ManyGrowthsKeepEveryNameAndChainOrder) {
    name_table t;
    name_table_init(&t, 1, 0);
    std::vector<std::string> names = numbered_names(1000, "OP_");
    for (uint32_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(name_table_intern(&t, names[i].c_str(), length_of(names[i].c_str()), i + 1),
                  i + 1);
    // Room for every name, and at least as many buckets as entries.
    EXPECT_GE(t.entry_capacity, t.entry_count);
    EXPECT_EQ(static_cast<uint32_t>(-t.bucket_mask), next_power_of_two(t.entry_capacity));
    for (uint32_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(name_table_find(&t, names[i].c_str(), length_of(names[i].c_str())), i + 1);
        uint64_t length = 0;
        // Compares pointers, not characters: without an arena the table hands back the very
        // address it was given.
        EXPECT_EQ(name_table_text_and_length_at(&t, static_cast<int32_t>(i), &length),
                  names[i].c_str());
        EXPECT_EQ(length, names[i].size());
    }
    expect_chains_consistent(t);
    name_table_free(&t);
}

TEST(NameTable, ForEachVisitsInInsertionOrderAfterGrowth) {
    name_table t;
    name_table_init(&t, 2, 0);
    const char* names[] = {"ZETA", "ALPHA", "MID", "BETA", "OMEGA"};
    uint32_t value = 10;
    for (const char* n : names) name_table_intern(&t, n, length_of(n), value++);
    visited.clear();
    name_table_for_each(&t, record_visit);
    EXPECT_EQ(visited,
              (std::vector<std::string>{"ZETA=10", "ALPHA=11", "MID=12", "BETA=13", "OMEGA=14"}));
    name_table_free(&t);
}

TEST(NameTable, ArenaCopiesNamesAndGrowsByDoubling) {
    name_table t;
    name_table_init(&t, 2, 4);
    EXPECT_EQ(t.arena_size, 4u);
    char scratch[] = "ABC";
    name_table_intern(&t, scratch, 3, 1);
    EXPECT_NE(t.entries[0].text, scratch);
    EXPECT_EQ(t.arena_used, 4u);
    scratch[0] = 'X';  // the table holds its own copy
    EXPECT_EQ(name_table_find(&t, "ABC", 3), 1u);

    // 41 bytes needed with 4 used: 8, 16, 32 are not enough, 64 - 4 > 41.
    std::string long_name(40, 'L');
    name_table_intern(&t, long_name.c_str(), 40, 2);
    EXPECT_EQ(t.arena_size, 64u);
    EXPECT_EQ(t.arena_used, 45u);

    // Growing from 64 bytes to several KB, with the entry block reallocated
    // in between, moves the arena at least once.
    std::vector<std::string> names = numbered_names(200, "ARENA_NAME_");
    int moves = 0;
    for (uint32_t i = 0; i < names.size(); ++i) {
        const char* before = t.arena;
        name_table_intern(&t, names[i].c_str(), length_of(names[i].c_str()), 10 + i);
        moves += t.arena != before;
    }
    EXPECT_LE(t.arena_used, t.arena_size);
    EXPECT_GT(moves, 0);
    EXPECT_STREQ(name_table_text_at(&t, 0), "ABC");
    EXPECT_STREQ(name_table_text_at(&t, 1), long_name.c_str());
    for (uint32_t i = 0; i < names.size(); ++i) {
        const char* text = name_table_text_at(&t, static_cast<int32_t>(i + 2));
        EXPECT_STREQ(text, names[i].c_str());
        // When the arena moves, stored text pointers must move with it; these bounds tie each one
        // to the current block.
        EXPECT_GE(text, t.arena);
        EXPECT_LT(text, t.arena + t.arena_used);
        EXPECT_EQ(name_table_find(&t, names[i].c_str(), length_of(names[i].c_str())), 10 + i);
    }
    expect_chains_consistent(t);
    name_table_free(&t);
}

TEST(NameTable, ArenaGrowthWithExactRoomLeft) {
    name_table t;
    name_table_init(&t, 4, 8);
    name_table_intern(&t, "ABC", 3, 1);  // uses 4 of 8
    name_table_intern(&t, "DEF", 3, 2);  // exactly 4 left: no growth
    EXPECT_EQ(t.arena_size, 8u);
    EXPECT_EQ(t.arena_used, 8u);
    name_table_intern(&t, "", 0, 3);  // 1 byte needed, none left: 16
    EXPECT_EQ(t.arena_size, 16u);
    EXPECT_STREQ(name_table_text_at(&t, 0), "ABC");
    EXPECT_STREQ(name_table_text_at(&t, 1), "DEF");
    EXPECT_STREQ(name_table_text_at(&t, 2), "");
    name_table_free(&t);
}

// A name taken from the table's own arena must survive the arena moving
// while it is copied.
TEST(NameTable, InterningAPartOfAStoredNameAcrossArenaGrowth) {
    name_table t;
    name_table_init(&t, 4, 8);
    name_table_intern(&t, "ABCDEF", 6, 1);  // 7 of 8 used
    // Points into the arena, so it must not be used after the next call, which may move the block;
    // the names are fetched again instead.
    const char* stored = name_table_text_at(&t, 0);
    name_table_intern(&t, stored + 1, 3, 2);  // "BCD", needs 4 bytes: grows
    EXPECT_STREQ(name_table_text_at(&t, 0), "ABCDEF");
    EXPECT_STREQ(name_table_text_at(&t, 1), "BCD");
    EXPECT_EQ(name_table_find(&t, "BCD", 3), 2u);
    name_table_free(&t);
}

// Free clears both pointers, so a second call has nothing to release, and it leaves the counters
// readable. A new init makes the table usable again without the old names.
TEST(NameTable, FreeKeepsCountersAndAllowsInitAgain) {
    name_table t;
    name_table_init(&t, 2, 16);
    name_table_intern(&t, "ADD", 3, 27);
    name_table_free(&t);
    EXPECT_EQ(t.entries, nullptr);
    EXPECT_EQ(t.arena, nullptr);
    EXPECT_EQ(t.entry_count, 1u);
    EXPECT_EQ(t.arena_used, 4u);
    name_table_free(&t);
    name_table_init(&t, 2, 0);
    EXPECT_EQ(name_table_find(&t, "ADD", 3), 0u);
    name_table_free(&t);
}

// Chain offsets are 32 bits wide. 0xFFFFFFFF / 24 + 1 is 178956971 entries, and times 24 that is
// 4294967304 bytes, 8 past 2^32. EXPECT_EXIT runs the call in a child process, so t here stays
// uninitialised and must not be freed.
TEST(NameTableDeathTest, CapacityBeyondChainOffsetsIsOutOfMemory) {
    name_table t;
    EXPECT_EXIT(name_table_init(&t, 0xFFFFFFFFu / 24u + 1u, 0), ::testing::ExitedWithCode(1),
                "^ERROR: Out of memory\n$");
}

#if !defined(_WIN32)
// Lowers the hard limit along with the soft one, so an unprivileged process cannot raise it again;
// call it only in the child of a death test.
void limit_address_space(rlim_t bytes) {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

void init_beyond_the_limit() {
    limit_address_space(rlim_t{256} << 20);
    name_table t;
    name_table_init(&t, 100000000u, 0);  // 2.4 GB of entries
}

// The limit comes after init, whose own block must succeed. Marking the table full makes the next
// new name double it to 40000000 entries: 960 MB, plus 2^26 bucket heads of 4 bytes, 268 MB. The
// buckets are still empty, so the lookup meets no unwritten entry.
void grow_beyond_the_limit() {
    name_table t;
    name_table_init(&t, 20000000u, 0);  // 480 MB of entries, left untouched
    t.entry_count = t.entry_capacity;   // pretend it is full
    t.entry_bytes = t.entry_count * 24u;
    limit_address_space(rlim_t{1024} << 20);  // the doubled block needs 1.2 GB
    name_table_intern(&t, "ONE_MORE", 8, 1);
}

TEST(NameTableDeathTest, RefusedAllocationIsOutOfMemory) {
    EXPECT_EXIT(init_beyond_the_limit(), ::testing::ExitedWithCode(1), "^ERROR: Out of memory\n$");
}

TEST(NameTableDeathTest, RefusedGrowthIsOutOfMemory) {
    EXPECT_EXIT(grow_beyond_the_limit(), ::testing::ExitedWithCode(1), "^ERROR: Out of memory\n$");
}
#endif

}  // namespace
