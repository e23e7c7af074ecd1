#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "loaded_slot.h"
#include "mo_loader.h"
#include "mo_writer.h"
#include "temp_dir.h"

namespace {

const std::vector<mo_message> three_messages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Cancel", "Abbrechen"},
    {"Open", "Offnen"},
};

std::vector<std::string> msgids_of(const std::vector<mo_message>& messages) {
    std::vector<std::string> texts;
    for (const auto& m : messages) texts.push_back(m.msgid);
    return texts;
}

std::vector<std::string> msgstrs_of(const std::vector<mo_message>& messages) {
    std::vector<std::string> texts;
    for (const auto& m : messages) texts.push_back(m.msgstr);
    return texts;
}

struct path_case {
    const char* directory;
    const char* language;
    const char* domain;
    const char* expected_path;
};

TEST(LoadCatalog, MissingFileNamesTheConvertedPath) {
    const path_case cases[] = {
        {"qz-no-such-locale/", "zh", "ui", "qz-no-such-locale\\zh\\LC_MESSAGES\\ui.mo"},
        {"C:\\app\\locale", "zh", "ui", "C:\\app\\locale\\zh\\LC_MESSAGES\\ui.mo"},
        {"C:/app/locale/", "zh", "ui", "C:\\app\\locale\\zh\\LC_MESSAGES\\ui.mo"},
        {"C:/app/locale", "zh", "ui", "C:\\app\\locale\\zh\\LC_MESSAGES\\ui.mo"},
        {"qz-no-such//", "zh", "ui", "qz-no-such\\\\zh\\LC_MESSAGES\\ui.mo"},
        {"qz-no-such", "pt/BR", "a/b", "qz-no-such\\pt\\BR\\LC_MESSAGES\\a\\b.mo"},
        {"qz-no-such", "", "", "qz-no-such\\\\LC_MESSAGES\\.mo"},
        {"", "qz-no-such", "ui", "\\qz-no-such\\LC_MESSAGES\\ui.mo"},
        {"/", "qz-no-such", "ui", "\\qz-no-such\\LC_MESSAGES\\ui.mo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        loaded_slot slot;
        EXPECT_EQ(slot.load(c.directory, c.domain, c.language, 1), load_cannot_open);
        EXPECT_EQ(std::string(slot.detail), std::string("Filename: ") + c.expected_path);
        EXPECT_EQ(slot.catalogs[0], nullptr);
        EXPECT_EQ(slot.catalogs[1], nullptr);
        EXPECT_EQ(slot.message_count, 0u);
    }
}

TEST(LoadCatalog, LongFilenameDetailIsCutTo255Characters) {
    std::string directory(300, 'd');
    loaded_slot slot;
    std::memset(slot.detail, 'x', sizeof slot.detail);
    EXPECT_EQ(slot.load(directory, "ui", "zh", 1), load_cannot_open);
    EXPECT_EQ(std::strlen(slot.detail), 255u);
    EXPECT_EQ(std::string(slot.detail), "Filename: " + directory.substr(0, 245));
}

TEST(LoadCatalog, ReadsBothTablesOfTheFirstFile) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    for (const std::string& root : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(root);
        loaded_slot slot;
        slot.message_count = 99;
        std::memset(slot.detail, 'x', sizeof slot.detail);
        ASSERT_EQ(slot.load(root, "ui", "de", 1), load_ok);
        EXPECT_EQ(slot.message_count, 3u);
        ASSERT_NE(slot.catalogs[0], nullptr);
        ASSERT_NE(slot.catalogs[1], nullptr);
        EXPECT_EQ(table_texts(slot.catalogs[0], 3), msgids_of(three_messages));
        EXPECT_EQ(table_texts(slot.catalogs[1], 3), msgstrs_of(three_messages));
        // The header entry: empty msgid, translation read in full.
        EXPECT_EQ(slot.catalogs[0][0].length, 0u);
        EXPECT_EQ(slot.detail[0], 'x') << "detail is left alone on success";
    }
}

