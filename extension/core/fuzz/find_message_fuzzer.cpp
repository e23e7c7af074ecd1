// find_message over any table with any key, against a linear search.
//
// Input: a flags byte (bit 0: sort the table as catalogs are sorted; bit 1: index it by a
// hash under which keys of one length collide), a key
// length byte and the key, then entries, each a length byte and its bytes.
// Every string and the table itself get heap blocks of exactly their size
// (empty strings and an empty table get none), so a read one byte or one
// entry too far is caught by AddressSanitizer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

bool equals(const catalog_entry& entry, const char* key, uint32_t key_length) {
    return entry.length == key_length &&
           (key_length == 0 || std::memcmp(entry.bytes, key, key_length) == 0);
}

// The search's answer for one key: in range and equal, or -1 only when no
// entry of a sorted table equals the key (an unsorted table, which a
// malformed catalog can give, may hide a present key, never crash).
void check_search(const catalog_entry* table, uint32_t count, const msgid_index* index,
                  const char* key, uint32_t key_length, bool sorted) {
    int32_t found = find_message(key, key_length, count, table);
    // The index exists only for strictly ascending tables and answers alike.
    if (index != nullptr) {
        fuzz_check(
            find_indexed_message(*index, index->hasher(key, key_length), key, key_length) == found,
            "the index answers as the search");
    }
    if (found == -1) {
        if (!sorted) return;
        for (uint32_t i = 0; i < count; ++i) {
            fuzz_check(!equals(table[i], key, key_length), "a present key is found");
        }
        return;
    }
    fuzz_check(found >= 0 && static_cast<uint32_t>(found) < count, "result inside the table");
    fuzz_check(equals(table[found], key, key_length), "result equals the key");
}

// Whether the entry's msgid up to its first NUL is `singular`.
bool has_singular(const catalog_entry& entry, const char* singular, uint32_t length) {
    return entry.length >= length &&
           (length == 0 || std::memcmp(entry.bytes, singular, length) == 0) &&
           (entry.length == length || entry.bytes[length] == '\0');
}

// A singular lookup (the key up to its first NUL): an entry with that
// singular, or -1 only when a sorted table holds none; the index and the
// binary search agree.
void check_singular(const catalog_entry* table, uint32_t count, const msgid_index* index,
                    const char* key, uint32_t key_length, bool sorted) {
    const void* nul = key_length == 0 ? nullptr : std::memchr(key, '\0', key_length);
    uint32_t length =
        nul == nullptr ? key_length : static_cast<uint32_t>(static_cast<const char*>(nul) - key);
    int32_t found = find_singular(key, length, count, table);
    if (found != -1) {
        fuzz_check(found >= 0 && static_cast<uint32_t>(found) < count, "singular inside the table");
        fuzz_check(has_singular(table[found], key, length), "the entry has that singular");
    } else if (sorted) {
        for (uint32_t i = 0; i < count; ++i) {
            fuzz_check(!has_singular(table[i], key, length), "a present singular is found");
        }
    }
    if (index != nullptr) {
        int32_t indexed = find_indexed_singular(*index, index->hasher(key, length), key, length);
        fuzz_check((indexed == -1) == (found == -1),
                   "the index finds a singular when the search does");
        if (indexed != -1)
            fuzz_check(has_singular(table[indexed], key, length), "indexed singular matches");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decoded_input input = decode(data, size);
    const auto count = static_cast<uint32_t>(input.texts.size());
    catalog_entry* table = nullptr;
    if (count != 0) {
        table = static_cast<catalog_entry*>(std::malloc(sizeof(catalog_entry) * count));
        fuzz_check(table != nullptr, "heap for the table");
        for (uint32_t i = 0; i < count; ++i) {
            table[i] = catalog_entry{static_cast<uint32_t>(input.texts[i].size()),
                                     exact_copy(input.texts[i])};
        }
    }
    // Bit 1: an index keyed by a hash that makes most keys collide, as a
    // weak hash would.
    msgid_index* index =
        build_msgid_index(table, count, input.colliding ? colliding_hash : msgid_hash);
    bool ascending = std::adjacent_find(input.texts.begin(), input.texts.end(),
                                        [](const std::string& a, const std::string& b) {
                                            return !(a < b);
                                        }) == input.texts.end();
    fuzz_check((index != nullptr) == (ascending && count != 0),
               "exactly the strictly ascending tables are indexed");
    char* key = exact_copy(input.key);
    check_search(table, count, index, key, static_cast<uint32_t>(input.key.size()), input.sorted);
    check_singular(table, count, index, key, static_cast<uint32_t>(input.key.size()), input.sorted);
    // Each entry as a key: a sorted table must find it, any table must stay inside.
    for (uint32_t i = 0; i < count; ++i) {
        check_search(table, count, index, table[i].bytes, table[i].length, input.sorted);
        check_singular(table, count, index, table[i].bytes, table[i].length, input.sorted);
    }
    release_msgid_index(index);
    std::free(key);
    for (uint32_t i = 0; i < count; ++i) std::free(const_cast<char*>(table[i].bytes));
    std::free(table);
    return 0;
}
