/*
 * Checks how a comma-separated language list is cut into names, and how preloading turns such a
 * list into the languages of a domain slot. The first test drives next_language alone. The others
 * share a fixture that writes catalogs into a temporary folder, preloads from it, and reads back
 * both the slot's languages and the logged messages. Catalogs have to be on disk before the
 * preload, which tries each listed name once. Expected indexes count from the "en" entry at 0, so
 * the first language that loads gets 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language_list.h"
#include "locale_selection.h"
#include "log_lines.h"
#include "mo_writer.h"
#include "preload.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// Every name next_language gives for a list, cutting it in place.
std::vector<char*> split_language_list(char* list) {
    std::vector<char*> names;
    // next_language moves the cursor on and returns null once the list is used up. An empty name
    // is a pointer to an empty string, not null, so it does not end the loop.
    char* cursor = list;
    while (char* name = next_language(cursor)) names.push_back(name);
    return names;
}

struct split_case {
    const char* list;
    std::vector<std::string> names;
};

TEST(LanguageList, CutsAtEveryCommaInPlace) {
    // A comma at the end adds no empty name after it, yet the empty list still gives one: "zh,"
    // gives one name, ",," gives two empty ones, "" gives one. Spaces stay part of the name.
    const split_case cases[] = {
        {"zh,ko,ja", {"zh", "ko", "ja"}},
        {"", {""}},
        {",", {""}},
        {",,", {"", ""}},
        {"zh,,ja", {"zh", "", "ja"}},
        {"zh,", {"zh"}},
        {",zh", {"", "zh"}},
        {"zh,ja,", {"zh", "ja"}},
        {" zh , ko", {" zh ", " ko"}},
        {"zh", {"zh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Cutting writes into the text, so it works on a copy of the literal. The names point into
        // this buffer, which has to outlive them.
        std::string buffer = c.list;
        std::vector<char*> names = split_language_list(&buffer[0]);
        std::vector<std::string> texts(names.begin(), names.end());
        EXPECT_EQ(texts, c.names);
        for (char* name : names) {
            EXPECT_GE(name, &buffer[0]);
            // The end itself is allowed: for the empty list the one name points at the terminator,
            // at offset 0 of a buffer of size 0.
            EXPECT_LE(name, &buffer[0] + buffer.size());
        }
        EXPECT_EQ(buffer.find(','), std::string::npos) << "every comma is overwritten";
        EXPECT_EQ(buffer.size(), std::string(c.list).size());
    }
}

// The message with the empty id is the header entry of a gettext catalog.
const std::vector<mo_message> catalog = {{"", "header"}, {"Open", "translated Open"}};

// Each test gets a folder, registry and log of its own, so indexes and messages start afresh.
struct preload_fixture : ::testing::Test {
    temp_dir dir;
    catalog_registry registry;
    log_messages messages;

    // The directory as configured by default: with a trailing slash.
    std::string directory() const { return dir.path() + "/"; }
    void write(std::initializer_list<const char*> languages) {
        for (const char* language : languages) dir.write_catalog(language, "ui", write_mo(catalog));
    }
    void preload(const std::string& languages, const std::string& domain = "ui") {
        preload_catalogs(registry, directory().c_str(), domain.c_str(), languages.c_str(),
                         load_settings{}, messages);
    }
    // Needs an earlier preload: an empty registry has no first slot to dereference. With a single
    // slot there is no doubt which one is meant.
    const domain_slot& slot() const { return *registry.slots.begin()->second; }
    std::vector<std::string> languages() const {
        std::vector<std::string> names;
        for (const language_name& entry : slot().languages) names.push_back(*entry.name);
        return names;
    }
    // Keeps the level 3 lines only, for tests in which failure reports would get in the way.
    std::vector<log_line> traces() const {
        std::vector<log_line> lines;
        for (const auto& line : log_lines(messages)) {
            if (line.first == 3) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(preload_fixture, LoadsEveryListedLanguageIntoSlotZero) {
    write({"zh", "ko", "ja"});
    preload("zh,ko,ja");
    ASSERT_EQ(registry.slots.size(), 1u);
    EXPECT_EQ(slot_key_text(slot()), directory() + "\nui");
    EXPECT_EQ(languages(), (std::vector<std::string>{"en", "zh", "ko", "ja"}));
    // Starts at 1 because entry 0 is "en", which stands for untranslated text and has no catalog.
    for (uint32_t i = 1; i < 4; ++i) EXPECT_NE(slot().languages[i].current, nullptr);
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                       {3, "Attempting to load: languages zh,ko,ja"},
                                       {3, "Attempting to load: language zh 1"},
                                       {3, "Attempting to load: language ko 2"},
                                       {3, "Attempting to load: language ja 3"},
                                   }));
}

TEST_F(preload_fixture, MissingLanguageIsSkippedAndReported) {
    write({"zh", "ja"});
    preload("zh,ko,ja");
    EXPECT_EQ(languages(), (std::vector<std::string>{"en", "zh", "ja"}));
    // The number in a trace is the index the language would take. "ko" is tried as 2 and fails, so
    // "ja" is tried as 2 again. A file that cannot be opened is reported at level 2.
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                       {3, "Attempting to load: languages zh,ko,ja"},
                                       {3, "Attempting to load: language zh 1"},
                                       {3, "Attempting to load: language ko 2"},
                                       {2, "Failed to open gettext file for: ko Filename: " +
                                               platform_separators(dir.catalog_path("ko", "ui"))},
                                       {3, "Attempting to load: language ja 2"},
                                   }));
}

TEST_F(preload_fixture, RefusedFilesAndNamesAreReportedAtLevelOne) {
    write({"zh"});
    // Passing true gives a file whose magic number reads de120495, the gettext magic 950412de with
    // its bytes reversed. Such a file is refused.
    dir.write_catalog("ko", "ui", write_mo(catalog, true));
    // Ten bytes are fewer than the 28 of a gettext header, so this file is reported by its size.
    dir.write_catalog("ja", "ui", mo_bytes(10, 0));
    // "zh" has a catalog, so the last two names are refused for how they are written, not for a
    // missing file.
    preload("zh,ko,ja,../zh,zh.");
    EXPECT_EQ(languages(), (std::vector<std::string>{"en", "zh"}));
    std::vector<log_line> reports;
    for (const auto& line : log_lines(messages)) {
        if (line.first != 3) reports.push_back(line);
    }
    EXPECT_EQ(reports, (std::vector<log_line>{
                           {1, "Bad magic for gettext file for: ko Magic Number: de120495"},
                           {1, "Malformed gettext file for: ja Header: 10 bytes"},
                           {1, "Invalid locale name: ../zh"},
                           {1, "Invalid locale name: zh."},
                       }));
}

TEST_F(preload_fixture, ADomainThatLeavesTheFolderLoadsNothing) {
    write({"zh"});
    preload("zh", "../ui");
    // A slot exists even for the refused domain, and it holds "en" alone.
    EXPECT_EQ(languages(), (std::vector<std::string>{"en"}));
    EXPECT_EQ(log_lines(messages).back(), (log_line{1, "Invalid domain name: ../ui"}));
}

TEST_F(preload_fixture, LanguagesAfterAFailureTakeTheNextIndex) {
    // "pl" is left out on purpose. "de" to "nl" take 1 to 4, "pl" is tried as 5 and fails, then
    // "sv" gets 5 and "da" 6.
    write({"de", "fr", "it", "nl", "sv", "da"});
    preload("de,fr,it,nl,pl,sv,da");
    EXPECT_EQ(languages(), (std::vector<std::string>{"en", "de", "fr", "it", "nl", "sv", "da"}));
    EXPECT_EQ(find_language(slot(), "sv"), 5u);
    EXPECT_EQ(find_language(slot(), "da"), 6u);
}

struct attempts_case {
    const char* list;
    std::vector<std::string> attempted;
};

TEST_F(preload_fixture, OneAttemptPerListedNameEmptyOnesIncluded) {
    const attempts_case cases[] = {
        {"", {""}},
        {",", {""}},
        {"zh,", {"zh"}},
        {"zh,,ja", {"zh", "", "ja"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The cases share one directory and domain, so without clearing both, a case would see the
        // slot and messages of the one before.
        clear_registry(registry);
        messages.clear();
        preload(c.list);
        std::vector<log_line> expected = {
            {3, std::string("Attempting to load: languages ") + c.list}};
        for (const auto& name : c.attempted) {
            // No catalog is written in this test, so no attempt uses up an index and each one is
            // traced as 1.
            expected.push_back({3, "Attempting to load: language " + name + " 1"});
        }
        EXPECT_EQ(traces(), expected);
        EXPECT_EQ(languages(), (std::vector<std::string>{"en"}));
    }
}

TEST_F(preload_fixture, EmptyNameOpensNothing) {
    // <directory>/LC_MESSAGES/ui.mo is a file no language names.
    dir.write_catalog("", "ui", write_mo({{"Hello", "Hallo"}}));
    preload("");
    // Comparing the whole log shows that an empty name is traced, with nothing between the two
    // spaces, but brings no failure report.
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{{3, "Attempting to load: languages "},
                                                          {3, "Attempting to load: language  1"}}));
    EXPECT_EQ(languages(), (std::vector<std::string>{"en"}));
}

TEST_F(preload_fixture, DuplicatesAndEnglishLoadLikeAnyOtherName) {
    write({"zh", "en"});
    preload("zh,en,zh");
    // Repeated names are not merged: each gets an index, and a lookup by name gives the lowest
    // one. For "en" that is 2, since entry 0 is not matched by name.
    EXPECT_EQ(languages(), (std::vector<std::string>{"en", "zh", "en", "zh"}));
    EXPECT_EQ(find_language(slot(), "zh"), 1u);
    EXPECT_EQ(find_language(slot(), "en"), 2u);
    EXPECT_EQ(slot().languages[1].current, slot().languages[3].current) << "one file, one copy";
    // A plain selection of "en" stays untranslated all the same.
    locale_selection plain =
        select_in_registry(registry, directory().c_str(), "ui", "en", load_settings{}, messages);
    // Slot 0 means untranslated, even though a catalog for "en" is loaded at index 2.
    EXPECT_EQ(plain.lang_slot, 0u);
    EXPECT_EQ(plain.selected, nullptr);
}

}  // namespace
