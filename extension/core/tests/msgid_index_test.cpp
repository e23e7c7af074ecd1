#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "find_message.h"
#include "msgid_index.h"
#include "text_table.h"

using namespace qz;

namespace {

// The engine's string hash is of this kind: strings that differ in their
// last byte hash to neighbouring values.
uint64_t times_33(const char* bytes, size_t length) {
    uint64_t hash = 5381;
    for (size_t i = 0; i < length; ++i) hash = hash * 33 + static_cast<unsigned char>(bytes[i]);
    return hash | uint64_t{1} << 63;
}

struct indexed_table {
    text_table strings;
    std::vector<std::string>& texts = strings.texts;
    std::vector<catalog_entry>& entries = strings.entries;
    msgid_index* index = nullptr;

    explicit indexed_table(std::vector<std::string> in_order, msgid_hasher hasher = msgid_hash)
        : strings(std::move(in_order)) {
        index = build_msgid_index(entries.data(), strings.block.data(), strings.count(), hasher);
    }
    ~indexed_table() { release_msgid_index(index); }
    indexed_table(const indexed_table&) = delete;
    indexed_table& operator=(const indexed_table&) = delete;

    int32_t searched(const std::string& key) const {
        return find_message(key.data(), static_cast<uint32_t>(key.size()),
                            static_cast<uint32_t>(entries.size()), entries.data(),
                            strings.block.data());
    }
    int32_t indexed(const std::string& key) const {
        return find_indexed_message(*index, index->hasher(key.data(), key.size()), key.data(),
                                    static_cast<uint32_t>(key.size()));
    }
};

std::vector<std::string> sorted_unique(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

TEST(MsgidIndex, AnswersAsTheBinarySearchOnSortedTables) {
    // Lengths around the hash's eight-byte words, NUL and high bytes, and
    // many strings that are prefixes of others.
    const char alphabet[] = {'\0', 'a', 'b', '\x7f', '\x80', '\xff'};
    std::mt19937 random(2468);
    auto random_text = [&] {
        std::string text(random() % 20, ' ');
        for (char& c : text) c = alphabet[random() % (text.size() < 6 ? 2 : sizeof alphabet)];
        return text;
    };
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> texts;
        for (size_t i = 1 + random() % 200; i > 0; --i) texts.push_back(random_text());
        indexed_table table(sorted_unique(texts));
        ASSERT_NE(table.index, nullptr) << "round " << round;

        std::vector<std::string> keys = table.texts;
        for (int i = 0; i < 50; ++i) keys.push_back(random_text());
        for (const std::string& key : keys) {
            int32_t expected = table.searched(key);
            ASSERT_EQ(table.indexed(key), expected)
                << "round " << round << ", key length " << key.size();
            if (std::find(table.texts.begin(), table.texts.end(), key) != table.texts.end()) {
                ASSERT_GE(expected, 0);
            }
        }
    }
}

TEST(MsgidIndex, FindsEveryMessageOfALargeCatalog) {
    std::vector<std::string> texts{""};
    for (int i = 1; i < 20000; ++i) texts.push_back("Message number " + std::to_string(i * 7919));
    indexed_table table(sorted_unique(texts));
    ASSERT_NE(table.index, nullptr);
    for (size_t i = 0; i < table.texts.size(); ++i) {
        ASSERT_EQ(table.indexed(table.texts[i]), static_cast<int32_t>(i)) << table.texts[i];
        ASSERT_EQ(table.indexed(table.texts[i] + "."), -1);
    }
    EXPECT_EQ(table.indexed("Message number"), -1);
}

TEST(MsgidIndex, NotBuiltWhereTheBinarySearchCouldAnswerDifferently) {
    const std::vector<std::vector<std::string>> tables = {
        {},                        // nothing to index
        {"b", "a"},                // out of order
        {"a", "a"},                // the same msgid twice
        {"ab", "a"},               // an extension before its prefix
        {"", "a", "b", "d", "c"},  // one pair out of order at the end
        {"\x80", "a"},             // high bytes sort after ASCII
    };
    for (const auto& texts : tables) {
        indexed_table table(texts);
        EXPECT_EQ(table.index, nullptr) << texts.size() << " entries";
    }
    indexed_table single({"only"});
    ASSERT_NE(single.index, nullptr);
    EXPECT_EQ(single.indexed("only"), 0);
    EXPECT_EQ(single.indexed("onl"), -1);
    EXPECT_EQ(single.indexed(""), -1);
}

// Keys that differ in their last characters only, as generated catalogs and
// numbered messages have them: every one is indexed and found after a few
// slots, not left to the binary search.
TEST(MsgidIndex, SequentialMsgidsSpreadOverTheSlots) {
    std::vector<std::vector<std::string>> catalogs(3);
    for (int i = 0; i < 20000; ++i) {
        char numbered[16];
        std::snprintf(numbered, sizeof numbered, "msg%06d", i);
        catalogs[0].push_back(numbered);
        catalogs[1].push_back(std::to_string(i));
        catalogs[2].push_back(std::string(40, 'x') + std::to_string(i));
    }
    for (auto& texts : catalogs) {
        for (msgid_hasher hasher : {msgid_hasher{msgid_hash}, msgid_hasher{times_33}}) {
            indexed_table table(sorted_unique(texts), hasher);
            ASSERT_NE(table.index, nullptr) << table.texts[0];
            // Linear probing two thirds full: about one slot past home on
            // average, a few dozen at the worst for random hashes.
            EXPECT_LT(table.index->longest_probe, 128u) << table.texts[0];
            uint64_t probes = 0;
            for (uint32_t slot = 0; slot < table.index->slot_count; ++slot) {
                if (table.index->tags[slot] == 0) continue;
                const std::string& text = table.texts[table.index->entries[slot]];
                uint32_t home =
                    home_slot(hasher(text.data(), text.size()), table.index->slot_count);
                probes += slot >= home ? slot - home : slot + table.index->slot_count - home;
            }
            EXPECT_LT(static_cast<double>(probes) / static_cast<double>(table.texts.size()), 1.5)
                << table.texts[0];
            for (size_t i = 0; i < table.texts.size(); i += 97) {
                ASSERT_EQ(table.indexed(table.texts[i]), static_cast<int32_t>(i));
            }
        }
    }
}

TEST(MsgidIndex, KeysOfOneHashAreToldApartByTheirBytes) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) texts.push_back("key " + std::to_string(i));
    indexed_table table(sorted_unique(texts), [](const char*, size_t) -> uint64_t { return 42; });
    ASSERT_NE(table.index, nullptr);
    for (size_t i = 0; i < table.texts.size(); ++i) {
        ASSERT_EQ(table.indexed(table.texts[i]), static_cast<int32_t>(i));
    }
    EXPECT_EQ(table.indexed("key 300"), -1);
    EXPECT_EQ(table.indexed("key"), -1);
}

