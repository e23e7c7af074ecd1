// One table of conversions: it runs against iconv here and against the
// Windows code pages in the Windows build. Where the two differ, each row
// says what each gives.

#include "charset_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <iconv.h>
#include <locale.h>
#endif

namespace {

using qzplat::charset;
using qzplat::find_charset;

// Checks the charset lookup, the converter and the single-byte tables, mostly by tables of cases
// run in loops. Charsets are looked up by name, and the conversion rows go through one helper that
// opens a converter, retries with a larger buffer, closes it and turns each outcome into a string,
// so that failures compare like ordinary results. Outside Windows, further tests take the C
// library's iconv as the reference for the names and for the tables, and check that a conversion
// does not depend on the thread's locale. The lookup gives null for an unknown name, so tests
// assert the result where a bad name would otherwise be dereferenced.
const charset* named(const std::string& name) { return find_charset(name.data(), name.size()); }

TEST(CharsetTable, NamesAsCatalogsWriteThem) {
    // Left is the spelling looked up, right the name the found entry must carry. Case and
    // separators vary on purpose: "ISO_8859-1", "ISO8859-1" and "iso88591" must all reach the same
    // entry.
    const std::pair<const char*, const char*> names[] = {
        {"UTF-8", "UTF-8"},
        {"utf8", "UTF-8"},
        {"Utf-8", "UTF-8"},
        {"ISO-8859-1", "ISO-8859-1"},
        {"iso-8859-1", "ISO-8859-1"},
        {"ISO_8859-1", "ISO-8859-1"},
        {"ISO8859-1", "ISO-8859-1"},
        {"iso88591", "ISO-8859-1"},
        {"latin1", "ISO-8859-1"},
        {"ISO-8859-2", "ISO-8859-2"},
        {"ISO-8859-3", "ISO-8859-3"},
        {"ISO-8859-4", "ISO-8859-4"},
        {"ISO-8859-5", "ISO-8859-5"},
        {"ISO-8859-6", "ISO-8859-6"},
        {"ISO-8859-7", "ISO-8859-7"},
        {"ISO-8859-8", "ISO-8859-8"},
        {"ISO-8859-9", "ISO-8859-9"},
        {"ISO-8859-10", "ISO-8859-10"},
        {"ISO-8859-11", "ISO-8859-11"},
        {"ISO-8859-13", "ISO-8859-13"},
        {"ISO-8859-14", "ISO-8859-14"},
        {"ISO-8859-15", "ISO-8859-15"},
        {"iso-8859-15", "ISO-8859-15"},
        {"ISO-8859-16", "ISO-8859-16"},
        {"KOI8-R", "KOI8-R"},
        {"koi8-u", "KOI8-U"},
        {"CP1250", "CP1250"},
        {"windows-1251", "CP1251"},
        {"Windows-1252", "CP1252"},
        {"CP1253", "CP1253"},
        {"CP1254", "CP1254"},
        {"CP1255", "CP1255"},
        {"CP1256", "CP1256"},
        {"CP1257", "CP1257"},
        {"CP1258", "CP1258"},
        {"TIS-620", "TIS-620"},
        {"EUC-JP", "EUC-JP"},
        {"eucJP", "EUC-JP"},
        {"Shift_JIS", "SHIFT_JIS"},
        {"SJIS", "SHIFT_JIS"},
        {"CP932", "CP932"},
        {"GB2312", "GB2312"},
        {"GBK", "GBK"},
        {"GB18030", "GB18030"},
        {"BIG5", "BIG5"},
        {"Big5", "BIG5"},
        {"EUC-KR", "EUC-KR"},
        {"US-ASCII", "ASCII"},
        {"ASCII", "ASCII"},
        {"ANSI_X3.4-1968", "ASCII"},
        {"ISO_8859-1:1987", "ISO-8859-1"},
    };
    for (const auto& [name, canonical] : names) {
        const charset* found = named(name);
        // Stops the test on a null result, since the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << name;
        EXPECT_STREQ(found->name, canonical) << name;
    }
    // None of these may match by accident: an empty name, the placeholder of an unfilled catalog
    // header, a mere prefix of a known name, a name of separators only, one of 1048576 letters,
    // and a known name with a long run of separators and one more letter behind it.
    for (const std::string& unknown :
         {std::string(), std::string("CHARSET"), std::string("utf"), std::string("ISO-8859-12"),
          std::string("BIG5-HKSCS"), std::string("UTF-16"), std::string("---"),
          std::string(1 << 20, 'a'), std::string("utf8") + std::string(30, '-') + "x"}) {
        // The message shows 40 characters at most, or the longest name would flood the output.
        EXPECT_EQ(named(unknown), nullptr) << unknown.substr(0, 40);
    }
}

// The texts are std::string rather than C strings because a row may hold NUL bytes, which must be
// converted like others.
struct conversion_case {
    const char* from;
    const char* to;
    std::string text;
    // What the conversion gives; "refused" for text_not_converted.
    std::string expected;
};

// Stands in the expected column for a failure; converted() returns the same string, so no row
// needs a separate flag.
const std::string refused = "refused";

const std::vector<conversion_case>& conversions() {
    // Rows with NUL bytes give their length, or the string would end at the first one: "a\0\xe9\0"
    // is 4 bytes and becomes 5, as only \xe9 grows to two. Replacements can bring spaces of their
    // own: one half becomes " 1/2 ", so between two spaces it shows as "  1/2  ".
    static const std::vector<conversion_case> cases = {
        {"ISO-8859-1", "UTF-8", "caf\xe9", "caf\xc3\xa9"},
        {"ISO-8859-1", "UTF-8", std::string("a\0\xe9\0", 4), std::string("a\0\xc3\xa9\0", 5)},
        {"ISO-8859-1", "UTF-8", "", ""},
        {"ISO-8859-2", "UTF-8", "\xb1\xe6", "\xc4\x85\xc4\x87"},
        {"ISO-8859-5", "UTF-8", "\xbf\xe0", "\xd0\x9f\xd1\x80"},
        {"ISO-8859-9", "UTF-8", "\xfd\xf0", "\xc4\xb1\xc4\x9f"},
        {"ISO-8859-15", "UTF-8", "\xa4", "\xe2\x82\xac"},
        {"KOI8-R", "UTF-8", "\xf0\xd2\xc9\xd7\xc5\xd4",
         "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"CP1251", "UTF-8", "\xcf\xf0\xe8", "\xd0\x9f\xd1\x80\xd0\xb8"},
        {"CP1252", "UTF-8", "\x80\x93", "\xe2\x82\xac\xe2\x80\x9c"},
        {"EUC-JP", "UTF-8", "\xa4\xb3\xa4\xf3\x8e\xb1", "\xe3\x81\x93\xe3\x82\x93\xef\xbd\xb1"},
        {"EUC-JP", "UTF-8", "\xa4", refused},
        {"SHIFT_JIS", "UTF-8", "\x82\xb1\x82\xf1\xb1", "\xe3\x81\x93\xe3\x82\x93\xef\xbd\xb1"},
        {"SHIFT_JIS", "UTF-8", "\x82", refused},
        {"GBK", "UTF-8", "\xc4\xe3\xba\xc3", "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"GB2312", "UTF-8", "\xc4\xe3\xba\xc3", "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"BIG5", "UTF-8", "\xa7\x41\xa6\x6e", "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"EUC-KR", "UTF-8", "\xbe\xc8\xb3\xe7", "\xec\x95\x88\xeb\x85\x95"},
        {"EUC-KR", "UTF-8", "\xbe", refused},
        // The charsets Windows has no code page for.
        {"ISO-8859-10", "UTF-8", "\xa1\xaf\xff", "\xc4\x84\xc5\x8a\xc4\xb8"},
        {"ISO-8859-11", "UTF-8", "\xa1\xce\xdf", "\xe0\xb8\x81\xe0\xb8\xae\xe0\xb8\xbf"},
        {"ISO-8859-11", "UTF-8", "\xdb", refused},
        {"ISO-8859-14", "UTF-8", "\xf0\xfe\xa8", "\xc5\xb5\xc5\xb7\xe1\xba\x80"},
        {"ISO-8859-16", "UTF-8", "\xe3\xba\xfe\xa4", "\xc4\x83\xc8\x99\xc8\x9b\xe2\x82\xac"},
        {"ASCII", "UTF-8", "plain text", "plain text"},
        {"ASCII", "UTF-8", "caf\xe9", refused},
        // To other charsets than UTF-8: a character the target lacks is
        // replaced as glibc's gettext replaces it (iconv's //TRANSLIT in
        // C.UTF-8): by the first of its replacements the target holds, else
        // '?'. Text not valid in its charset is refused.
        {"UTF-8", "ISO-8859-1", "caf\xc3\xa9", "caf\xe9"},
        {"UTF-8", "ISO-8859-1", "Prix : 5 \xe2\x82\xac", "Prix : 5 EUR"},
        {"UTF-8", "ISO-8859-1", "\xc5\x92uvre", "OEuvre"},
        {"UTF-8", "ISO-8859-1", "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x93 \xe2\x80\xa6",
         "\"q\" - ..."},
        {"UTF-8", "ISO-8859-1", "\xe4\xb8\xad", "?"},
        {"UTF-8", "ISO-8859-1", "\xff", refused},
        {"UTF-8", "ISO-8859-1", "\xe2\x82\xac\xff", refused},
        {"UTF-8", "ASCII", "caf\xc3\xa9 \xc2\xbd \xe2\x84\xa2", "cafe  1/2  (TM)"},
        // A combining mark is dropped; "\xef\xac\x81" is a ligature.
        {"UTF-8", "ASCII", "e\xcc\x81 \xef\xac\x81", "e fi"},
        // Outside the Basic Multilingual Plane: a mathematical letter.
        {"UTF-8", "ASCII", "\xf0\x9d\x90\x80", "A"},
        {"UTF-8", "KOI8-R", "\xce\xa9 \xd0\xb6 \xc3\xa9", "? \xd6 e"},
        {"UTF-8", "EUC-JP", "\xef\xac\x81\xe2\x82\xac", "fiEUR"},
        // More room than a byte's four: one byte becomes five.
        {"ISO-8859-1", "ASCII", "\xbd\xbd\xbd", " 1/2  1/2  1/2 "},
        {"UTF-8", "KOI8-R", "\xd0\x9f\xd1\x80", "\xf0\xd2"},
        {"UTF-8", "CP1251", "\xd0\x9f\xd1\x80", "\xcf\xf0"},
        {"UTF-8", "EUC-JP", "\xe3\x81\x93\xe3\x82\x93", "\xa4\xb3\xa4\xf3"},
        {"UTF-8", "SHIFT_JIS", "\xe3\x81\x93", "\x82\xb1"},
        {"UTF-8", "ISO-8859-14", "\xc5\xb5\xe1\xba\x80", "\xf0\xa8"},
        {"UTF-8", "ISO-8859-14", "\xe2\x82\xac", "EUR"},
        {"UTF-8", "ASCII", "plain", "plain"},
        {"EUC-JP", "SHIFT_JIS", "\xa4\xb3", "\x82\xb1"},
        {"KOI8-R", "CP1251", "\xf0", "\xcf"},
    // Where Windows' code page is not the charset.
#if defined(_WIN32)
        {"CP1252", "UTF-8", "\x81", "\xc2\x81"},
        {"SHIFT_JIS", "UTF-8", "\\~\x81\x60", "\\~\xef\xbd\x9e"},
        {"ISO-8859-7", "UTF-8", "\xa1", "\xca\xbd"},
#else
        {"CP1252", "UTF-8", "\x81", refused},
        {"SHIFT_JIS", "UTF-8", "\\~\x81\x60", "\xc2\xa5\xe2\x80\xbe\xe3\x80\x9c"},
        {"ISO-8859-7", "UTF-8", "\xa1", "\xe2\x80\x98"},
#endif
        {"CP932", "UTF-8", "\\~\x81\x60", "\\~\xef\xbd\x9e"},
    };
    return cases;
}

// Gives the converted bytes, or a word for the failure: "unsupported" or "out of memory" when no
// converter could be opened, `refused` when the text was not converted.
std::string converted(const charset& from, const charset& to, const std::string& text) {
    qzplat::converter_status status;
    // The text's own size is passed as the longest text the converter must take, so each row runs
    // exactly at that limit.
    qzplat::charset_converter* converter =
        qzplat::open_charset_converter(from, to, text.size(), status);
    if (converter == nullptr)
        return status == qzplat::converter_status::unsupported ? "unsupported" : "out of memory";
    // As the loader does: twice the room while the converter asks for more.
    size_t written;
    // The filler byte makes a wrong length visible: if the converter claimed more than it wrote,
    // the result would end in \x55 and differ from the expected text.
    std::string out(qzplat::most_converted_bytes(text.size()), '\x55');
    // Each try starts again from the beginning of the text with the whole buffer; nothing of a
    // short try is kept. Three bytes \xbd to ASCII need 15 bytes, five for each, which is the kind
    // of row that comes round again.
    while ((written = qzplat::convert_text(*converter, text.data(), text.size(), &out[0],
                                           out.size())) == qzplat::text_needs_more_room) {
        out.assign(2 * out.size(), '\x55');
    }
    // Closed before the result is judged, so that a refused text does not leak the converter.
    qzplat::close_charset_converter(converter);
    // text_not_converted is a marker and not a length; it must be sorted out before the value is
    // used to cut the string.
    if (written == qzplat::text_not_converted) return refused;
    EXPECT_LE(written, out.size());
    return out.substr(0, written);
}

TEST(CharsetConversion, ConvertsBetweenTheTablesCharsetsAsGlibcsGettext) {
    for (const conversion_case& c : conversions()) {
        // Names the row in a failure message, since all rows share the same expectation line.
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + ": " + c.text);
        const charset* from = named(c.from);
        const charset* to = named(c.to);
        // A misspelt charset name in a row ends the test here instead of dereferencing null below.
        ASSERT_TRUE(from != nullptr && to != nullptr);
        EXPECT_EQ(converted(*from, *to, c.text), c.expected);
    }
}

// GB18030 takes four bytes for some Latin letters: the most any byte
// becomes. Wine has no code page 54936; Windows has.
TEST(CharsetConversion, OneByteBecomesAtMostFour) {
    const charset* gb18030 = named("GB18030");
    ASSERT_NE(gb18030, nullptr);
    // One byte, the German sharp s of ISO-8859-1, must come out as the four bytes
    // \x81\x30\x89\x38.
    std::string result = converted(*named("ISO-8859-1"), *gb18030, "\xdf");
    // Only a converter that cannot be opened skips the test; a refused or wrong conversion still
    // fails below.
    if (result == "unsupported") GTEST_SKIP() << "this system cannot convert to GB18030";
    EXPECT_EQ(result, "\x81\x30\x89\x38");
    // The way back: a four-byte sequence is read as one character, U+0080, which takes two bytes
    // in UTF-8.
    EXPECT_EQ(converted(*gb18030, *named("UTF-8"), "\x81\x30\x81\x30"), "\xc2\x80");
}

TEST(CharsetConversion, TextsLongerThanTheConverterTakesAreRefused) {
    qzplat::converter_status status;
    // Opened for texts of 4 bytes at most, the limit the next calls probe from both sides.
    qzplat::charset_converter* converter =
        qzplat::open_charset_converter(*named("latin1"), *named("utf8"), 4, status);
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(status, qzplat::converter_status::ready);
    // Room enough for 5 bytes of input, so the refusal of "abcde" can only come from the
    // converter's limit and not from a short buffer.
    char out[qzplat::most_converted_bytes(5)];
    // Exactly at the limit is still accepted; the result counts the converted bytes, without a
    // terminating NUL.
    EXPECT_EQ(qzplat::convert_text(*converter, "abcd", 4, out, sizeof out), 4u);
    EXPECT_EQ(qzplat::convert_text(*converter, "abcde", 5, out, sizeof out),
              qzplat::text_not_converted);
    // Three bytes in, four out: \xe9 becomes \xc3\xa9, so an output of 3 is one too small. It also
    // shows that the converter still works after refusing a text.
    EXPECT_EQ(qzplat::convert_text(*converter, "ab\xe9", 3, out, 3), qzplat::text_needs_more_room);
    qzplat::close_charset_converter(converter);
    // One byte above longest_convertible is turned down at opening already, so there is no
    // converter to close here.
    EXPECT_EQ(qzplat::open_charset_converter(*named("latin1"), *named("utf8"),
                                             qzplat::longest_convertible + 1, status),
              nullptr);
    EXPECT_EQ(status, qzplat::converter_status::unsupported);
}

#if !defined(_WIN32)
// The names the table knows are names glibc's iconv takes for the same
// charset: what it converts from each is what it converts from the table's
// own name for it, every byte alone and some pairs.
TEST(CharsetTable, NamesAreIconvsNamesOfTheSameCharsets) {
    // Lead bytes of multi-byte charsets are incomplete when alone and fail alike, so single bytes
    // cannot tell such charsets apart well; these pairs add the difference.
    const std::vector<std::string> pairs = {"\xa4\xa2", "\xb0\xa1", "\x82\xa0", "\xa4\x40",
                                            "\x81\x40", "\x8e\xb1", "\xc4\xe3", "\xa1\xaa"};
    // Describes a charset by what iconv makes of 264 inputs, the 256 single bytes and the 8 pairs.
    // Two names whose strings are equal convert all of these alike.
    auto fingerprint = [&](const char* name) {
        std::string print;
        iconv_t descriptor = iconv_open("UTF-8", name);
        if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::string("(unknown)");
        // Takes its text by value because iconv wants a pointer to writable characters and moves
        // it along.
        auto convert = [&](std::string text) {
            char* in = &text[0];
            size_t in_left = text.size();
            char out[16];
            char* at = out;
            size_t out_left = sizeof out;
            // Puts the descriptor back into its initial state, so that an input that failed before
            // cannot influence this one.
            iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
            if (iconv(descriptor, &in, &in_left, &at, &out_left) == static_cast<size_t>(-1)) {
                // A failed input leaves a mark of its own, so bytes that are invalid in one
                // charset only make the strings differ.
                print += "-|";
            } else {
                // iconv has moved `at` behind the last byte written. The bar after each entry
                // keeps neighbouring results from running together.
                print.append(out, at).append("|");
            }
        };
        for (int byte = 0; byte < 256; ++byte) convert(std::string(1, static_cast<char>(byte)));
        for (const std::string& pair : pairs) convert(pair);
        iconv_close(descriptor);
        return print;
    };
    for (const char* name : {"ISO_8859-1:1987",
                             "ISO-IR-100",
                             "8859_1",
                             "ISO_8859-7:2003",
                             "ELOT_928",
                             "LATIN-9",
                             "ISO646-US",
                             "ISO_646.IRV:1991",
                             "ISO-10646/UTF8/",
                             "MS-ANSI",
                             "MS-CYRL",
                             "IBM874",
                             "MS_KANJI",
                             "CSEUCPKDFMTJAPANESE",
                             "WINDOWS-31J",
                             "EUC-CN",
                             "GB13000",
                             "BIG-FIVE",
                             "UHC",
                             "TIS-620",
                             "KOI8-U",
                             "ISO-8859-16"}) {
        const charset* found = named(name);
        ASSERT_NE(found, nullptr) << name;
        // Compares the alias with the table's own name for the entry found, both as iconv
        // understands them.
        EXPECT_EQ(fingerprint(name), fingerprint(found->name)) << name << " and " << found->name;
    }
}

// glibc transliterates with the calling thread's LC_CTYPE locale; the
// conversion replaces as in C.UTF-8 whatever that is (in "C", an "é" would
// be '?'), and leaves the thread's locale as it was.
TEST(CharsetConversion, ReplacesAsInCUtf8WhateverTheThreadsLocale) {
    // Only the character type category matters here; the locale belongs to this test and is freed
    // at its end.
    locale_t c = newlocale(LC_CTYPE_MASK, "C", locale_t{});
    ASSERT_NE(c, locale_t{});
    // Changes the locale of this thread alone and keeps the former one for restoring.
    locale_t before = uselocale(c);
    EXPECT_EQ(converted(*named("UTF-8"), *named("ASCII"), "caf\xc3\xa9"), "cafe");
    // Restores the former locale and, in the same call, gets the one in force until now: it must
    // still be c, or the conversion left its own behind. This has to come before freelocale,
    // because a locale in use must not be freed.
    EXPECT_EQ(uselocale(before), c);
    freelocale(c);
}

// The tables of the charsets Windows lacks are the C library's, byte for
// byte, and every character they hold goes back to its byte.
TEST(SingleByteTables, AreTheCLibrarysCharsets) {
    const std::pair<const char*, const qzplat::single_byte_table*> tables[] = {
        {"ASCII", &qzplat::ascii_table},
        {"ISO-8859-10", &qzplat::iso8859_10_table},
        {"ISO-8859-11", &qzplat::iso8859_11_table},
        {"ISO-8859-14", &qzplat::iso8859_14_table},
        {"ISO-8859-16", &qzplat::iso8859_16_table},
    };
    for (const auto& [name, table] : tables) {
        SCOPED_TRACE(name);
        // UTF-16LE fixes the byte order and writes no byte order mark, so the two output bytes can
        // be put together the same way on any machine.
        iconv_t descriptor = iconv_open("UTF-16LE", name);
        ASSERT_NE(descriptor, reinterpret_cast<iconv_t>(-1));
        for (int byte = 0; byte < 256; ++byte) {
            char in = static_cast<char>(byte);
            char* in_at = &in;
            size_t in_left = 1;
            unsigned char out[4];
            char* out_at = reinterpret_cast<char*>(out);
            size_t out_left = sizeof out;
            iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
            // Zero means converted in full. `out` is not initialised, so the next statement reads
            // it only when this holds.
            bool valid = iconv(descriptor, &in_at, &in_left, &out_at, &out_left) == 0;
            // Low byte first: \xa1 in ISO-8859-10 gives the bytes 04 01, which is 0x0104. A byte
            // iconv rejects must read as no_character in the table.
            char16_t expected =
                valid ? static_cast<char16_t>(out[0] | out[1] << 8) : qzplat::no_character;
            char16_t character =
                qzplat::single_byte_character(*table, static_cast<unsigned char>(byte));
            EXPECT_EQ(character, expected) << byte;
            // The way back is tested only for bytes that are characters; the others have nothing
            // to go back from.
            if (valid) {
                EXPECT_EQ(qzplat::single_byte_of(*table, character), byte);
            }
        }
        iconv_close(descriptor);
        // A Chinese character, which none of these charsets holds.
        EXPECT_EQ(qzplat::single_byte_of(*table, u'\u4e2d'), -1);
        // Bytes without a character, such as \xdb in ISO-8859-11, read as no_character; looking
        // the marker up must not lead back to such a byte.
        EXPECT_EQ(qzplat::single_byte_of(*table, qzplat::no_character), -1);
    }
}
#endif

}  // namespace