TEST(LoadCatalog, KeepsEveryByteOfUnusualStrings) {
    std::vector<mo_message> messages = sorted_messages({
        {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
        {"empty translation", ""},
        {"\xe4\xb8\xad\xe6\x96\x87", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},
        {"\x80\xff", std::string("\0", 1)},
        {"a", "b"},
    });
    temp_dir dir;
    dir.write_catalog("zh", "ui", write_mo(messages));
    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "zh", 1), load_ok);
    ASSERT_EQ(slot.message_count, messages.size());
    EXPECT_EQ(table_texts(slot.catalogs[0], slot.message_count), msgids_of(messages));
    EXPECT_EQ(table_texts(slot.catalogs[1], slot.message_count), msgstrs_of(messages));
}

TEST(LoadCatalog, SecondLanguageReadsOnlyItsTranslations) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    // Same count, but its msgid table lies outside the file: it must not be
    // read at all, and the slot's msgids must stay those of the first file.
    std::vector<mo_message> french = {{"x", "en-tete"}, {"y", "Annuler"}, {"z", "Ouvrir"}};
    mo_bytes bytes = write_mo(french);
    put_le32(bytes, 12, 0xfffffff0u);
    dir.write_catalog("fr", "ui", bytes);

    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok);
    catalog_entry* msgids = slot.catalogs[0];
    ASSERT_EQ(slot.load(dir.path(), "ui", "fr", 2), load_ok) << slot.detail;
    EXPECT_EQ(slot.catalogs[0], msgids);
    EXPECT_EQ(table_texts(slot.catalogs[0], 3), msgids_of(three_messages));
    EXPECT_EQ(table_texts(slot.catalogs[2], 3), msgstrs_of(french));
    EXPECT_EQ(table_texts(slot.catalogs[1], 3), msgstrs_of(three_messages));
}

TEST(LoadCatalog, EmptyCatalogIsAcceptedAndItsMsgidTableCounts) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo({}));
    dir.write_catalog("fr", "ui", write_mo({}));
    dir.write_catalog("it", "ui", write_mo(three_messages));

    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok);
    EXPECT_EQ(slot.message_count, 0u);
    ASSERT_NE(slot.catalogs[0], nullptr) << "an empty msgid table is still a table";
    ASSERT_NE(slot.catalogs[1], nullptr);
    catalog_entry* msgids = slot.catalogs[0];

    ASSERT_EQ(slot.load(dir.path(), "ui", "fr", 2), load_ok);
    EXPECT_EQ(slot.catalogs[0], msgids);

    EXPECT_EQ(slot.load(dir.path(), "ui", "it", 3), load_malformed);
    EXPECT_STREQ(slot.detail, "Strings: 3, domain has 0");
    EXPECT_EQ(slot.catalogs[3], nullptr);
    EXPECT_EQ(slot.message_count, 0u);
}

struct magic_case {
    uint32_t word;
    bool big_endian_file;
    const char* detail;
};

