// find_message over any table with any key, against a linear search.
//
// Input: a flags byte (bit 0: sort the table as catalogs are sorted; bit 1: index it by a
// hash under which keys of one length collide), a key
// length byte and the key, then entries, each a length byte and its bytes.
// The key and the table get heap blocks of exactly their size (an empty
// table gets none); the strings lie in one block, each at a multiple of 8
// and followed by bytes AddressSanitizer is told are not to be read, so a
// read one byte or one entry too far is caught.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "find_message.h"
#include "msgid_index.h"
#include "fuzz_check.h"

using namespace qz;

namespace {

constexpr size_t most_entries = 4096;

// Every key of one length collides.
uint64_t colliding_hash(const char*, size_t length) { return length; }

struct decoded_input {
    bool sorted = false;
    bool colliding = false;
    std::string key;
    std::vector<std::string> texts;
};

decoded_input decode(const uint8_t* data, size_t size) {
    decoded_input input;
    size_t at = 0;
    auto take = [&](size_t wanted) {
        size_t n = std::min(wanted, size - at);
        std::string text(reinterpret_cast<const char*>(data) + at, n);
        at += n;
        return text;
    };
    if (at < size) {
        input.sorted = (data[at] & 1) != 0;
        input.colliding = (data[at] & 2) != 0;
        ++at;
    }
    if (at < size) input.key = take(data[at++]);
    while (at < size && input.texts.size() < most_entries) input.texts.push_back(take(data[at++]));
    // std::string orders by unsigned bytes with a prefix first: the catalog order.
    if (input.sorted) std::sort(input.texts.begin(), input.texts.end());
    return input;
}

char* exact_copy(const std::string& text) {
    if (text.empty()) return nullptr;
    char* copy = static_cast<char*>(std::malloc(text.size()));
    fuzz_check(copy != nullptr, "heap for a copy");
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

// The strings of a table, each at a multiple of 8 in one block, the bytes
// from its end to the next string's place (at least 8) poisoned.
struct poisoned_block {
    char* bytes = nullptr;
    size_t size = 0;

    explicit poisoned_block(const std::vector<std::string>& texts, catalog_entry* table) {
        for (const std::string& text : texts) size += (text.size() + 8 + 7) / 8 * 8;
        if (size == 0) return;
        bytes = static_cast<char*>(std::malloc(size));
        fuzz_check(bytes != nullptr, "heap for the strings");
        size_t at = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            size_t room = (texts[i].size() + 8 + 7) / 8 * 8;
            std::memcpy(bytes + at, texts[i].data(), texts[i].size());
            ASAN_POISON_MEMORY_REGION(bytes + at + texts[i].size(), room - texts[i].size());
            table[i] =
                catalog_entry{static_cast<uint32_t>(texts[i].size()), static_cast<uint32_t>(at)};
            at += room;
        }
    }
    ~poisoned_block() {
        ASAN_UNPOISON_MEMORY_REGION(bytes, size);
        std::free(bytes);
    }
    poisoned_block(const poisoned_block&) = delete;
    poisoned_block& operator=(const poisoned_block&) = delete;
};

// The table under test: its entries and the block they count from.
struct fuzzed_table {
    const catalog_entry* entries;
    const char* block;
    uint32_t count;

