// The read stage alone: a catalog made of an opened file, with no registry.
// What converting it reported stays with the catalog, so that a catalog
// made later from what the read kept warns exactly as the read did; msgids
// equal to a given catalog's are shared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_read.h"
#include "log_lines.h"
#include "message_lookup.h"
#include "mo_loader.h"
#include "mo_writer.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// Opens the "ui" catalog of one language and converts it with no registry involved. A file that
// doesn't open is recorded as a failure and gives null, so callers assert before using the result.
// The caller owns the catalog and ends with release_catalog().
catalog* read_catalog(const temp_dir& dir, const char* language, const char* codeset,
                      const std::vector<catalog*>& sources, log_messages& messages) {
    catalog_file file;
    char detail[load_detail_size];
    if (open_catalog(dir.path().c_str(), language, "ui", file, detail) != load_ok) {
        ADD_FAILURE() << detail;
        return nullptr;
    }
    read_settings settings;
    // A fixed time, so that a test can expect exactly 42 in checked_at.
    settings.now = 42;
    settings.codeset = codeset;
    return catalog_from_file(file, "the path", sources, language, settings, messages);
}

TEST(CatalogRead, WhatConvertingReportedStaysWithTheCatalog) {
    struct conversion_case {
        const char* charset;
        const char* codeset;
        codeset_outcome outcome;
        std::vector<log_line> lines;
    };
    // A character that can't be converted doesn't change the outcome: in the EUC-JP case
    // "\xb3\xab" converts and "\xa4" doesn't, which gives "converted" with one warning that counts
    // 1. An unknown name on either side has its own outcome, and an empty codeset leaves the text
    // as stored without a warning.
    const conversion_case cases[] = {
        {"ISO-8859-1", "UTF-8", codeset_outcome::converted, {}},
        {"EUC-JP",
         "UTF-8",
         codeset_outcome::converted,
         {{2, "Unconvertible translations in gettext file for: xx 1 not in UTF-8"}}},
        {"x-bogus",
         "UTF-8",
         codeset_outcome::unknown_charset,
         {{1, "Unknown charset in gettext file for: xx Charset: x-bogus"}}},
        {"ISO-8859-1",
         "x-bogus",
         codeset_outcome::unknown_target,
         {{1, "Unknown charset in gettext file for: xx Codeset: x-bogus"}}},
        {"ISO-8859-1", "", codeset_outcome::as_stored, {}},
    };
    for (const conversion_case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + " to " + c.codeset);
        temp_dir dir;
        // "\xa4" alone is no EUC-JP character; in ISO-8859-1 it is one.
        dir.write_catalog(
            "xx", "ui",
            write_mo({{"", std::string("Content-Type: text/plain; charset=") + c.charset + "\n"},
                      {"Open", "\xb3\xab"},
                      {"Size", "\xa4"}}));
        log_messages messages;
        catalog* made = read_catalog(dir, "xx", c.codeset, {}, messages);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->conversion.outcome, c.outcome);
        EXPECT_EQ(log_lines(messages), c.lines);
        EXPECT_EQ(made->checked_at, 42);
        // Starts empty, so the lines compared below can come only from what the catalog kept, not
        // from the read itself.
        log_messages again;
        EXPECT_TRUE(report_conversion(made->conversion, "xx", c.codeset, again));
        EXPECT_EQ(log_lines(again), c.lines) << "what the kept report tells";
        release_catalog(made);
    }
}

TEST(CatalogRead, MsgidsSharedWithACatalogThatHasTheSame) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo({{"Open", "Offnen"}, {"Size", "Grosse"}}));
    dir.write_catalog("fr", "ui", write_mo({{"Open", "Ouvrir"}, {"Size", "Taille"}}));
    // One msgid where de has two, so this catalog can't use de's set.
    dir.write_catalog("it", "ui", write_mo({{"Open", "Apri"}}));
    log_messages messages;
    catalog* de = read_catalog(dir, "de", nullptr, {}, messages);
    ASSERT_NE(de, nullptr);
    catalog* fr = read_catalog(dir, "fr", nullptr, {de}, messages);
    catalog* it = read_catalog(dir, "it", nullptr, {de}, messages);
    ASSERT_NE(fr, nullptr);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(fr->msgids, de->msgids);
    EXPECT_NE(it->msgids, de->msgids);
    lookup_tables tables = tables_of(*fr);
    // The length goes in separately, 4 for "Size". Finding "Taille" shows that fr keeps its own
    // translations while its msgids are those of de.
    int32_t found = find_exact(tables, "Size", 4);
    ASSERT_GE(found, 0);
    EXPECT_EQ(whole_translation(tables, found), "Taille");
    EXPECT_TRUE(messages.empty());
    // de goes first, while fr, which shares its msgids, is still held.
    for (catalog* made : {de, fr, it}) release_catalog(made);
}

}  // namespace
