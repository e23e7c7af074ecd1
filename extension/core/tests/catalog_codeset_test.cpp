// Catalogs in other charsets than the target, converted once when they
// load: made ones, against what they must give (and here against iconv
// itself), and, where Debian installed some, real ones.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <iconv.h>
#endif

#include "catalog.h"
#include "catalog_codeset.h"
#include "charset_table.h"
#include "loaded_file.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "temp_dir.h"

using namespace qz;

namespace {

using strings = std::vector<std::string>;

// Puts the length in the first four bytes of the header and leaves the other 20 as they are.
// expect_laid_out reads those four bytes back, so the two must agree on the place and the width.
void record_length(void* header, const char*, uint32_t length) {
    std::memcpy(header, &length, sizeof length);
}

// Laid out as the module lays translations out: a header before each.
string_layout module_layout() {
    string_layout layout;
    // The same 24 stands as a plain number in expect_laid_out, which steps back that far from a
    // translation to reach its header. Change both together.
    layout.header_size = 24;
    layout.write_header = record_length;
    return layout;
}

// Pure ASCII, so conversion from the charsets used here must leave it byte for byte the same,
// which the tests compare. The rule gives form 0 for 1, form 1 for 3 and form 2 for 5.
std::string header_naming(const std::string& charset) {
    return "Content-Type: text/plain; charset=" + charset +
           "\nPlural-Forms: nplurals=3; plural=n%10==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2;\n";
}

#if !defined(_WIN32)
// What iconv makes of a text, or "(refused)".
std::string by_iconv(const std::string& from, const std::string& text) {
    // iconv_open takes the target first and the source second. Its failure value is -1 cast to the
    // descriptor type, not null. The text "(no iconv)" differs from "(refused)", so a charset
    // iconv lacks shows up as a mismatch and is not taken for a dropped translation.
    iconv_t descriptor = iconv_open("UTF-8", from.c_str());
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return "(no iconv)";
    // A UTF-8 character takes at most four bytes, hence four for each byte of input. The extra
    // four keep the buffer from being empty when the text is. Too small a buffer would make iconv
    // fail and look like a refusal.
    std::string out(4 * text.size() + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* at = &out[0];
    size_t out_left = out.size();
    // iconv also returns -1 when the text ends inside a character, so a lone lead byte counts as
    // refused. The second call, with null input, writes out whatever a stateful charset still
    // holds back.
    bool done = iconv(descriptor, &in, &in_left, &at, &out_left) != static_cast<size_t>(-1) &&
                iconv(descriptor, nullptr, nullptr, &at, &out_left) != static_cast<size_t>(-1);
    iconv_close(descriptor);
    // The length comes from how far the output pointer moved, not from a NUL, so the NULs between
    // plural forms stay in the result.
    return done ? out.substr(0, static_cast<size_t>(at - &out[0])) : "(refused)";
}
#endif

// Every laid-out translation has its header and ends in a NUL.
void expect_laid_out(const string_table& translations) {
    for (uint32_t i = 0; i < translations.count; ++i) {
        const catalog_entry& entry = translations.entries[i];
        // An empty translation has no header of its own to read: it starts at no_bytes, as the
        // test of dropped translations checks. Stepping back 24 bytes from there would read
        // outside the block.
        if (entry.length == 0) continue;
        const char* bytes = start_of(translations, i);
        uint32_t recorded = 0;
        std::memcpy(&recorded, bytes - 24, sizeof recorded);
        EXPECT_EQ(recorded, entry.length);
        // The NUL lies just behind the recorded length and is not counted in it.
        EXPECT_EQ(bytes[entry.length], '\0');
    }
}

struct made_catalog {
    std::string charset;
    std::vector<mo_message> messages;  // translations in `charset`, the header added
    // The header's translation is left out here, and the order is that of the sorted msgids, not
    // of `messages`. In the ISO-8859-1 catalog "Size" is listed after the plural "file" entry, yet
    // its translation is expected before it, since capitals sort before small letters.
    strings expected;                  // the translations in UTF-8, in catalog order
};

// Each made in its charset: "Open", a plural entry, and a message whose
// translation is the charset's own.
const std::vector<made_catalog>& made_catalogs() {
    // ConvertedCatalogsServeTheirForms picks the KOI8-R catalog by its index, 2, so new catalogs
    // belong at the end. Strings with a NUL inside need their length spelled out: "file\0files" is
    // 4 + 1 + 5 = 10 bytes. Letters that are also hex digits are written as escapes after an
    // escape, because "\xd6ff" would be read as a single one.
    static const std::vector<made_catalog> catalogs = {
        {"ISO-8859-1",
         {{"Open", "\xd6\x66\x66\x6e\x65\x6e"},
          {std::string("file\0files", 10), std::string("Datei\0Dateien f\xfcr \xfc", 19)},
          {"Size", "Gr\xf6\xdf\x65"}},
         {"\xc3\x96\x66\x66\x6e\x65\x6e", "Gr\xc3\xb6\xc3\x9f\x65",
          std::string("Datei\0Dateien f\xc3\xbcr \xc3\xbc", 21)}},
        {"ISO-8859-2",
         {{"Open", "Otw\xf3rz"}, {"Size", "\xb1\xea\xb3"}},
         {"Otw\xc3\xb3rz", "\xc4\x85\xc4\x99\xc5\x82"}},
        {"KOI8-R",
         {{"Open", "\xef\xd4\xcb\xd2\xd9\xd4\xd8"},
          {std::string("file\0files", 10),
           std::string("\xc6\xc1\xca\xcc\0\xc6\xc1\xca\xcc\xc1\0\xc6\xc1\xca\xcc\xcf\xd7", 17)}},
         {"\xd0\x9e\xd1\x82\xd0\xba\xd1\x80\xd1\x8b\xd1\x82\xd1\x8c",
          std::string("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb\0\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb\xd0\xb0\0"
                      "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb\xd0\xbe\xd0\xb2",
                      32)}},
        {"EUC-JP",
         {{"Open", "\xb3\xab\xa4\xaf"}, {"file", "\xa5\xd5\xa5\xa1\xa5\xa4\xa5\xeb\x8e\xb1"}},
         {"\xe9\x96\x8b\xe3\x81\x8f",
          "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xef\xbd\xb1"}},
        // A trail byte of 0x5C ('\' alone) inside a two-byte character.
        {"Shift_JIS",
         {{"Open", "\x8a\x4a\x82\xad"}, {"Show", "\x95\x5c\x8e\xa6"}},
         {"\xe9\x96\x8b\xe3\x81\x8f", "\xe8\xa1\xa8\xe7\xa4\xba"}},
        {"GB18030",
         {{"Open", "\xb4\xf2\xbf\xaa"}, {"sharp s", "\x81\x30\x89\x38"}},
         {"\xe6\x89\x93\xe5\xbc\x80", "\xc3\x9f"}},
        {"BIG5", {{"Open", "\xb6\x7d\xb1\xd2"}}, {"\xe9\x96\x8b\xe5\x95\x9f"}},
    };
    return catalogs;
}

// Fixture that keeps one catalog file and what was read from it. A test calls load first and then
// converts file.contents in place; the next load writes the same file name again, so a test can go
// through many catalogs in turn.
class codeset_catalogs : public ::testing::Test {
protected:
    // The catalog written and read as the registry reads it.
    void load(const std::string& charset, std::vector<mo_message> messages) {
        // Added before sorting, so that the empty msgid takes its place at the front, where the
        // tests expect the header at index 0. `messages` is taken by value, which leaves the
        // caller's list without the header.
        messages.push_back({"", header_naming(charset)});
        dir_.write_catalog("xx", "ui", write_mo(sorted_messages(messages)));
        // ASSERT_EQ returns from the function it stands in, which therefore must return void. A
        // failed load is recorded there, and control goes back to the calling test.
        ASSERT_EQ(file.load(dir_.path(), "ui", "xx", module_layout()), load_ok) << file.detail;
    }

    temp_dir dir_;
    loaded_file file;
};

TEST_F(codeset_catalogs, TranslationsAreConvertedMsgidsKept) {
    for (const made_catalog& made : made_catalogs()) {
        SCOPED_TRACE(made.charset);
        load(made.charset, made.messages);
        // Both lists are taken before the conversion, which changes file.contents in place.
        // Afterwards the stored bytes could no longer be compared or handed to iconv.
        const strings msgids = file.msgids();
        const strings stored = file.translations();
        codeset_report report = convert_translations(file.contents, "UTF-8", module_layout());
#if defined(_WIN32)
        // Wine has no code page 54936; Windows has.
        if (made.charset == "GB18030" && report.outcome == codeset_outcome::unsupported) continue;
#endif
        ASSERT_EQ(report.outcome, codeset_outcome::converted);
        EXPECT_EQ(report.dropped, 0u);
        EXPECT_STREQ(report.charset, made.charset.c_str());
        EXPECT_EQ(file.msgids(), msgids);
        strings converted = file.translations();
        ASSERT_EQ(converted.size(), stored.size());
        EXPECT_EQ(converted[0], header_naming(made.charset)) << "the ASCII header as it was";
        // Index 0 is the header, compared on the line before, and made.expected does not contain
        // it. The size check above makes sure that the list is not shorter than what was stored.
        EXPECT_EQ(strings(converted.begin() + 1, converted.end()), made.expected);
        expect_laid_out(file.contents.translations);
#if !defined(_WIN32)
        // A second opinion, independent of the bytes written by hand in made_catalogs: iconv
        // converts the same stored text, header and embedded NULs included.
        for (size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(converted[i], by_iconv(made.charset, stored[i])) << msgids[i];
        }
#endif
    }
}

// A translation that cannot be converted goes with its msgid, so that a
// lookup gives the msgid, as gettext does; the others keep their order.
TEST_F(codeset_catalogs, UnconvertibleTranslationsAreDroppedWithTheirMsgids) {
    // In EUC-JP "b" is a lead byte without its trail byte, and the second plural form of "d" holds
    // 0xFF, which is no EUC-JP byte. One bad form costs the whole entry, though the first form of
    // "d" would convert. So two of the seven messages go, counting the header.
    load("EUC-JP", {{"a", "\xb3\xab"},
                    {"b", "\xa4"},
                    {"c", "ok"},
                    {std::string("d\0ds", 4), std::string("\xb3\xab\0\xff\xfe", 5)},
                    {"e", ""},
                    {"f", "\xa4\xaf"}});
    // The target is spelled without its hyphen here, and the result must still be UTF-8.
    codeset_report report = convert_translations(file.contents, "utf8", module_layout());
    ASSERT_EQ(report.outcome, codeset_outcome::converted);
    EXPECT_EQ(report.dropped, 2u);
    EXPECT_EQ(file.msgids(), (strings{"", "a", "c", "e", "f"}));
    EXPECT_EQ(file.translations(),
              (strings{header_naming("EUC-JP"), "\xe9\x96\x8b", "ok", "", "\xe3\x81\x8f"}));
    // With "b" gone, index 3 is "e", whose translation is empty. It points at no_bytes and not
    // into the converted block.
    EXPECT_EQ(start_of(file.contents.translations, 3), no_bytes);
    expect_laid_out(file.contents.translations);
}

// What the header names decides; in every case but a conversion the
// catalog stays exactly as it was read.
TEST_F(codeset_catalogs, CatalogsOtherwiseUsedAsStored) {
    struct header_case {
        std::string header;  // without its plural rule
        const char* target;
        codeset_outcome outcome;
        // What the report must give as the charset: the header's own spelling, cut to fit if need
        // be. It is empty when the header names no usable charset, and also when the target is
        // empty or null, even though the header then names ISO-8859-1.
        std::string charset;
    };
    // CHARSET is the placeholder of an unfilled gettext template, so it counts as no charset.
    // "latin1" must be known as another name of ISO-8859-1. A name of 100 letters is cut to
    // charset_name_size - 1, which leaves room for the NUL.
    const header_case cases[] = {
        {"Content-Type: text/plain; charset=UTF-8\n", "UTF-8", codeset_outcome::already_target,
         "UTF-8"},
        {"Content-Type: text/plain; charset=utf-8\n", "utf8", codeset_outcome::already_target,
         "utf-8"},
        {"Content-Type: text/plain; charset=ISO-8859-1\n", "latin1",
         codeset_outcome::already_target, "ISO-8859-1"},
        {"Content-Type: text/plain; charset=CHARSET\n", "UTF-8", codeset_outcome::as_stored, ""},
        {"Content-Type: text/plain\n", "UTF-8", codeset_outcome::as_stored, ""},
        {"Content-Type: text/plain; charset=\n", "UTF-8", codeset_outcome::as_stored, ""},
        {"Project-Id-Version: x\n", "UTF-8", codeset_outcome::as_stored, ""},
        {"Content-Type: text/plain; charset=ISO-8859-1\n", "", codeset_outcome::as_stored, ""},
        {"Content-Type: text/plain; charset=ISO-8859-1\n", nullptr, codeset_outcome::as_stored, ""},
        {"Content-Type: text/plain; charset=x-bogus\n", "UTF-8", codeset_outcome::unknown_charset,
         "x-bogus"},
        {"Content-Type: text/plain; charset=ISO-8859-1\n", "x-bogus",
         codeset_outcome::unknown_target, "ISO-8859-1"},
        {"Content-Type: text/plain; charset=" + std::string(100, 'z') + "\n", "UTF-8",
         codeset_outcome::unknown_charset, std::string(charset_name_size - 1, 'z')},
    };
    for (const header_case& c : cases) {
        SCOPED_TRACE(c.header + " to " + (c.target == nullptr ? "null" : c.target));
        // 0xE9 followed by "n" is not valid UTF-8. It must survive even where the header claims
        // UTF-8, which shows that a catalog already in the target charset is not checked or
        // repaired. The two msgids are written in sorted order already.
        dir_.write_catalog("xx", "ui", write_mo({{"", c.header}, {"Open", "Op\xe9n"}}));
        ASSERT_EQ(file.load(dir_.path(), "ui", "xx", module_layout()), load_ok);
        // Kept to compare addresses afterwards: the same block pointer shows that the translations
        // were not laid out anew, and the comparison of the strings then shows that their bytes
        // were not changed in place.
        const char* block = file.contents.translations.block;
        codeset_report report = convert_translations(file.contents, c.target, module_layout());
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.charset, c.charset);
        EXPECT_EQ(report.dropped, 0u);
        EXPECT_EQ(file.contents.translations.block, block);
        EXPECT_EQ(file.translations(), (strings{c.header, "Op\xe9n"}));
    }

    // No header at all.
    dir_.write_catalog("xx", "ui", write_mo({{"Open", "Op\xe9n"}}));
    // A catalog without the empty msgid still loads. With no charset named, the conversion has
    // nothing to go by and leaves it as stored.
    ASSERT_EQ(file.load(dir_.path(), "ui", "xx", module_layout()), load_ok);
    EXPECT_EQ(convert_translations(file.contents, "UTF-8", module_layout()).outcome,
              codeset_outcome::as_stored);
}

TEST(HeaderCharset, ReadAsGnuGettextReadsIt) {
    // The name runs to a space, tab, newline or the end of the header, so a semicolon stays part
    // of it: "UTF-8;". A NUL ends the header itself: in the 28-byte case the charset stands behind
    // the NUL at byte 12 and is not found. Of two charsets the first counts.
    const std::pair<std::string, std::string> cases[] = {
        {"Content-Type: text/plain; charset=ISO-8859-1\n", "ISO-8859-1"},
        {"Content-Type: text/plain; charset=UTF-8", "UTF-8"},
        {"charset=EUC-JP\tx", "EUC-JP"},
        {"charset=KOI8-R rest", "KOI8-R"},
        {"charset=UTF-8;\n", "UTF-8;"},
        {"charset=\n", ""},
        {"Content-Type: text/plain\n", ""},
        {std::string("Language: de\0charset=KOI8-R\n", 28), ""},
        {"a: charset=first\nb: charset=second\n", "first"},
    };
    for (const auto& [header, charset] : cases) {
        EXPECT_EQ(header_charset(header.data(), static_cast<uint32_t>(header.size())), charset)
            << header;
    }
}

// A converted catalog serves its lookups, plural forms included, in the
// target charset.
TEST_F(codeset_catalogs, ConvertedCatalogsServeTheirForms) {
    load("KOI8-R", made_catalogs()[2].messages);
    // The rule is read from the header before the conversion replaces the translations, and is
    // then moved into the catalog. The check with 5 below shows that it does not depend on the old
    // block.
    plural_parse plural = header_plural_rule(file.contents);
    ASSERT_EQ(convert_translations(file.contents, "UTF-8", module_layout()).outcome,
              codeset_outcome::converted);
    catalog* made = make_catalog(file.contents, file.identity, nullptr, msgid_hash, module_layout(),
                                 std::move(plural));
    ASSERT_NE(made, nullptr);
    lookup_tables tables = tables_of(*made);
    auto form = [&](int32_t entry, uint32_t which) {
        return entry_text(translation_form(tables, entry, which));
    };
    // The entry's msgid is "file\0files"; its singular alone finds it. A negative result means not
    // found and must not be used as an index.
    int32_t file_entry = find_by_singular(tables, "file", 4);
    ASSERT_GE(file_entry, 0);
    EXPECT_EQ(form(file_entry, 0), "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb");
    EXPECT_EQ(form(file_entry, 2), "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb\xd0\xbe\xd0\xb2");
    // 5 % 10 is neither 1 nor between 2 and 4, so the rule gives form 2, the one compared just
    // above.
    EXPECT_EQ(plural_form(made->plural, 5), 2u) << "the header's rule still reads";
    // The hash must come from the function that make_catalog was given, here msgid_hash, or the
    // index would be searched in the wrong place.
    const char* open = find_translation(tables, msgid_hash("Open", 4), "Open", 4);
    ASSERT_NE(open, nullptr);
    EXPECT_STREQ(open, "\xd0\x9e\xd1\x82\xd0\xba\xd1\x80\xd1\x8b\xd1\x82\xd1\x8c");
    release_catalog(made);
}

#if !defined(_WIN32)
// Catalogs Debian installs in other charsets than UTF-8 (up to five of
// each): every translation as iconv converts it, or dropped where iconv
// refuses it.
TEST(InstalledCatalogs, ConvertedAsIconvConvertsThem) {
    const std::filesystem::path root = "/usr/share/locale";
    // With an error_code the filesystem calls report trouble through it instead of throwing, so a
    // folder that cannot be read is passed over and does not fail the test.
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) GTEST_SKIP() << "no /usr/share/locale";
    int checked = 0;
    std::map<std::string, int> per_charset;
    for (const auto& language : std::filesystem::directory_iterator(root, error)) {
        const std::filesystem::path folder = language.path() / "LC_MESSAGES";
        if (!std::filesystem::is_directory(folder, error)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".mo") continue;
            loaded_file file;
            const std::string domain = entry.path().stem().string();
            // The folder name serves as the language and the file name without ".mo" as the
            // domain. Files that do not load are skipped, since this test is about conversion and
            // not about reading.
            if (file.load(root.string(), domain, language.path().filename().string(),
                          module_layout()) != load_ok) {
                continue;
            }
            const strings msgids = file.msgids();
            const strings stored = file.translations();
            // The header is the translation of the empty msgid, which sorts first. The test for an
            // empty list comes first, so that index 0 exists when it is read.
            if (msgids.empty() || !msgids[0].empty()) continue;
            const std::string charset(
                header_charset(stored[0].data(), static_cast<uint32_t>(stored[0].size())));
            const qzplat::charset* named = qzplat::find_charset(charset.data(), charset.size());
            // The order of the conditions matters: a catalog is counted once its charset is known
            // and is not UTF-8. The count rises before it is compared, so the fifth of a charset
            // is still checked and the sixth is skipped.
            if (named == nullptr || std::string(named->name) == "UTF-8" ||
                ++per_charset[named->name] > 5) {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            ++checked;
            codeset_report report = convert_translations(file.contents, "UTF-8", module_layout());
            ASSERT_EQ(report.outcome, codeset_outcome::converted);
            strings expected_msgids;
            strings expected;
            for (size_t i = 0; i < stored.size(); ++i) {
                std::string converted = by_iconv(charset, stored[i]);
                // An entry's plural forms go to iconv as one text with their NULs, so one bad form
                // refuses the whole entry, just as the conversion drops it together with its
                // msgid.
                if (converted == "(refused)") continue;
                expected_msgids.push_back(msgids[i]);
                expected.push_back(converted);
            }
            EXPECT_EQ(report.dropped, stored.size() - expected.size());
            EXPECT_EQ(file.msgids(), expected_msgids);
            EXPECT_EQ(file.translations(), expected);
            expect_laid_out(file.contents.translations);
        }
    }
    // A run that compared nothing is reported as skipped, not as passed.
    if (checked == 0) GTEST_SKIP() << "no catalog in another charset than UTF-8 is installed";
}
#endif

}  // namespace