    const char* bytes_of(uint32_t i) const { return block + entries[i].offset; }
};

bool equals(const fuzzed_table& table, uint32_t i, const char* key, uint32_t key_length) {
    return table.entries[i].length == key_length &&
           (key_length == 0 || std::memcmp(table.bytes_of(i), key, key_length) == 0);
}

// The search's answer for one key: in range and equal, or -1 only when no
// entry of a sorted table equals the key (an unsorted table, which a
// malformed catalog can give, may hide a present key, never crash).
void check_search(const fuzzed_table& table, const msgid_index* index, const char* key,
                  uint32_t key_length, bool sorted) {
    const uint32_t count = table.count;
    int32_t found = find_message(key, key_length, count, table.entries, table.block);
    // The index exists only for strictly ascending tables and answers alike.
    if (index != nullptr) {
        fuzz_check(
            find_indexed_message(*index, index->hasher(key, key_length), key, key_length) == found,
            "the index answers as the search");
    }
    if (found == -1) {
        if (!sorted) return;
        for (uint32_t i = 0; i < count; ++i) {
            fuzz_check(!equals(table, i, key, key_length), "a present key is found");
        }
        return;
    }
    fuzz_check(found >= 0 && static_cast<uint32_t>(found) < count, "result inside the table");
    fuzz_check(equals(table, static_cast<uint32_t>(found), key, key_length),
               "result equals the key");
}

// Whether the entry's msgid up to its first NUL is `singular`.
bool has_singular(const fuzzed_table& table, int32_t i, const char* singular, uint32_t length) {
    const catalog_entry& entry = table.entries[i];
    const char* bytes = table.bytes_of(static_cast<uint32_t>(i));
    return entry.length >= length && (length == 0 || std::memcmp(bytes, singular, length) == 0) &&
           (entry.length == length || bytes[length] == '\0');
}

// A singular lookup (the key up to its first NUL): an entry with that
// singular, or -1 only when a sorted table holds none; the index and the
// binary search agree.
void check_singular(const fuzzed_table& table, const msgid_index* index, const char* key,
                    uint32_t key_length, bool sorted) {
    const uint32_t count = table.count;
    const void* nul = key_length == 0 ? nullptr : std::memchr(key, '\0', key_length);
    uint32_t length =
        nul == nullptr ? key_length : static_cast<uint32_t>(static_cast<const char*>(nul) - key);
    int32_t found = find_singular(key, length, count, table.entries, table.block);
    if (found != -1) {
        fuzz_check(found >= 0 && static_cast<uint32_t>(found) < count, "singular inside the table");
        fuzz_check(has_singular(table, found, key, length), "the entry has that singular");
    } else if (sorted) {
        for (uint32_t i = 0; i < count; ++i) {
            fuzz_check(!has_singular(table, static_cast<int32_t>(i), key, length),
                       "a present singular is found");
        }
    }
    if (index != nullptr) {
        int32_t indexed = find_indexed_singular(*index, index->hasher(key, length), key, length);
        fuzz_check((indexed == -1) == (found == -1),
                   "the index finds a singular when the search does");
        if (indexed != -1)
            fuzz_check(has_singular(table, indexed, key, length), "indexed singular matches");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decoded_input input = decode(data, size);
    const auto count = static_cast<uint32_t>(input.texts.size());
    catalog_entry* entries = nullptr;
    if (count != 0) {
        entries = static_cast<catalog_entry*>(std::malloc(sizeof(catalog_entry) * count));
        fuzz_check(entries != nullptr, "heap for the table");
    }
    poisoned_block strings(input.texts, entries);
    const fuzzed_table table{entries, strings.bytes, count};
    // Bit 1: an index keyed by a hash that makes most keys collide, as a
    // weak hash would.
    msgid_index* index = build_msgid_index(entries, strings.bytes, count,
                                           input.colliding ? colliding_hash : msgid_hash);
    bool ascending = std::adjacent_find(input.texts.begin(), input.texts.end(),
                                        [](const std::string& a, const std::string& b) {
                                            return !(a < b);
                                        }) == input.texts.end();
    fuzz_check((index != nullptr) == (ascending && count != 0),
               "exactly the strictly ascending tables are indexed");
    char* key = exact_copy(input.key);
    check_search(table, index, key, static_cast<uint32_t>(input.key.size()), input.sorted);
    check_singular(table, index, key, static_cast<uint32_t>(input.key.size()), input.sorted);
    // Each entry as a key: a sorted table must find it, any table must stay inside.
    for (uint32_t i = 0; i < count; ++i) {
        check_search(table, index, table.bytes_of(i), entries[i].length, input.sorted);
        check_singular(table, index, table.bytes_of(i), entries[i].length, input.sorted);
    }
    release_msgid_index(index);
    std::free(key);
    std::free(entries);
    return 0;
}
