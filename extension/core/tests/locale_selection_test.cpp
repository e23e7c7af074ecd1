#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "find_message.h"
#include "locale_selection.h"
#include "log_lines.h"
#include "mo_writer.h"
#include "registry_release.h"
#include "temp_dir.h"

namespace {

const std::vector<mo_message> german = {{"", "header de"}, {"Cancel", "Abbrechen"}, {"Open", "Offnen"}};
const std::vector<mo_message> chinese = {{"", "header zh"}, {"Cancel", "\xe5\x8f\x96\xe6\xb6\x88"}, {"Open", "\xe6\x89\x93\xe5\xbc\x80"}};

struct selection_fixture : ::testing::Test {
    temp_dir dir;
    catalog_registry registry;
    locale_selection selection{};
    log_messages messages;

    ~selection_fixture() override { registry_release(registry); }

    int64_t select(const std::string& locale, const std::string& domain = "ui") {
        return select(dir.path(), locale, domain);
    }
    int64_t select(const std::string& directory, const std::string& locale,
                   const std::string& domain) {
        messages.clear();
        return select_in_registry(registry, directory.c_str(), domain.c_str(), locale.c_str(),
                                  selection, messages);
    }
    std::string key() const { return dir.path() + "\nui"; }
    std::string tried(const std::string& language) const {
        return backslashed(dir.catalog_path(language, "ui"));
    }
    std::string translate(const std::string& msgid) const {
        int32_t i = find_message(msgid.data(), static_cast<uint32_t>(msgid.size()),
                                 selection.message_count, selection.msgids);
        if (i < 0) return msgid;
        const catalog_entry& entry = selection.msgstrs[i];
        return entry.length == 0 ? std::string() : std::string(entry.bytes, entry.length);
    }
};

TEST_F(selection_fixture, EnglishCreatesTheSlotAndLoadsNothing) {
    dir.write_catalog("en", "ui", write_mo(german));
    selection.message_count = 77;
    EXPECT_EQ(select("en"), 0);
    EXPECT_EQ(selection.domain_slot, 0);
    EXPECT_EQ(selection.lang_slot, 0u);
    EXPECT_EQ(selection.message_count, 77u) << "table fields are kept for index 0";
    EXPECT_EQ(registry.domain_count, 1u);
    EXPECT_EQ(registry.language_count[0], 0u) << "the slot stays in its created state";
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{{3, "Locale set to: en (0) in (0) " + key()}}));
}

TEST_F(selection_fixture, FirstSelectionLoadsThenLaterOnesReuse) {
    dir.write_catalog("de", "ui", write_mo(german));
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                       {3, "Attempting to load: language de 0"},
                                       {3, "Locale set to: de (1) in (0) " + key()},
                                   }));
    EXPECT_EQ(selection.domain_slot, 0);
    EXPECT_EQ(selection.lang_slot, 1u);
    EXPECT_EQ(selection.message_count, 3u);
    EXPECT_EQ(selection.msgids, registry.domain_catalogs[0][0]);
    EXPECT_EQ(selection.msgstrs, registry.domain_catalogs[0][1]);
    EXPECT_EQ(translate("Open"), "Offnen");
    EXPECT_EQ(translate(""), "header de");

    // The file is gone, yet the language is still there: no second read.
    std::filesystem::remove(dir.catalog_path("de", "ui"));
    selection = locale_selection{};
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{{3, "Locale set to: de (1) in (0) " + key()}}));
    EXPECT_EQ(translate("Cancel"), "Abbrechen");
    EXPECT_EQ(registry.language_count[0], 2u);
}

TEST_F(selection_fixture, LanguagesAreNumberedPerSlotInLoadOrder) {
    temp_dir other;
    for (const temp_dir* d : {&dir, &other}) {
        d->write_catalog("de", "ui", write_mo(german));
        d->write_catalog("zh", "ui", write_mo(chinese));
    }
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(select("zh"), 2);
    EXPECT_EQ(select(other.path(), "zh", "ui"), 1);
    EXPECT_EQ(selection.domain_slot, 1);
    EXPECT_EQ(translate("Open"), "\xe6\x89\x93\xe5\xbc\x80");
    EXPECT_EQ(select(other.path(), "de", "ui"), 2);
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(selection.domain_slot, 0);
    EXPECT_EQ(translate("Open"), "Offnen");
}

