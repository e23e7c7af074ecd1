#include <gtest/gtest.h>

#include "catalog_name.h"

using namespace qz;

namespace {

TEST(CatalogName, LocalesThatSpellOneFolderOfTheirOwn) {
    const char* const accepted[] = {"de",    "de_DE", "pt-BR", "zh_Hans", "sr@latin",  "en",
                                    "EN",    "",      "...de", ".de",     "de..at",    "CONSOLE",
                                    "COM10", "COM0",  "LPT",   "nul_de",  "auxiliary", "\xc3\xa9"};
    for (const char* locale : accepted) EXPECT_TRUE(locale_names_a_catalog(locale)) << locale;
}

TEST(CatalogName, LocalesThatLeaveOrAlterTheirFolderNameNone) {
    const char* const refused[] = {"/", "de/", "/de", "./de", "../de", "de//", "de\\", "..\\x", ".",
                                   "..",
                                   // Windows trims these to another name.
                                   "de.", "de ", "de. .", "de..", " ",
                                   // Windows devices, with or without an extension, in any case.
                                   "CON", "con", "Prn", "AUX", "nul", "NUL.txt", "nul .de", "COM1",
                                   "com9", "LPT1", "lpt9.x", "COM\xc2\xb9", "LPT\xc2\xb3"};
    for (const char* locale : refused) EXPECT_FALSE(locale_names_a_catalog(locale)) << locale;
}

TEST(CatalogName, DomainsMayEndInDotsButNotLeaveTheFolder) {
    for (const char* domain : {"ui", "ui.", "messages", "CON"}) {
        EXPECT_TRUE(domain_names_a_catalog(domain)) << domain;
    }
    // An empty domain would name a hidden ".mo" file no domain names.
    for (const char* domain : {"../ui", "a/b", "a\\b", ".", "..", ""}) {
        EXPECT_FALSE(domain_names_a_catalog(domain)) << domain;
    }
}

}  // namespace