TEST(LoadCatalog, WrongMagicNumberIsReportedAsRead) {
    const magic_case cases[] = {
        {0, true, "Magic Number: de120495"},
        {0x12, false, "Magic Number: 12"},
        {0, false, "Magic Number: 0"},
        {0xffffffffu, false, "Magic Number: ffffffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        mo_bytes bytes = write_mo(three_messages, c.big_endian_file);
        if (!c.big_endian_file) put_le32(bytes, 0, c.word);
        temp_dir dir;
        dir.write_catalog("de", "ui", bytes);
        loaded_slot slot;
        slot.message_count = 7;
        EXPECT_EQ(slot.load(dir.path(), "ui", "de", 1), load_bad_magic);
        EXPECT_STREQ(slot.detail, c.detail);
        EXPECT_EQ(slot.catalogs[0], nullptr);
        EXPECT_EQ(slot.catalogs[1], nullptr);
        EXPECT_EQ(slot.message_count, 7u);
    }
}

// Damage applied to a well-formed three-message catalog (layout of
// write_mo: msgids at 28, translations at 52, strings from 76).
struct damage_case {
    const char* name;
    void (*damage)(mo_bytes&);
    std::string (*detail)(const mo_bytes&);
};

std::string fixed(const char* text) { return text; }

const damage_case damage_cases[] = {
    {"empty file", [](mo_bytes& b) { b.clear(); }, [](const mo_bytes&) { return fixed("Header: 0 bytes"); }},
    {"short header", [](mo_bytes& b) { b.resize(20); }, [](const mo_bytes&) { return fixed("Header: 20 bytes"); }},
    {"one byte short", [](mo_bytes& b) { b.resize(27); }, [](const mo_bytes&) { return fixed("Header: 27 bytes"); }},
    {"huge count", [](mo_bytes& b) { put_le32(b, 8, 4000000); },
     [](const mo_bytes& b) { return "Strings: count 4000000 too large for " + std::to_string(b.size()) + " bytes"; }},
    {"largest count", [](mo_bytes& b) { put_le32(b, 8, 0xffffffffu); },
     [](const mo_bytes& b) { return "Strings: count 4294967295 too large for " + std::to_string(b.size()) + " bytes"; }},
    {"msgid table past the end", [](mo_bytes& b) { put_le32(b, 12, static_cast<uint32_t>(b.size() - 20)); },
     [](const mo_bytes&) { return fixed("Msgid table: outside the file"); }},
    {"msgid table offset wraps", [](mo_bytes& b) { put_le32(b, 12, 0xfffffff8u); },
     [](const mo_bytes&) { return fixed("Msgid table: outside the file"); }},
    {"translation table past the end", [](mo_bytes& b) { put_le32(b, 16, static_cast<uint32_t>(b.size())); },
     [](const mo_bytes&) { return fixed("Translation table: outside the file"); }},
    {"msgid string past the end", [](mo_bytes& b) { put_le32(b, mo_descriptor_offset(3, 1, false) + 4, static_cast<uint32_t>(b.size() - 2)); },
     [](const mo_bytes&) { return fixed("Msgid 1: outside the file"); }},
    {"msgid length wraps", [](mo_bytes& b) {
         put_le32(b, mo_descriptor_offset(3, 2, false), 0xffffffffu);
         put_le32(b, mo_descriptor_offset(3, 2, false) + 4, 0x10);
     },
     [](const mo_bytes&) { return fixed("Msgid 2: outside the file"); }},
    {"translation string one byte too long", [](mo_bytes& b) {
         size_t d = mo_descriptor_offset(3, 2, true);
         put_le32(b, d, static_cast<uint32_t>(b.size() - get_le32(b, d + 4) + 1));
     },
     [](const mo_bytes&) { return fixed("Translation 2: outside the file"); }},
    {"truncated inside the strings", [](mo_bytes& b) { b.resize(b.size() - 5); },
     [](const mo_bytes&) { return fixed("Translation 2: outside the file"); }},
    {"truncated inside the descriptors", [](mo_bytes& b) { b.resize(40); },
     [](const mo_bytes&) { return fixed("Msgid table: outside the file"); }},
};

TEST(LoadCatalog, MalformedFilesAreRefusedWithoutChangingTheSlot) {
    for (const auto& c : damage_cases) {
        SCOPED_TRACE(c.name);
        mo_bytes bytes = write_mo(three_messages);
        c.damage(bytes);
        temp_dir dir;
        dir.write_catalog("de", "ui", bytes);
        loaded_slot slot;
        slot.message_count = 5;
        EXPECT_EQ(slot.load(dir.path(), "ui", "de", 1), load_malformed);
        EXPECT_EQ(std::string(slot.detail), c.detail(bytes));
        EXPECT_EQ(slot.catalogs[0], nullptr);
        EXPECT_EQ(slot.catalogs[1], nullptr);
        EXPECT_EQ(slot.message_count, 5u);
    }
}

TEST(LoadCatalog, MalformedSecondLanguageLeavesTheSlotAsItWas) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    mo_bytes four = write_mo(sorted_messages({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
    dir.write_catalog("fr", "ui", four);
    mo_bytes broken = write_mo(three_messages);
    put_le32(broken, mo_descriptor_offset(3, 0, true) + 4, 0xffffff00u);
    dir.write_catalog("it", "ui", broken);

    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok);
    catalog_entry* msgids = slot.catalogs[0];

    EXPECT_EQ(slot.load(dir.path(), "ui", "fr", 2), load_malformed);
    EXPECT_STREQ(slot.detail, "Strings: 4, domain has 3");
    EXPECT_EQ(slot.load(dir.path(), "ui", "it", 2), load_malformed);
    EXPECT_STREQ(slot.detail, "Translation 0: outside the file");

    EXPECT_EQ(slot.catalogs[0], msgids);
    EXPECT_EQ(slot.catalogs[2], nullptr);
    EXPECT_EQ(slot.message_count, 3u);
}

TEST(LoadCatalog, StringEndingAtTheLastByteIsInside) {
    mo_bytes bytes = write_mo(three_messages);
    bytes.pop_back();  // the last translation's NUL, which is never read
    temp_dir dir;
    dir.write_catalog("de", "ui", bytes);
    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok) << slot.detail;
    EXPECT_EQ(entry_text(slot.catalogs[1][2]), "Offnen");
}

TEST(LoadCatalog, OverlappingStringsCostNoMoreThanTheFile) {
    // 200 translations that all name one 4000-byte string: copying each
    // would take 800000 bytes for a file of a few kilobytes.
    std::vector<mo_message> messages;
    for (int i = 0; i < 200; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "%03d", i);
        messages.push_back({id, i == 0 ? std::string(4000, 't') : "x"});
    }
    mo_bytes bytes = write_mo(messages);
    uint32_t shared_offset = get_le32(bytes, mo_descriptor_offset(200, 0, true) + 4);
    for (size_t i = 1; i < 200; ++i) {
        put_le32(bytes, mo_descriptor_offset(200, i, true), 4000);
        put_le32(bytes, mo_descriptor_offset(200, i, true) + 4, shared_offset);
    }
    temp_dir dir;
    dir.write_catalog("de", "ui", bytes);
    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok);

    const catalog_entry* table = slot.catalogs[1];
    const char* low = table[0].bytes;
    const char* high = table[0].bytes + table[0].length;
    for (uint32_t i = 0; i < 200; ++i) {
        ASSERT_EQ(entry_text(table[i]), std::string(4000, 't'));
        low = std::min(low, table[i].bytes);
        high = std::max(high, table[i].bytes + table[i].length);
    }
    EXPECT_LE(static_cast<size_t>(high - low), bytes.size());
}