TEST_F(selection_fixture, MissingCatalogIsReportedOnEverySelection) {
    dir.write_catalog("de", "ui", write_mo(german));
    ASSERT_EQ(select("de"), 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(select("ko"), 0);
        EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                           {3, "Attempting to load: language ko 2"},
                                           {2, "Failed to open gettext file for: ko Filename: " + tried("ko")},
                                           {3, "Locale set to: ko (0) in (0) " + key()},
                                       }));
        EXPECT_EQ(selection.lang_slot, 0u);
        EXPECT_EQ(selection.msgstrs, registry.domain_catalogs[0][1]) << "kept from the last selection";
        EXPECT_EQ(registry.language_count[0], 2u);
    }
    // Once the file exists the next selection loads it.
    dir.write_catalog("ko", "ui", write_mo(german));
    EXPECT_EQ(select("ko"), 2);
}

TEST_F(selection_fixture, RefusedFilesAreReportedAtLevelOneAndRecordNothing) {
    dir.write_catalog("de", "ui", write_mo(german));
    dir.write_catalog("be", "ui", write_mo(german, true));
    dir.write_catalog("xx", "ui", mo_bytes{1, 2, 3});
    dir.write_catalog("fr", "ui", write_mo({{"", "h"}, {"a", "b"}}));
    ASSERT_EQ(select("de"), 1);

    struct refused {
        const char* locale;
        log_line report;
    };
    const refused cases[] = {
        {"be", {1, "Bad magic for gettext file for: be Magic Number: de120495"}},
        {"xx", {1, "Malformed gettext file for: xx Header: 3 bytes"}},
        {"fr", {1, "Malformed gettext file for: fr Strings: 2, domain has 3"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(select(c.locale), 0);
        EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                           {3, std::string("Attempting to load: language ") + c.locale + " 2"},
                                           c.report,
                                           {3, std::string("Locale set to: ") + c.locale + " (0) in (0) " + key()},
                                       }));
    }
    EXPECT_EQ(registry.language_count[0], 2u);
    EXPECT_EQ(registry.domain_message_count[0], 3u);
    EXPECT_EQ(registry.domain_catalogs[0][2], nullptr);
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(translate("Cancel"), "Abbrechen");
}

TEST_F(selection_fixture, FirstFailureInANewSlotLeavesItInitialised) {
    EXPECT_EQ(select("zh"), 0);
    EXPECT_EQ(log_lines(messages)[0], (log_line{3, "Attempting to load: language zh 0"}));
    EXPECT_EQ(registry.domain_count, 1u);
    EXPECT_EQ(registry.language_count[0], 1u);
    EXPECT_EQ(registry.domain_catalogs[0][0], nullptr);
}

TEST_F(selection_fixture, CaseOfEnglishMatters) {
    EXPECT_EQ(select("EN"), 0);
    EXPECT_EQ(log_lines(messages)[1].second, "Failed to open gettext file for: EN Filename: " + tried("EN"));
    dir.write_catalog("EN", "ui", write_mo(german));
    EXPECT_EQ(select("EN"), 1);
}

TEST_F(selection_fixture, SixthLanguageGrowsTheListAndGetsIndexFive) {
    const char* names[] = {"de", "fr", "it", "nl", "pl"};
    for (const char* name : names) dir.write_catalog(name, "ui", write_mo(german));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(select(names[i]), i + 1);
    EXPECT_EQ(registry.language_capacity[0], 10u);
    EXPECT_EQ(registry.language_count[0], 6u);
    EXPECT_EQ(log_lines(messages)[0].second, "Attempting to load: language pl 5");
    EXPECT_EQ(select("de"), 1);
}

TEST_F(selection_fixture, DomainsOfOneDirectoryAreSeparateSlots) {
    dir.write_catalog("de", "ui", write_mo(german));
    dir.write_catalog("de", "admin", write_mo({{"Users", "Benutzer"}}));
    EXPECT_EQ(select("de", "ui"), 1);
    EXPECT_EQ(select("de", "admin"), 1);
    EXPECT_EQ(selection.domain_slot, 1);
    EXPECT_EQ(selection.message_count, 1u);
    EXPECT_EQ(translate("Users"), "Benutzer");
    EXPECT_EQ(log_lines(messages).back().second,
              "Locale set to: de (1) in (1) " + dir.path() + "\nadmin");
}

}  // namespace
