#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "find_message.h"
#include "text_table.h"

using namespace qz;

namespace {

// A msgid table over strings owned by the test, with one guard entry on each
// side that equals the key being searched: a search that strays outside the
// table finds a guard and returns an index out of range.
struct guarded_table {
    std::vector<std::string> texts;

    explicit guarded_table(std::vector<std::string> sorted) : texts(std::move(sorted)) {}

    int32_t find(const std::string& key) {
        text_table table;
        table.add(key);
        for (const std::string& text : texts) table.add(text);
        table.add(key);
        return find_message(key.data(), static_cast<uint32_t>(key.size()),
                            static_cast<uint32_t>(texts.size()), table.entries.data() + 1,
                            table.block.data());
    }
};

int32_t linear_find(const std::vector<std::string>& texts, const std::string& key) {
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == key) return static_cast<int32_t>(i);
    }
    return -1;
}

std::string bytes(const char* text, size_t length) { return std::string(text, length); }

TEST(FindMessage, ExactMatchesOnlyOverSmallTable) {
    guarded_table table({"", "a", "b", "c"});
    EXPECT_EQ(table.find(""), 0);
    EXPECT_EQ(table.find("a"), 1);
    EXPECT_EQ(table.find("b"), 2);
    EXPECT_EQ(table.find("c"), 3);
    EXPECT_EQ(table.find("bb"), -1);
    EXPECT_EQ(table.find("0"), -1);
    EXPECT_EQ(table.find("d"), -1);
    EXPECT_EQ(table.find(bytes("a\0", 2)), -1);
}

TEST(FindMessage, EmptyTableIsNeverRead) {
    EXPECT_EQ(find_message("a", 1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(find_message("", 0, 0, nullptr, nullptr), -1);
}

TEST(FindMessage, OneEntryTableFindsOnlyThatEntry) {
    guarded_table table({"Open"});
    EXPECT_EQ(table.find("Open"), 0);
    for (const char* other : {"", "O", "Ope", "Open ", "Opem", "Opeo", "open"}) {
        EXPECT_EQ(table.find(other), -1) << other;
    }
}

TEST(FindMessage, NulBytesAndHighBytesCompareAsUnsigned) {
    guarded_table table(
        {"file", bytes("file\0files", 10), "zebra", "\x80", "\xe4\xb8\xad", "\xff"});
    EXPECT_EQ(table.find(bytes("file\0files", 10)), 1);
    EXPECT_EQ(table.find("file"), 0);
    EXPECT_EQ(table.find(bytes("file\0", 5)), -1);
    EXPECT_EQ(table.find("\x80"), 3);
    EXPECT_EQ(table.find("\xe4\xb8\xad"), 4);
    EXPECT_EQ(table.find("\xff"), 5);
    EXPECT_EQ(table.find("\x7f"), -1);
}

// `rounds` random tables (sorted, distinct, `random_size()` texts drawn by
// `random_text()`), each searched for all of its texts and 20 random keys:
// the same answer as a linear search.
template <typename Size, typename Text>
void expect_agreement_with_linear_search(int rounds, Size random_size, Text random_text) {
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::string> texts;
        for (size_t i = random_size(round); i > 0; --i) texts.push_back(random_text());
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        guarded_table table(texts);

        std::vector<std::string> keys = texts;
        for (int i = 0; i < 20; ++i) keys.push_back(random_text());
        for (const std::string& key : keys) {
            ASSERT_EQ(table.find(key), linear_find(texts, key))
                << "round " << round << ", table size " << texts.size() << ", key length "
                << key.size();
        }
    }
}

TEST(FindMessage, AgreesWithLinearSearchOnRandomTables) {
    // A small alphabet with NUL and high bytes and short strings, so that
    // tables are full of prefixes and near misses.
    const char alphabet[] = {'\0', 'a', 'b', '\x7f', '\x80', '\xff'};
    std::mt19937 random(12345);
    auto random_text = [&] {
        std::string text(random() % 5, ' ');
        for (char& c : text) c = alphabet[random() % sizeof alphabet];
        return text;
    };
    expect_agreement_with_linear_search(
        3000, [&](int round) -> size_t { return round < 300 ? round % 4 : random() % 70; },
        random_text);
}

TEST(FindMessage, AgreesWithLinearSearchOnLongStringsWithSharedStems) {
    // Stems of seven to nine bytes, NUL and high bytes among them, then short
    // tails: comparisons that the first eight bytes cannot settle, and
    // strings that end just before, at or just after the eighth byte.
    const std::string stems[] = {"",
                                 std::string("Cancel\0", 7),
                                 "Cancel a",
                                 "Cancel ab",
                                 "Cancel \xff",
                                 std::string("\x80\x80\x80\x80\0\0\0\0", 8),
                                 "\x80\x80\x80\x80\x80\x80\x80\x80\x80"};
    const char alphabet[] = {'\0', 'a', 'b', '\x7f', '\x80', '\xff'};
    std::mt19937 random(6789);
    auto random_text = [&] {
        std::string text = stems[random() % (sizeof stems / sizeof stems[0])];
        size_t tail = random() % 10;
        for (size_t i = 0; i < tail; ++i) text += alphabet[random() % sizeof alphabet];
        return text;
    };
    expect_agreement_with_linear_search(
        2000, [&](int) -> size_t { return random() % 90; }, random_text);
}

}  // namespace