TEST(LoadCatalog, PackedStringsTakeTheirOwnLengthsOnly) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    loaded_slot slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok);
    for (int table = 0; table < 2; ++table) {
        const catalog_entry* entries = slot.catalogs[table];
        size_t total = 0;
        const char* low = nullptr;
        const char* high = nullptr;
        for (uint32_t i = 0; i < 3; ++i) {
            if (entries[i].length == 0) continue;
            total += entries[i].length;
            if (low == nullptr || entries[i].bytes < low) low = entries[i].bytes;
            if (high == nullptr || entries[i].bytes + entries[i].length > high) {
                high = entries[i].bytes + entries[i].length;
            }
        }
        EXPECT_EQ(static_cast<size_t>(high - low), total) << "table " << table;
    }
}

// A catalog whose strings lie in the file in the order given by `placement`
// (indices into the msgids, then the translations: i < n is msgid i, n + i
// translation i), each followed by a NUL and `gap` bytes of filler.
mo_bytes with_strings_placed(const std::vector<mo_message>& messages,
                             const std::vector<size_t>& placement, size_t gap) {
    const size_t n = messages.size();
    mo_bytes bytes = write_mo(messages);
    bytes.resize(mo_descriptor_offset(n, 0, true) + 8 * n);
    for (size_t which : placement) {
        const std::string& text = which < n ? messages[which].msgid : messages[which - n].msgstr;
        size_t descriptor = which < n ? mo_descriptor_offset(n, which, false)
                                      : mo_descriptor_offset(n, which - n, true);
        put_le32(bytes, descriptor, static_cast<uint32_t>(text.size()));
        put_le32(bytes, descriptor + 4, static_cast<uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), 1 + gap, '\0');
    }
    return bytes;
}

