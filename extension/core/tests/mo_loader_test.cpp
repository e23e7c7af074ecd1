/*
 * Checks how a .mo catalog is read from disk into a msgid table and a translation table. Most
 * tests build a catalog in memory, often change some of its bytes, write it to a temporary
 * directory and load it, then compare the result code, the detail text and the tables with what
 * the messages say. The byte edits rely on the layout write_mo gives a file and find their place
 * through mo_descriptor_offset. A refused load is expected to fill in the detail and leave the
 * tables null. Where translations get headers, record_header both writes them during the load and
 * computes the expected ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "loaded_file.h"
#include "mo_loader.h"
#include "mo_writer.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// The order matters to the tests that edit bytes: index 1 is "Cancel", index 2 is "Open", and
// "Offnen" is the last string in the file.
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
    // Written with backslashes; platform_separators turns it into the form the running platform
    // uses.
    const char* expected_path;
};

// The path is written as the platform writes it: as below on Windows, with
// '/' for every separator elsewhere.
TEST(LoadCatalog, MissingFileNamesTheConvertedPath) {
    // A separator is added after the directory unless it already ends in one, so "C:/app/locale"
    // and "C:/app/locale/" give the same path, while a second trailing slash is kept. An empty
    // language leaves two separators side by side, and an empty directory gives the same path as
    // "/".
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
        loaded_file file;
        // load takes the domain before the language, the reverse of the order in path_case.
        EXPECT_EQ(file.load(c.directory, c.domain, c.language), load_cannot_open);
        EXPECT_EQ(std::string(file.detail),
                  std::string("Filename: ") + platform_separators(c.expected_path));
        EXPECT_EQ(file.contents.msgids.entries, nullptr);
        EXPECT_EQ(file.contents.translations.entries, nullptr);
    }
}

TEST(LoadCatalog, LongFilenameDetailIsCutTo255Characters) {
    std::string directory(300, 'd');
    loaded_file file;
    // Filled beforehand so that the terminating NUL can only come from load.
    std::memset(file.detail, 'x', sizeof file.detail);
    EXPECT_EQ(file.load(directory, "ui", "zh"), load_cannot_open);
    EXPECT_EQ(std::strlen(file.detail), 255u);
    // "Filename: " takes 10 of the 255 characters, which leaves 245 of the 300 in the directory.
    EXPECT_EQ(std::string(file.detail), "Filename: " + directory.substr(0, 245));
}

TEST(LoadCatalog, ReadsBothTables) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    // The root must work with and without a trailing slash.
    for (const std::string& root : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(root);
        loaded_file file;
        std::memset(file.detail, 'x', sizeof file.detail);
        ASSERT_EQ(file.load(root, "ui", "de"), load_ok);
        EXPECT_EQ(file.msgids(), msgids_of(three_messages));
        EXPECT_EQ(file.translations(), msgstrs_of(three_messages));
        // The header entry: empty msgid, translation read in full.
        EXPECT_EQ(file.contents.msgids.entries[0].length, 0u);
        EXPECT_EQ(file.detail[0], 'x') << "detail is left alone on success";
    }
}

TEST(LoadCatalog, KeepsEveryByteOfUnusualStrings) {
    // Bytes above 0x7f, even ones that are not valid UTF-8 such as "\x80\xff", must arrive
    // unchanged. A translation of a single NUL has length 1 and must not turn into an empty one.
    std::vector<mo_message> messages = sorted_messages({
        {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
        {"empty translation", ""},
        {"\xe4\xb8\xad\xe6\x96\x87", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},
        {"\x80\xff", std::string("\0", 1)},
        {"a", "b"},
    });
    temp_dir dir;
    dir.write_catalog("zh", "ui", write_mo(messages));
    loaded_file file;
    ASSERT_EQ(file.load(dir.path(), "ui", "zh"), load_ok);
    EXPECT_EQ(file.msgids(), msgids_of(messages));
    EXPECT_EQ(file.translations(), msgstrs_of(messages));
}

TEST(LoadCatalog, EmptyCatalogIsAcceptedWithEmptyTables) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo({}));
    loaded_file file;
    ASSERT_EQ(file.load(dir.path(), "ui", "de"), load_ok);
    // A count of 0 with non-null entries is how an empty table differs from the null one a refused
    // load leaves.
    EXPECT_EQ(file.contents.msgids.count, 0u);
    EXPECT_NE(file.contents.msgids.entries, nullptr) << "an empty msgid table is still a table";
    EXPECT_NE(file.contents.translations.entries, nullptr);
}

// The layout the module gives translations: a header before each string,
// which the layout's writer fills, then the bytes and a NUL, 8-aligned.
struct recorded_header {
    uint32_t length;
    uint32_t checksum;
};

// The checksum depends on the order of the bytes and wraps at 32 bits: "ab" gives 97 * 31 + 98 =
// 3105. The cast to unsigned char gives the same sum whether char is signed or not.
void record_header(void* header, const char* bytes, uint32_t length) {
    uint32_t checksum = 0;
    for (uint32_t i = 0; i < length; ++i)
        checksum = checksum * 31 + static_cast<unsigned char>(bytes[i]);
    auto* record = static_cast<recorded_header*>(header);
    record->length = length;
    record->checksum = checksum;
}

TEST(LoadCatalog, TranslationsTakeTheLayoutsHeaders) {
    // Already in sorted order, so indices 2 and 5 below are "b" and "e". With its NUL, "seven77"
    // fills 8 bytes exactly, while "eight888" runs into the next 8.
    std::vector<mo_message> messages = sorted_messages({{"", "header"},
                                                        {"a", ""},
                                                        {"b", "x"},
                                                        {"c", "seven77"},
                                                        {"d", "eight888"},
                                                        {"e", std::string("nul\0inside", 10)},
                                                        {"f", std::string(300, 'z')}});
    for (bool scattered : {false, true}) {
        SCOPED_TRACE(scattered ? "strings scattered" : "strings in file order");
        temp_dir dir;
        mo_bytes bytes = write_mo(messages);
        if (scattered) {
            // Two translations swap places in the file.
            size_t one = mo_descriptor_offset(messages.size(), 2, true);
            size_t two = mo_descriptor_offset(messages.size(), 5, true);
            // A descriptor is a 4-byte length and a 4-byte offset, so swapping all 8 bytes makes
            // each entry name the other's string while the strings stay where they are.
            for (size_t k = 0; k < 8; ++k) std::swap(bytes[one + k], bytes[two + k]);
            // The expected texts follow the swap: "b" now has the translation with the NUL inside,
            // and "e" has "x".
            std::swap(messages[2].msgstr, messages[5].msgstr);
        }
        dir.write_catalog("de", "ui", bytes);
        string_layout layout;
        layout.header_size = 16;
        layout.write_header = record_header;
        loaded_file file;
        ASSERT_EQ(file.load(dir.path(), "ui", "de", layout), load_ok);
        EXPECT_EQ(file.msgids(), msgids_of(messages));
        EXPECT_EQ(file.translations(), msgstrs_of(messages));
        for (uint32_t i = 0; i < file.contents.translations.count; ++i) {
            const catalog_entry& entry = file.contents.translations.entries[i];
            // Placement and header are checked only for translations that have bytes.
            if (entry.length == 0) continue;
            const char* placed = start_of(file.contents.translations, i);
            auto address = reinterpret_cast<uintptr_t>(placed);
            EXPECT_EQ(address % 8, 0u) << i;
            EXPECT_EQ(placed[entry.length], '\0') << i;
            recorded_header expected{};
            // Computed from the placed bytes, which the comparison above has already matched
            // against the messages.
            record_header(&expected, placed, entry.length);
            const auto* header = reinterpret_cast<const recorded_header*>(placed - 16);
            EXPECT_EQ(header->length, expected.length) << i;
            EXPECT_EQ(header->checksum, expected.checksum) << i;
        }
    }
}

struct magic_case {
    // Written over the magic number only when big_endian_file is false; otherwise it is ignored.
    uint32_t word;
    bool big_endian_file;
    const char* detail;
};

TEST(LoadCatalog, WrongMagicNumberIsReportedAsRead) {
    // The number is shown in hex without a prefix or leading zeros. A big-endian file stores
    // 0x950412de with its high byte first, so read as little-endian it appears as de120495.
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
        loaded_file file;
        EXPECT_EQ(file.load(dir.path(), "ui", "de"), load_bad_magic);
        EXPECT_STREQ(file.detail, c.detail);
        EXPECT_EQ(file.contents.msgids.entries, nullptr);
        EXPECT_EQ(file.contents.translations.entries, nullptr);
    }
}

// Damage applied to a well-formed three-message catalog (layout of
// write_mo: msgids at 28, translations at 52, strings from 76).
struct damage_case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*damage)(mo_bytes&);
    // Gets the bytes after the damage, because some details quote the size of the file.
    std::string (*detail)(const mo_bytes&);
};

// Makes a lambda return std::string. One returning the literal itself would have the return type
// const char* and would not convert to the pointer type of detail.
std::string fixed(const char* text) { return text; }

// The edits to the header use the count at byte 8, the msgid table's offset at 12 and the
// translation table's at 16. Each table of three descriptors takes 24 bytes, so an offset 20 bytes
// before the end is too late, and 0xfffffff8 + 24 would wrap to 16 in 32 bits and seem to fit.
const damage_case damage_cases[] = {
    {"empty file", [](mo_bytes& b) { b.clear(); },
     [](const mo_bytes&) { return fixed("Header: 0 bytes"); }},
    {"short header", [](mo_bytes& b) { b.resize(20); },
     [](const mo_bytes&) { return fixed("Header: 20 bytes"); }},
    {"one byte short", [](mo_bytes& b) { b.resize(27); },
     [](const mo_bytes&) { return fixed("Header: 27 bytes"); }},
    {"huge count", [](mo_bytes& b) { put_le32(b, 8, 4000000); },
     [](const mo_bytes& b) {
         return "Strings: count 4000000 too large for " + std::to_string(b.size()) + " bytes";
     }},
    {"largest count", [](mo_bytes& b) { put_le32(b, 8, 0xffffffffu); },
     [](const mo_bytes& b) {
         // Eight bytes for each of this many descriptors is more than 32 bits can hold, so a
         // product computed in 32 bits would wrap.
         return "Strings: count 4294967295 too large for " + std::to_string(b.size()) + " bytes";
     }},
    {"msgid table past the end",
     [](mo_bytes& b) { put_le32(b, 12, static_cast<uint32_t>(b.size() - 20)); },
     [](const mo_bytes&) { return fixed("Msgid table: outside the file"); }},
    {"msgid table offset wraps", [](mo_bytes& b) { put_le32(b, 12, 0xfffffff8u); },
     [](const mo_bytes&) { return fixed("Msgid table: outside the file"); }},
    {"translation table past the end",
     [](mo_bytes& b) { put_le32(b, 16, static_cast<uint32_t>(b.size())); },
     [](const mo_bytes&) { return fixed("Translation table: outside the file"); }},
    {"msgid string past the end",
     [](mo_bytes& b) {
         // Moves the offset of "Cancel" to 2 bytes before the end, where its 6 bytes no longer
         // fit.
         put_le32(b, mo_descriptor_offset(3, 1, false) + 4, static_cast<uint32_t>(b.size() - 2));
     },
     [](const mo_bytes&) { return fixed("Msgid 1: outside the file"); }},
    {"msgid length wraps",
     [](mo_bytes& b) {
         // Added in 32 bits, 0xffffffff + 0x10 wraps to 15, which would look like an end inside
         // the file.
         put_le32(b, mo_descriptor_offset(3, 2, false), 0xffffffffu);
         put_le32(b, mo_descriptor_offset(3, 2, false) + 4, 0x10);
     },
     [](const mo_bytes&) { return fixed("Msgid 2: outside the file"); }},
    {"translation string one byte too long",
     [](mo_bytes& b) {
         size_t d = mo_descriptor_offset(3, 2, true);
         // The distance from the string's offset to the end of the file is the longest length that
         // fits; this is one more.
         put_le32(b, d, static_cast<uint32_t>(b.size() - get_le32(b, d + 4) + 1));
     },
     [](const mo_bytes&) { return fixed("Translation 2: outside the file"); }},
    {"truncated inside the strings", [](mo_bytes& b) { b.resize(b.size() - 5); },
     [](const mo_bytes&) { return fixed("Translation 2: outside the file"); }},
    {"truncated inside the descriptors", [](mo_bytes& b) { b.resize(40); },
     [](const mo_bytes&) { return fixed("Msgid table: outside the file"); }},
};

// Each case damages a fresh catalog, and the detail shows which check refused it. Cutting 5 bytes
// leaves 2 of the 6 in "Offnen", so only translation 2 is outside; cutting to 40 bytes ends the
// file before the msgid table does, at 52.
TEST(LoadCatalog, MalformedFilesAreRefused) {
    for (const auto& c : damage_cases) {
        SCOPED_TRACE(c.name);
        mo_bytes bytes = write_mo(three_messages);
        c.damage(bytes);
        temp_dir dir;
        dir.write_catalog("de", "ui", bytes);
        loaded_file file;
        EXPECT_EQ(file.load(dir.path(), "ui", "de"), load_malformed);
        EXPECT_EQ(std::string(file.detail), c.detail(bytes));
        EXPECT_EQ(file.contents.msgids.entries, nullptr);
        EXPECT_EQ(file.contents.translations.entries, nullptr);
    }
}

TEST(LoadCatalog, StringEndingAtTheLastByteIsInside) {
    mo_bytes bytes = write_mo(three_messages);
    bytes.pop_back();  // the last translation's NUL, which is never read
    temp_dir dir;
    dir.write_catalog("de", "ui", bytes);
    loaded_file file;
    // Offset plus length now equals the file size, the largest end that is accepted.
    ASSERT_EQ(file.load(dir.path(), "ui", "de"), load_ok) << file.detail;
    EXPECT_EQ(file.translations()[2], "Offnen");
}

TEST(LoadCatalog, OverlappingStringsCostNoMoreThanTheFile) {
    // 200 translations that all name one 4000-byte string: copying each
    // would take 800000 bytes for a file of a few kilobytes.
    std::vector<mo_message> messages;
    for (int i = 0; i < 200; ++i) {
        char id[8];
        // Zero padding keeps the ids in sorted order: without it, "10" would sort before "2".
        std::snprintf(id, sizeof id, "%03d", i);
        // Only message 0 brings the long string; the others get a short one whose descriptor is
        // overwritten below.
        messages.push_back({id, i == 0 ? std::string(4000, 't') : "x"});
    }
    mo_bytes bytes = write_mo(messages);
    // The offset is the second word of a descriptor, after the length.
    uint32_t shared_offset = get_le32(bytes, mo_descriptor_offset(200, 0, true) + 4);
    for (size_t i = 1; i < 200; ++i) {
        put_le32(bytes, mo_descriptor_offset(200, i, true), 4000);
        put_le32(bytes, mo_descriptor_offset(200, i, true) + 4, shared_offset);
    }
    temp_dir dir;
    dir.write_catalog("de", "ui", bytes);
    loaded_file file;
    ASSERT_EQ(file.load(dir.path(), "ui", "de"), load_ok);

    const string_table& table = file.contents.translations;
    const char* low = start_of(table, 0);
    const char* high = low + table.entries[0].length;
    for (uint32_t i = 0; i < 200; ++i) {
        ASSERT_EQ(entry_text(text_of(table, i)), std::string(4000, 't'));
        low = std::min(low, start_of(table, i));
        high = std::max(high, start_of(table, i) + table.entries[i].length);
    }
    // The span from the lowest start to the highest end shows how much room the table's strings
    // take. Separate copies would spread over 200 * 4000 bytes, far more than the file holds.
    EXPECT_LE(static_cast<size_t>(high - low), bytes.size());
}

TEST(LoadCatalog, PackedStringsTakeTheirOwnLengthsOnly) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(three_messages));
    loaded_file file;
    ASSERT_EQ(file.load(dir.path(), "ui", "de"), load_ok);
    for (int which = 0; which < 2; ++which) {
        const string_table& table = which == 0 ? file.contents.msgids : file.contents.translations;
        size_t total = 0;
        const char* low = nullptr;
        const char* high = nullptr;
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t length = table.entries[i].length;
            // An empty string takes no room, so where it starts says nothing about the span.
            if (length == 0) continue;
            total += length;
            const char* bytes = start_of(table, i);
            if (low == nullptr || bytes < low) low = bytes;
            if (high == nullptr || bytes + length > high) high = bytes + length;
        }
        // The span equals the sum of the lengths only if no NUL or padding was stored between the
        // strings: for the msgids, 6 + 4 = 10 bytes.
        EXPECT_EQ(static_cast<size_t>(high - low), total) << "table " << which;
    }
}

// A catalog whose strings lie in the file in the order given by `placement`
// (indices into the msgids, then the translations: i < n is msgid i, n + i
// translation i), each followed by a NUL and `gap` bytes of filler.
mo_bytes with_strings_placed(const std::vector<mo_message>& messages,
                             const std::vector<size_t>& placement, size_t gap) {
    const size_t n = messages.size();
    mo_bytes bytes = write_mo(messages);
    // Drops the strings write_mo wrote and keeps everything up to the end of the translation
    // descriptors. The placement therefore has to name each of the 2n strings once, or a
    // descriptor would still point to where its string used to be.
    bytes.resize(mo_descriptor_offset(n, 0, true) + 8 * n);
    for (size_t which : placement) {
        // With four messages, 1 is the msgid of message 1 and 5 is its translation.
        const std::string& text = which < n ? messages[which].msgid : messages[which - n].msgstr;
        size_t descriptor = which < n ? mo_descriptor_offset(n, which, false)
                                      : mo_descriptor_offset(n, which - n, true);
        put_le32(bytes, descriptor, static_cast<uint32_t>(text.size()));
        // Must come before the insertions: the current size is where the string is about to start.
        put_le32(bytes, descriptor + 4, static_cast<uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), 1 + gap, '\0');
    }
    return bytes;
}

// Each table's block holds exactly its strings, one after another.
void expect_packed(const string_table& table) {
    size_t total = 0;
    const char* low = nullptr;
    const char* high = nullptr;
    for (uint32_t i = 0; i < table.count; ++i) {
        uint32_t length = table.entries[i].length;
        if (length == 0) continue;
        total += length;
        const char* bytes = start_of(table, i);
        if (low == nullptr || bytes < low) low = bytes;
        if (high == nullptr || bytes + length > high) high = bytes + length;
    }
    // A gap between strings makes the span larger than the total, an overlap makes it smaller. If
    // all strings are empty, both pointers are still null and both sides are 0.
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
    // With four messages, 0 to 3 are the msgids and 4 to 7 the translations. Strings 0 and 7 are
    // empty, so the layouts also put empty strings at the start, in the middle and at the end of
    // the file.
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
        loaded_file file;
        ASSERT_EQ(file.load(dir.path(), "ui", "de"), load_ok) << file.detail;
        EXPECT_EQ(file.msgids(), msgids_of(messages));
        EXPECT_EQ(file.translations(), msgstrs_of(messages));
        expect_packed(file.contents.msgids);
        expect_packed(file.contents.translations);
    }
}

uint32_t nul_holders_of(const std::vector<std::string>& texts) {
    uint32_t holders = 0;
    for (const std::string& text : texts) {
        // Counts strings, not NULs: a text with two NULs still adds one.
        if (text.find('\0') != std::string::npos) ++holders;
    }
    return holders;
}

// A laid-out string: 8-aligned bytes after its header, then a NUL and zeros
// up to the next multiple of 8, and the header its writer filled.
void expect_laid_out(std::string_view entry, uint32_t header_size) {
    if (entry.empty()) return;
    const char* bytes = entry.data();
    auto length = static_cast<uint32_t>(entry.size());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 8, 0u);
    // The room left for the string once header, bytes and NUL are rounded up to a multiple of 8. A
    // 24-byte header and 5 bytes need 30, rounded to 32, which leaves 8, so bytes 5 to 7 must be
    // zero.
    size_t room = (header_size + length + 1 + 7) / 8 * 8 - header_size;
    for (size_t i = length; i < room; ++i) {
        // A failed ASSERT leaves only this helper; the caller goes on to its next string.
        ASSERT_EQ(bytes[i], '\0') << "byte " << i << " of " << length;
    }
    recorded_header expected{};
    record_header(&expected, bytes, length);
    // The writer gets the start of the header, so the record lies header_size bytes before the
    // string, even when the header is larger than the record.
    const auto* header = reinterpret_cast<const recorded_header*>(bytes - header_size);
    EXPECT_EQ(header->length, expected.length);
    EXPECT_EQ(header->checksum, expected.checksum);
}

// Strings of every length that is copied its own way (in pieces, in a loop,
// by a call), with NULs at either end and inside, from files whose strings
// lie in order with gaps below and above what a layout adds to each, or in
// reverse order: every byte arrives, laid out or packed, and the strings
// holding a NUL are counted.
TEST(LoadCatalog, StringsOfEveryLengthArriveWholeWhereverTheyLie) {
    const uint32_t lengths[] = {1,  2,  3,  4,  5,  7,  8,   9,   15,   16,   17,   31,
                                32, 33, 48, 63, 64, 65, 100, 255, 1023, 1024, 1025, 3000};
    // No NUL, or one at the first, middle or last byte.
    auto with_nul = [](std::string text, size_t spot) {
        // The first position equals the size, so nothing is replaced. For a text of length 1 the
        // other three are all byte 0.
        const size_t at[] = {text.size(), 0, text.size() / 2, text.size() - 1};
        if (at[spot] < text.size()) text[at[spot]] = '\0';
        return text;
    };
    std::vector<mo_message> messages;
    for (uint32_t length : lengths) {
        for (size_t spot = 0; spot < 4; ++spot) {
            const auto i = static_cast<char>(messages.size());
            // The 96 messages keep this fill byte between 0xe4 and 0x85, all above 0x7f, and a
            // digit at every fifth byte makes a shifted copy show up.
            std::string msgstr(length, static_cast<char>('\xe4' - i));
            for (size_t k = 0; k < length; k += 5) msgstr[k] = static_cast<char>('0' + k % 10);
            // The msgid takes the next spot, so in longer strings the NUL lies elsewhere than in
            // the translation. The msgids are neither sorted nor unique, as the first three of
            // length 1 are each a single NUL, and the load must still succeed.
            messages.push_back(
                {with_nul(std::string(length, static_cast<char>('a' + i % 26)), (spot + 1) % 4),
                 with_nul(msgstr, spot)});
        }
    }
    const std::vector<std::string> msgids = msgids_of(messages);
    const std::vector<std::string> msgstrs = msgstrs_of(messages);
    const size_t n = messages.size();
    std::vector<size_t> in_order;
    for (size_t i = 0; i < 2 * n; ++i) in_order.push_back(i);
    const std::vector<size_t> reversed(in_order.rbegin(), in_order.rend());
    struct placement {
        const char* name;
        // A reference, so in_order and reversed have to outlive the table of placements.
        const std::vector<size_t>& order;
        size_t gap;
    };
    const placement placements[] = {
        {"in order", in_order, 0},        {"7 bytes apart", in_order, 7},
        {"16 bytes apart", in_order, 16}, {"24 bytes apart", in_order, 24},
        {"40 bytes apart", in_order, 40}, {"5000 bytes apart", in_order, 5000},
        {"in reverse", reversed, 0},
    };
    for (const placement& p : placements) {
        SCOPED_TRACE(p.name);
        temp_dir dir;
        dir.write_catalog("de", "ui", with_strings_placed(messages, p.order, p.gap));
        for (uint32_t header_size : {0u, 8u, 24u}) {
            SCOPED_TRACE("header of " + std::to_string(header_size) + " bytes");
            string_layout layout;
            layout.header_size = header_size;
            // With a header size of 0 the translations are packed and there is no header to write.
            if (header_size != 0) layout.write_header = record_header;
            loaded_file file;
            ASSERT_EQ(file.load(dir.path(), "ui", "de", layout), load_ok) << file.detail;
            EXPECT_EQ(file.msgids(), msgids);
            EXPECT_EQ(file.translations(), msgstrs);
            EXPECT_EQ(file.contents.msgids.nul_holders, nul_holders_of(msgids));
            EXPECT_EQ(file.contents.translations.nul_holders, nul_holders_of(msgstrs));
            // The layout applies to translations alone, so msgids are packed for every header
            // size.
            expect_packed(file.contents.msgids);
            for (uint32_t i = 0; i < n && header_size != 0; ++i) {
                SCOPED_TRACE(i);
                expect_laid_out(text_of(file.contents.translations, i), header_size);
            }
        }
    }
}

// Translations that all name one string cannot be packed in less than the
// file: kept as read, their NULs are not counted while reading.
TEST(LoadCatalog, OverlappingStringsLeaveTheirNulsUncounted) {
    std::vector<mo_message> messages = {{"a", std::string("x\0y", 3)}, {"b", "z"}};
    mo_bytes bytes = write_mo(messages);
    size_t first = mo_descriptor_offset(2, 0, true);
    size_t second = mo_descriptor_offset(2, 1, true);
    // Copies length and offset, so both translations name "x\0y" and the "z" in the file is no
    // longer used.
    for (size_t k = 0; k < 8; ++k) bytes[second + k] = bytes[first + k];
    temp_dir dir;
    dir.write_catalog("de", "ui", bytes);
    loaded_file file;
    ASSERT_EQ(file.load(dir.path(), "ui", "de"), load_ok);
    EXPECT_EQ(file.translations(),
              (std::vector<std::string>{std::string("x\0y", 3), std::string("x\0y", 3)}));
    EXPECT_EQ(file.contents.translations.nul_holders, unknown_nul_holders);
    // The msgids do not overlap, so they are still counted: the two tables are treated separately.
    EXPECT_EQ(file.contents.msgids.nul_holders, 0u);
}

TEST(LoadCatalog, FileOverFourGibibytesIsRefusedUnread) {
    temp_dir dir;
    std::string path = dir.write_catalog("de", "ui", write_mo(three_messages));
    std::error_code error;
    // Extending the file leaves the valid catalog at its start, so only the size, 4294967297
    // bytes, can be the reason for the refusal.
    std::filesystem::resize_file(path, (uint64_t{1} << 32) + 1, error);
    // Not every file system can hold a file this large, so failing to make one skips the test.
    if (error) GTEST_SKIP() << "cannot make a sparse 4 GiB file here: " << error.message();
    loaded_file file;
    EXPECT_EQ(file.load(dir.path(), "ui", "de"), load_malformed);
    EXPECT_STREQ(file.detail, "Size: 4294967297 bytes, too large");
    EXPECT_EQ(file.contents.msgids.entries, nullptr);
}

// Only a regular file is a catalog: anything else is refused as a file
// that cannot be opened, at once (a FIFO would block a reader forever).
TEST(LoadCatalog, OnlyARegularFileIsACatalog) {
    temp_dir dir;
    // Creates a directory at the very path where the catalog would be.
    std::filesystem::create_directories(dir.catalog_path("dir", "ui"));
    std::vector<std::string> languages{"dir"};
#ifndef _WIN32
    // Only the parent directories are made here, as mkfifo has to create the last component
    // itself.
    std::filesystem::create_directories(
        std::filesystem::path(dir.catalog_path("fifo", "ui")).parent_path());
    ASSERT_EQ(mkfifo(dir.catalog_path("fifo", "ui").c_str(), 0600), 0);
    languages.push_back("fifo");
    std::filesystem::create_directories(
        std::filesystem::path(dir.catalog_path("device", "ui")).parent_path());
    // Opening /dev/null succeeds and reading it gives 0 bytes, so a loader that did not look at
    // the file type would report a short header instead.
    std::filesystem::create_symlink("/dev/null", dir.catalog_path("device", "ui"));
    languages.push_back("device");
#endif
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        loaded_file file;
        EXPECT_EQ(file.load(dir.path(), "ui", language), load_cannot_open);
        EXPECT_EQ(std::string(file.detail),
                  "Filename: " + platform_separators(dir.catalog_path(language, "ui")));
        EXPECT_EQ(file.contents.msgids.entries, nullptr);
    }
}

TEST(LoadCatalog, IdentityTellsFilesAndVersionsApart) {
    temp_dir dir;
    std::string first = dir.write_catalog("de", "ui", write_mo(three_messages));
    dir.write_catalog("fr", "ui", write_mo(three_messages));
    loaded_file de;
    loaded_file fr;
    ASSERT_EQ(de.load(dir.path(), "ui", "de"), load_ok);
    ASSERT_EQ(fr.load(dir.path(), "ui", "fr"), load_ok);
    EXPECT_FALSE(same_file(de.identity, fr.identity)) << "a copy is another file";
    EXPECT_EQ(de.identity.size, std::filesystem::file_size(first));

    // A hard link is a second name for the same file, and renaming it into place keeps it so; a
    // copy would be a different file, like "fr" above.
    std::filesystem::create_hard_link(first, dir.path() + "/linked.mo");
    std::filesystem::create_directories(dir.path() + "/at/LC_MESSAGES");
    std::filesystem::rename(dir.path() + "/linked.mo", dir.catalog_path("at", "ui"));
    loaded_file at;
    // Loaded before the rewrite below, while the linked file still has the contents that "de" was
    // loaded from.
    ASSERT_EQ(at.load(dir.path(), "ui", "at"), load_ok);
    EXPECT_TRUE(same_version(de.identity, at.identity)) << "a second name of one file";

    // One short message replaces three, so the size changes along with the contents. The file
    // keeps its identity only because it is overwritten rather than replaced by a new one.
    dir.write_catalog("de", "ui", write_mo({{"", "h"}}));
    loaded_file again;
    ASSERT_EQ(again.load(dir.path(), "ui", "de"), load_ok);
    EXPECT_TRUE(same_file(de.identity, again.identity)) << "rewritten in place";
    EXPECT_FALSE(same_version(de.identity, again.identity));
}

}  // namespace