// With one hash for every key, only the bytes tell keys apart: a key that
// differs from a msgid of its length in any one byte is not found, at every
// length from 0 to 20 bytes.
TEST(MsgidIndex, KeysDifferingInOneByteAtAnyPlaceAreNotFound) {
    std::vector<std::string> texts;
    for (size_t length = 0; length <= 20; ++length) texts.push_back(std::string(length, 'a'));
    indexed_table table(sorted_unique(texts), [](const char*, size_t) -> uint64_t { return 7; });
    ASSERT_NE(table.index, nullptr);
    for (size_t i = 0; i < table.texts.size(); ++i) {
        const std::string& text = table.texts[i];
        ASSERT_EQ(table.indexed(text), static_cast<int32_t>(i));
        for (size_t at = 0; at < text.size(); ++at) {
            for (char other : {'b', '\0', '\xe1'}) {
                std::string changed = text;
                changed[at] = other;
                EXPECT_EQ(table.indexed(changed), -1) << text.size() << " bytes, changed at " << at;
            }
        }
    }
}

// A run of taken slots that starts at any place of the table, the last
// slots included, where tags are compared one at a time and the run wraps
// around to the first slot: every key of the run is found, and a key of the
// same hash that is not there ends at the run's end.
uint64_t shared_hash;

