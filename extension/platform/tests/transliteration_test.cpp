// The replacements Windows' conversion takes (transliteration.h) against
// glibc's iconv itself: every character of the Basic Multilingual Plane, and
// every other one with replacements, converted to charsets of several
// scripts. Where a charset lacks a character, write_transliteration must
// write what iconv writes with //TRANSLIT in the C.UTF-8 locale. Only with
// the GNU C library.

#include <cstdlib>

#if defined(__GLIBC__)

#include <gtest/gtest.h>

#include <iconv.h>
#include <locale.h>

#include <string>
#include <vector>

#include "transliteration.h"

namespace {

// Owns one iconv descriptor. Copying is deleted because two owners would close it twice.
class iconv_descriptor {
public:
    iconv_descriptor(const std::string& to, const char* from)
        : descriptor_(iconv_open(to.c_str(), from)) {}
    ~iconv_descriptor() {
        if (open()) iconv_close(descriptor_);
    }
    iconv_descriptor(const iconv_descriptor&) = delete;
    iconv_descriptor& operator=(const iconv_descriptor&) = delete;

    bool open() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // The bytes, or false when iconv refuses them.
    bool convert(const void* bytes, size_t length, std::string& out) {
        // Returns the descriptor to its initial state, so a character refused earlier can't affect
        // this one.
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        char* in = static_cast<char*>(const_cast<void*>(bytes));
        char buffer[256];
        char* at = buffer;
        size_t out_left = sizeof buffer;
        // The second call, without input, writes out anything iconv still holds and any closing
        // shift sequence. On a refusal `out` stays as it was.
        if (iconv(descriptor_, &in, &length, &at, &out_left) == static_cast<size_t>(-1) ||
            iconv(descriptor_, nullptr, nullptr, &at, &out_left) == static_cast<size_t>(-1)) {
            return false;
        }
        out.assign(buffer, at);
        return true;
    }

private:
    iconv_t descriptor_;
};

TEST(Transliteration, WritesWhatGlibcWritesForEveryCharacter) {
    locale_t c_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (c_utf8 == locale_t{}) GTEST_SKIP() << "no C.UTF-8 locale";
    // Transliteration depends on the locale's LC_CTYPE; uselocale sets it for this thread only.
    locale_t before = uselocale(c_utf8);

    std::vector<char32_t> characters;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        // Surrogates are not characters and can't be converted on their own.
        if (c < 0xD800 || c > 0xDFFF) characters.push_back(c);
    }
    for (size_t i = 0; i < qzplat::transliteration_entry_count; ++i) {
        char32_t c = qzplat::transliteration_entries[i].character;
        // Entries below 0x10000 are already in the list from the loop above.
        if (c >= 0x10000) characters.push_back(c);
    }
    for (const char* charset :
         {"ASCII", "ISO-8859-1", "ISO-8859-2", "ISO-8859-7", "ISO-8859-15", "KOI8-R", "CP1251",
          "CP1252", "TIS-620", "EUC-JP", "SHIFT_JIS", "GB2312", "BIG5", "EUC-KR"}) {
        SCOPED_TRACE(charset);
        // The first descriptor gives the expected bytes, the second tells whether the charset has
        // the character itself, and the third converts replacements, which arrive as UTF-16 units.
        // Naming the byte order lets characters be passed straight from memory on a little-endian
        // machine.
        iconv_descriptor glibc(std::string(charset) + "//TRANSLIT", "UTF-32LE");
        iconv_descriptor strictly(charset, "UTF-32LE");
        iconv_descriptor replacement(charset, "UTF-16LE");
        ASSERT_TRUE(glibc.open() && strictly.open() && replacement.open());
        int differ = 0;
        for (char32_t c : characters) {
            std::string expected;
            if (!glibc.convert(&c, 4, expected)) expected = "(refused)";
            std::string ours;
            // A replacement is looked for only when the strict conversion refuses, so a character
            // the charset has must come out unchanged on both sides.
            if (!strictly.convert(&c, 4, ours)) {
                ours.clear();
                bool replaced =
                    qzplat::write_transliteration(c, [&](const char16_t* units, size_t length) {
                        std::string put;
                        // iconv counts bytes, two to a unit. Returning false reports that the
                        // charset can't take this text, and nothing is appended to `ours`.
                        if (!replacement.convert(units, 2 * length, put)) return false;
                        ours += put;
                        return true;
                    });
                // The same marker as above, so a character refused by both sides counts as
                // agreement.
                if (!replaced) ours = "(refused)";
            }
            // `differ` grows only on a mismatch. The first five are printed for each charset, and
            // the check after the loop still reports the full count.
            if (ours != expected && ++differ <= 5) {
                ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << ": " << ours
                              << " where glibc writes " << expected;
            }
        }
        EXPECT_EQ(differ, 0);
    }
    // The thread must leave the locale before it is freed.
    uselocale(before);
    freelocale(c_utf8);
}

}  // namespace

#endif
