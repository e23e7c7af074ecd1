// Locale lists read as GNU gettext reads LANGUAGE. The orders below are the
// C library's, established by locale_chain_gnu_test.cpp, which checks them
// against glibc itself.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "locale_chain.h"

using namespace qz;

namespace {

using strings = std::vector<std::string>;

strings texts(const std::vector<std::string_view>& views) {
    return strings(views.begin(), views.end());
}

TEST(LocaleVariants, EachNameInGnuOrder) {
    struct variant_case {
        std::string name;
        strings variants;
    };
    const variant_case cases[] = {
        {"de_DE.UTF-8@euro",
         {"de_DE.UTF-8@euro", "de_DE.utf8@euro", "de_DE@euro", "de.UTF-8@euro", "de.utf8@euro",
          "de@euro", "de_DE.UTF-8", "de_DE.utf8", "de_DE", "de.UTF-8", "de.utf8", "de"}},
        {"de", {"de"}},
        {"pt_BR", {"pt_BR", "pt"}},
        {"sr_RS@latin", {"sr_RS@latin", "sr@latin", "sr_RS", "sr"}},
        {"de@euro", {"de@euro", "de"}},
        {"de.UTF-8", {"de.UTF-8", "de.utf8", "de"}},
        // A codeset already normal comes once.
        {"de_DE.utf8", {"de_DE.utf8", "de_DE", "de.utf8", "de"}},
        {"ja_JP.EUC-JP", {"ja_JP.EUC-JP", "ja_JP.eucjp", "ja_JP", "ja.EUC-JP", "ja.eucjp", "ja"}},
        // Digits only after normalising: "iso" before them.
        {"de.8859-1", {"de.8859-1", "de.iso88591", "de"}},
        {"de.123", {"de.123", "de.iso123", "de"}},
        // Only ASCII letters and digits stay.
        {"de.\xc3\x84"
         "B",
         {"de.\xc3\x84"
          "B",
          "de.b", "de"}},
        {"de_DE.---@euro",
         {"de_DE.---@euro", "de_DE@euro", "de.---@euro", "de@euro", "de_DE.---", "de_DE", "de.---",
          "de"}},
        // Empty parts count as absent, and the name is not tried as given.
        {"de_", {"de"}},
        {"de@", {"de"}},
        {"de_.UTF-8", {"de.UTF-8", "de.utf8", "de"}},
        {"de_DE@", {"de_DE", "de"}},
        {"de_AT.", {"de_AT", "de"}},
        {"de_AT.@euro", {"de_AT@euro", "de@euro", "de_AT", "de"}},
        // glibc tries de_AT.. too, which Windows would read as de_AT.
        {"de_AT..", {"de_AT", "de"}},
        // The territory runs to a '.' or '@', the codeset to an '@', the
        // modifier to the end.
        {"de_DE_X", {"de_DE_X", "de"}},
        {"de.UTF-8_DE", {"de.UTF-8_DE", "de.utf8de", "de"}},
        {"de@euro.UTF-8", {"de@euro.UTF-8", "de"}},
        {"de@a@b", {"de@a@b", "de"}},
        // No language: the name alone.
        {"_DE", {"_DE"}},
        {".UTF-8", {".UTF-8"}},
        {"@euro", {"@euro"}},
        // Only "C" and "POSIX" end a list; these are names like any other.
        {"C.UTF-8", {"C.UTF-8", "C.utf8", "C"}},
        {"C_X", {"C_X", "C"}},
        // Variants that Windows would read as a device or trim are left out.
        {"CON_DE", {"CON_DE"}},
        {"nul_de.UTF-8", {"nul_de.UTF-8", "nul_de.utf8", "nul_de"}},
        {"de .UTF-8", {"de .UTF-8", "de .utf8"}},
    };
    for (const variant_case& c : cases) {
        EXPECT_EQ(locale_variants(c.name), c.variants) << c.name;
    }
}

TEST(LocaleChain, NamesInOrderEachFolderOnce) {
    struct chain_case {
        std::string list;
        strings folders;
        strings names;
        strings refused;
    };
    const chain_case cases[] = {
        {"de_AT:de", {"de_AT", "de"}, {"de_AT", "de"}, {}},
        {"de_CH.UTF-8:de_DE:de",
         {"de_CH.UTF-8", "de_CH.utf8", "de_CH", "de.UTF-8", "de.utf8", "de", "de_DE"},
         {"de_CH.UTF-8", "de_DE", "de"},
         {}},
        {"::de:::fr:", {"de", "fr"}, {"de", "fr"}, {}},
        {"", {}, {}, {}},
        {":::", {}, {}, {}},
        // "C" and "POSIX" end the list; lower case or with a codeset they do not.
        {"C:de", {}, {}, {}},
        {"POSIX", {}, {}, {}},
        {"de:C:fr", {"de"}, {"de"}, {}},
        {"de:POSIX:../x", {"de"}, {"de"}, {}},
        {"c:de", {"c", "de"}, {"c", "de"}, {}},
        {"C.UTF-8:de", {"C.UTF-8", "C.utf8", "C", "de"}, {"C.UTF-8", "de"}, {}},
        // Names that would leave their folder, and names that Windows
        // alters or takes for a device in every variant, are reported and
        // skipped; the rest of the list still counts.
        {"../x:de/x:de\\x:.:..:de :CON:lpt1.de:fr",
         {"fr"},
         {"fr"},
         {"../x", "de/x", "de\\x", ".", "..", "de ", "CON", "lpt1.de"}},
        // Others are read as glibc reads them, their variants that Windows
        // would alter left out: an empty codeset is absent.
        {"de_AT.:de.:fr_FR..", {"de_AT", "de", "fr_FR", "fr"}, {"de_AT.", "de.", "fr_FR.."}, {}},
        {"de_AT .UTF-8:x_CON",
         {"de_AT .UTF-8", "de_AT .utf8", "de.UTF-8", "de.utf8", "de", "x_CON", "x"},
         {"de_AT .UTF-8", "x_CON"},
         {}},
        {"CON_DE:nul.de", {"CON_DE"}, {"CON_DE"}, {"nul.de"}},
        {std::string("de\0x:fr", 7), {"fr"}, {"fr"}, {std::string("de\0x", 4)}},
    };
    for (const chain_case& c : cases) {
        SCOPED_TRACE(c.list);
        locale_chain chain = read_locale_chain(c.list);
        EXPECT_EQ(chain.folders, c.folders);
        EXPECT_EQ(texts(chain.names), c.names);
        EXPECT_EQ(texts(chain.refused), c.refused);
        EXPECT_FALSE(chain.cut);
    }
}

TEST(LocaleChain, NamesLongerThanAFileNameAreRefused) {
    const std::string longest(255, 'a');
    const std::string too_long(256, 'a');
    const std::string list = longest + ":" + too_long + ":de";
    locale_chain chain = read_locale_chain(list);
    EXPECT_EQ(chain.folders, (strings{longest, "de"}));
    EXPECT_EQ(texts(chain.refused), strings{too_long});

    // A variant that normalising makes too long is left out.
    const std::string near = std::string(251, 'a') + ".1-2";
    EXPECT_EQ(locale_variants(near), (strings{near, std::string(251, 'a')}));
}

// Whatever the list, at most most_chain_names names are read: refused ones
// count, empty ones do not, and the list is reported cut only when a
// further name was left unread.
TEST(LocaleChain, LongListsAreCutAfterSixteenNames) {
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "l" + std::to_string(i) + "_XX.UTF-8@m:";
    locale_chain chain = read_locale_chain(many);
    EXPECT_TRUE(chain.cut);
    ASSERT_EQ(chain.names.size(), most_chain_names);
    EXPECT_EQ(chain.names.back(), "l15_XX.UTF-8@m");
    EXPECT_EQ(chain.folders.size(), most_chain_names * 12);

    std::string refused;
    for (int i = 0; i < 10000; ++i) refused += "../" + std::to_string(i) + ":";
    chain = read_locale_chain(refused);
    EXPECT_TRUE(chain.cut);
    EXPECT_EQ(chain.refused.size(), most_chain_names);
    EXPECT_TRUE(chain.folders.empty());

    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += ":::l" + std::to_string(i);
    EXPECT_FALSE(read_locale_chain(sixteen + ":::").cut);
    EXPECT_FALSE(read_locale_chain(sixteen + ":C:de").cut) << "the list ended there anyway";
    EXPECT_TRUE(read_locale_chain(sixteen + ":de").cut);

    const std::string megabyte(1 << 20, 'x');
    chain = read_locale_chain(megabyte);
    EXPECT_TRUE(chain.folders.empty());
    ASSERT_EQ(chain.refused.size(), 1u);
    EXPECT_EQ(chain.refused[0].size(), megabyte.size());
    chain = read_locale_chain(std::string(1 << 20, ':') + "de");
    EXPECT_EQ(chain.folders, strings{"de"});
}

}  // namespace