TEST(MsgidIndex, RunsOfSlotsAreFollowedFromAnyHomeAndAcrossTheEnd) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) texts.push_back("key " + std::to_string(i));
    texts = sorted_unique(texts);
    const uint32_t slot_count = 40 + 40 / 2 + 1;
    for (uint32_t home : {0u, 5u, slot_count - 9, slot_count - 8, slot_count - 3, slot_count - 1}) {
        shared_hash = 0;
        while (home_slot(shared_hash, slot_count) != home) ++shared_hash;
        indexed_table table(texts, [](const char*, size_t) -> uint64_t { return shared_hash; });
        ASSERT_NE(table.index, nullptr);
        ASSERT_EQ(table.index->slot_count, slot_count);
        for (size_t i = 0; i < table.texts.size(); ++i) {
            ASSERT_EQ(table.indexed(table.texts[i]), static_cast<int32_t>(i)) << "home " << home;
        }
        EXPECT_EQ(table.indexed("key 40"), -1) << "home " << home;
    }
}

TEST(MsgidIndex, PluralEntriesAreFoundByTheirSingular) {
    indexed_table table(sorted_unique({"", "Open", std::string("file\0files", 10),
                                       std::string("dir\0dirs", 8), "dir\x01",
                                       "menu\x04"
                                       "File",
                                       std::string("menu\x04"
                                                   "item\0items",
                                                   15)}));
    ASSERT_NE(table.index, nullptr);
    auto singular = [&](const std::string& key) {
        return find_indexed_singular(*table.index, table.index->hasher(key.data(), key.size()),
                                     key.data(), static_cast<uint32_t>(key.size()));
    };
    auto position = [&](const std::string& text) {
        return static_cast<int32_t>(std::find(table.texts.begin(), table.texts.end(), text) -
                                    table.texts.begin());
    };
    EXPECT_EQ(singular("file"), position(std::string("file\0files", 10)));
    EXPECT_EQ(singular("dir"), position(std::string("dir\0dirs", 8)));
    EXPECT_EQ(singular("Open"), position("Open"));
    EXPECT_EQ(singular(""), position(""));
    EXPECT_EQ(singular("menu\x04"
                       "item"),
              position(std::string("menu\x04"
                                   "item\0items",
                                   15)));
    EXPECT_EQ(singular("fil"), -1);
    EXPECT_EQ(singular("files"), -1);
    EXPECT_EQ(singular("dir\x01"), position("dir\x01"));
    // Exact lookups never take a singular for the whole msgid.
    EXPECT_EQ(table.indexed("file"), -1);
    EXPECT_EQ(table.indexed(std::string("file\0files", 10)),
              position(std::string("file\0files", 10)));
    // The binary search answers alike.
    for (const std::string& key : {std::string("file"), std::string("dir"), std::string("Open"),
                                   std::string(""), std::string("fil"),
                                   std::string("menu\x04"
                                               "item")}) {
        EXPECT_EQ(find_singular(key.data(), static_cast<uint32_t>(key.size()),
                                static_cast<uint32_t>(table.entries.size()), table.entries.data(),
                                table.strings.block.data()),
                  singular(key))
            << key;
    }
}

