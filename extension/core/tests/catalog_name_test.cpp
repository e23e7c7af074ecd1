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

// A domain is followed by ".mo": trailing dots and blanks stay in the name,
// but a device name stays a device whatever follows it.
TEST(CatalogName, DomainsMayEndInDotsButNotLeaveTheFolderNorNameADevice) {
    for (const char* domain :
         {"ui", "ui.", "ui ", "ui. .", "messages", "...", "CONSOLE", "COM10", "COM0", "LPT",
          "nul_app", "auxiliary", "con-app", "COM\xc2\xb9x", "\xc3\xa9"}) {
        EXPECT_TRUE(domain_names_a_catalog(domain)) << domain;
    }
    for (const char* domain :
         {"../ui", "a/b", "a\\b", ".", "..", "",
          // Windows devices, with or without an extension, in any case.
          "CON", "con", "Prn", "AUX", "nul", "aux.txt", "NUL.", "nul ", "con .ui", "COM1", "com9",
          "LPT1", "lpt9.x", "COM\xc2\xb9", "LPT\xc2\xb2", "lpt\xc2\xb3.app"}) {
        EXPECT_FALSE(domain_names_a_catalog(domain)) << domain;
    }
}

}  // namespace