// Each table's block holds exactly its strings, one after another.
void expect_packed(const catalog_entry* table, uint32_t count) {
    size_t total = 0;
    const char* low = nullptr;
    const char* high = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].length == 0) continue;
        total += table[i].length;
        if (low == nullptr || table[i].bytes < low) low = table[i].bytes;
        if (high == nullptr || table[i].bytes + table[i].length > high) {
            high = table[i].bytes + table[i].length;
        }
    }
    EXPECT_EQ(static_cast<size_t>(high - low), total);
}

TEST(LoadCatalog, StringsInAnyPlaceOfTheFileAreReadAndPacked) {
    const std::vector<mo_message> messages = {
        {"", "header"}, {"Cancel", "Abbrechen und schliessen"}, {"Open", "Offnen"}, {"Save", ""}};
    struct layout {
        const char* name;
        std::vector<size_t> placement;
        size_t gap;
    };
    const layout layouts[] = {
        {"msgids, then translations", {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {"the same, aligned to 8 bytes", {0, 1, 2, 3, 4, 5, 6, 7}, 7},
        {"translations first", {4, 5, 6, 7, 0, 1, 2, 3}, 0},
        {"each msgid beside its translation", {0, 4, 1, 5, 2, 6, 3, 7}, 0},
        {"in reverse", {7, 6, 5, 4, 3, 2, 1, 0}, 0},
        {"far apart", {0, 1, 4, 5, 2, 3, 6, 7}, 4000},
    };
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.name);
        temp_dir dir;
        dir.write_catalog("de", "ui", with_strings_placed(messages, l.placement, l.gap));
        loaded_slot slot;
        ASSERT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok) << slot.detail;
        EXPECT_EQ(table_texts(slot.catalogs[0], 4), msgids_of(messages));
        EXPECT_EQ(table_texts(slot.catalogs[1], 4), msgstrs_of(messages));
        expect_packed(slot.catalogs[0], 4);
        expect_packed(slot.catalogs[1], 4);
    }
}

TEST(LoadCatalog, IndexZeroWouldReplaceTheMsgidsAndIsRefused) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    loaded_slot slot;
    EXPECT_EQ(slot.load(dir.path(), "ui", "de", 0), load_malformed);
    EXPECT_STREQ(slot.detail, "Language index: 0");
    EXPECT_EQ(slot.catalogs[0], nullptr);
}

TEST(LoadCatalog, FileOverFourGibibytesIsRefusedUnread) {
    temp_dir dir;
    std::string file = dir.write_catalog("de", "ui", write_mo(three_messages));
    std::error_code error;
    std::filesystem::resize_file(file, (uint64_t{1} << 32) + 1, error);
    if (error) GTEST_SKIP() << "cannot make a sparse 4 GiB file here: " << error.message();
    loaded_slot slot;
    EXPECT_EQ(slot.load(dir.path(), "ui", "de", 1), load_malformed);
    EXPECT_STREQ(slot.detail, "Size: 4294967297 bytes, too large");
    EXPECT_EQ(slot.catalogs[0], nullptr);
}

TEST(LoadCatalog, DirectoryInPlaceOfTheFileIsNotACatalog) {
    temp_dir dir;
    std::filesystem::create_directories(dir.catalog_path("de", "ui"));
    loaded_slot slot;
    int result = slot.load(dir.path(), "ui", "de", 1);
    EXPECT_TRUE(result == load_cannot_open || result == load_malformed) << result;
    EXPECT_EQ(slot.catalogs[0], nullptr);
    EXPECT_EQ(slot.catalogs[1], nullptr);
}

}  // namespace