// qzgettext's slot: an equal msgid first, else the alias of the first plural
// entry with that singular; under a hash that sends every key to one run of
// slots too, where only the order of insertion decides.
TEST(MsgidIndex, QzgettextTakesTheEqualMsgidElseTheSingularsAlias) {
    const std::vector<std::string> texts = sorted_unique(
        {"", "Open", "dir", std::string("dir\0dirs", 8), std::string("file\0files", 10),
         std::string("file\0filez", 10), std::string("menu\x04item\0items", 15)});
    auto position = [&](const std::string& text) {
        return static_cast<int32_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
    };
    struct key_case {
        std::string key;
        int32_t entry;  // -1: none
        bool alias;
    };
    const key_case cases[] = {
        {"file", position(std::string("file\0files", 10)), true},
        {std::string("file\0files", 10), position(std::string("file\0files", 10)), false},
        {std::string("file\0filez", 10), position(std::string("file\0filez", 10)), false},
        {"dir", position("dir"), false},
        {std::string("dir\0dirs", 8), position(std::string("dir\0dirs", 8)), false},
        {"menu\x04item", position(std::string("menu\x04item\0items", 15)), true},
        {"Open", position("Open"), false},
        {"", position(""), false},
        {"fil", -1, false},
        {"files", -1, false},
        {std::string("file\0", 5), -1, false},
        {std::string("dir\0", 4), -1, false},
        {"Open\x04", -1, false},
    };
    const msgid_hasher hashers[] = {msgid_hash, [](const char*, size_t) -> uint64_t { return 7; }};
    for (msgid_hasher hasher : hashers) {
        indexed_table table(texts, hasher);
        ASSERT_NE(table.index, nullptr);
        for (const key_case& c : cases) {
            int32_t slot =
                find_msgid_or_singular_slot(*table.index, hasher(c.key.data(), c.key.size()),
                                            c.key.data(), static_cast<uint32_t>(c.key.size()));
            if (c.entry < 0) {
                EXPECT_EQ(slot, -1) << c.key;
                continue;
            }
            ASSERT_GE(slot, 0) << c.key;
            EXPECT_EQ(static_cast<int32_t>(table.index->entries[slot]), c.entry) << c.key;
            EXPECT_EQ((table.index->slots[slot].length & alias_flag) != 0, c.alias) << c.key;
        }
    }
}

// The loader counts the msgids that hold a NUL while it reads them; told
// that count, the build lays the slots out exactly as when it counts them
// itself, and a count short of the truth gives no index rather than a table
// fuller than it was sized for.
TEST(MsgidIndex, ACountOfPluralEntriesGivenBuildsTheSameSlots) {
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text = "message " + std::to_string(i);
        texts.push_back(i % 7 == 0 ? text + std::string(1, '\0') + text + "s" : text);
    }
    text_table table(sorted_unique(texts));
    uint32_t plural_entries = 0;
    for (const std::string& text : table.texts) {
        if (text.find('\0') != std::string::npos) ++plural_entries;
    }
    const catalog_entry* entries = table.entries.data();
    const char* block = table.block.data();
    const uint32_t count = table.count();
    msgid_index* counted = build_msgid_index(entries, block, count, msgid_hash);
    msgid_index* told = build_msgid_index(entries, block, count, msgid_hash, plural_entries);
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(told, nullptr);
    ASSERT_EQ(told->slot_count, counted->slot_count);
    EXPECT_EQ(told->longest_probe, counted->longest_probe);
    for (uint32_t slot = 0; slot < told->slot_count; ++slot) {
        ASSERT_EQ(told->tags[slot], counted->tags[slot]) << slot;
        if (told->tags[slot] == 0) continue;
        EXPECT_EQ(told->entries[slot], counted->entries[slot]) << slot;
        EXPECT_EQ(std::memcmp(&told->slots[slot], &counted->slots[slot], sizeof(msgid_slot)), 0)
            << slot;
    }
    release_msgid_index(told);
    release_msgid_index(counted);
    EXPECT_EQ(build_msgid_index(entries, block, count, msgid_hash, plural_entries - 1), nullptr);
}

// A slot's length word carries the alias flag in its top bit, so a key of
// 2 GiB or more could look as long as an alias. Such a key is turned away
// before any slot is compared (the key below is shorter than it claims:
// reading it would read past its end).
TEST(MsgidIndex, KeysOfTwoGibibytesOrMoreAreNotTakenForAnAlias) {
    indexed_table table(sorted_unique({"", std::string("file\0files", 10)}));
    ASSERT_NE(table.index, nullptr);
    const char key[] = "file";
    EXPECT_EQ(find_indexed_slot(*table.index, table.index->hasher(key, 4), key, alias_flag | 4u),
              -1);
    EXPECT_EQ(find_msgid_or_singular_slot(*table.index, table.index->hasher(key, 4), key,
                                          alias_flag | 4u),
              -1);
}

}  // namespace
