/*
 * Selects languages from catalog files written into temporary folders and checks four results: the
 * index returned, the lines logged, the catalog selected and the texts read through it. A test
 * writes its files, calls select(), which leaves its outcome in selection and the lines of that
 * one call in messages, and then asks translate(). The registry lasts for the whole test, so
 * indexes, slots and reuse depend on the order of the calls. The fields of settings (clock, check
 * interval, codeset, category) take effect at the next select().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "selection_fixture.h"

using namespace qz;

namespace {

// Kept in msgid order, the header's empty msgid first, because the list goes to write_mo as it
// stands. The list generated further down is put through sorted_messages instead.
const std::vector<mo_message> german = {
    {"", "header de"}, {"Cancel", "Abbrechen"}, {"Open", "Offnen"}};
// The same msgids as in german, so that only the text returned tells which of the two languages
// answered.
const std::vector<mo_message> chinese = {{"", "header zh"},
                                         {"Cancel", "\xe5\x8f\x96\xe6\xb6\x88"},
                                         {"Open", "\xe6\x89\x93\xe5\xbc\x80"}};

TEST_F(selection_fixture, EnglishCreatesTheSlotAndLoadsNothing) {
    // A readable catalog for "en" is there on purpose: index 0 and a null selection then show that
    // English is not looked up at all, rather than looked up and missed.
    dir.write_catalog("en", "ui", write_mo(german));
    EXPECT_EQ(select("en"), 0);
    EXPECT_EQ(selection.domain_slot, 0);
    EXPECT_EQ(selection.selected, nullptr);
    EXPECT_EQ(registry.slots.size(), 1u);
    EXPECT_EQ(language_count(slot()), 0u) << "the slot stays in its created state";
    EXPECT_EQ(log_lines(messages),
              (std::vector<log_line>{{3, "Locale set to: en (0) in (0) " + key()}}));
}

TEST_F(selection_fixture, FirstSelectionLoadsThenLaterOnesReuse) {
    dir.write_catalog("de", "ui", write_mo(german));
    EXPECT_EQ(select("de"), 1);
    // The number after the language is the slot's language count before the load, 0 in a slot just
    // created. The second line gives the language's index, then the slot's.
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                       {3, "Attempting to load: language de 0"},
                                       {3, "Locale set to: de (1) in (0) " + key()},
                                   }));
    EXPECT_EQ(selection.domain_slot, 0);
    EXPECT_EQ(translate("Open"), "Offnen");
    EXPECT_EQ(translate(""), "header de");
    catalog* first = selection.selected;

    // The file is gone, yet the language is still there: no second read.
    std::filesystem::remove(dir.catalog_path("de", "ui"));
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(log_lines(messages),
              (std::vector<log_line>{{3, "Locale set to: de (1) in (0) " + key()}}));
    EXPECT_EQ(selection.selected, first);
    EXPECT_EQ(translate("Cancel"), "Abbrechen");
    // Index 0 is counted although no catalog has it, so one loaded language makes 2 and the next
    // one would get index 2.
    EXPECT_EQ(language_count(slot()), 2u);
}

TEST_F(selection_fixture, LanguagesAreNumberedPerSlotInLoadOrder) {
    temp_dir other;
    // Both directories hold the same two languages, and the second is loaded in the opposite
    // order: zh is 2 in slot 0 but 1 in slot 1. An index means something only together with its
    // slot.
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
    // The second pass expects the same lines with the same count of 2 (index 0 and de), so a
    // failure is not remembered and the file is looked for again each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(select("ko"), 0);
        EXPECT_EQ(log_lines(messages),
                  (std::vector<log_line>{
                      {3, "Attempting to load: language ko 2"},
                      {2, "Failed to open gettext file for: ko Filename: " + tried("ko")},
                      {3, "Locale set to: ko (0) in (0) " + key()},
                  }));
        EXPECT_EQ(selection.selected, nullptr);
        EXPECT_EQ(language_count(slot()), 2u);
    }
    // Once the file exists the next selection loads it.
    dir.write_catalog("ko", "ui", write_mo(german));
    // ko gets the index that its failed attempts logged as the count, since none of them used it
    // up.
    EXPECT_EQ(select("ko"), 2);
}

TEST_F(selection_fixture, RefusedFilesAreReportedAtLevelOneAndRecordNothing) {
    dir.write_catalog("de", "ui", write_mo(german));
    // The messages are those of de; the last argument alone makes the file one whose magic number
    // the loader reports and refuses.
    dir.write_catalog("be", "ui", write_mo(german, true));
    dir.write_catalog("xx", "ui", mo_bytes{1, 2, 3});
    ASSERT_EQ(select("de"), 1);

    const std::pair<const char*, log_line> cases[] = {
        {"be", {1, "Bad magic for gettext file for: be Magic Number: de120495"}},
        {"xx", {1, "Malformed gettext file for: xx Header: 3 bytes"}},
    };
    // Both rounds expect a count of 2 in the attempt line. Had the refusal of "be" taken an index,
    // the round for "xx" would log 3.
    for (const auto& c : cases) {
        EXPECT_EQ(select(c.first), 0);
        EXPECT_EQ(log_lines(messages),
                  (std::vector<log_line>{
                      {3, std::string("Attempting to load: language ") + c.first + " 2"},
                      c.second,
                      {3, std::string("Locale set to: ") + c.first + " (0) in (0) " + key()},
                  }));
    }
    EXPECT_EQ(language_count(slot()), 2u);
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(translate("Cancel"), "Abbrechen");
}

TEST_F(selection_fixture, FirstFailureInANewSlotLeavesItInitialised) {
    EXPECT_EQ(select("zh"), 0);
    EXPECT_EQ(log_lines(messages)[0], (log_line{3, "Attempting to load: language zh 0"}));
    EXPECT_EQ(registry.slots.size(), 1u);
    // The failed load leaves the count at 1: index 0 now exists, but zh was not added. That is why
    // the second attempt logs 1 where the first logged 0, and why a third would log 1 again.
    EXPECT_EQ(language_count(slot()), 1u);
    EXPECT_EQ(select("zh"), 0);
    EXPECT_EQ(log_lines(messages)[0], (log_line{3, "Attempting to load: language zh 1"}));
}

TEST_F(selection_fixture, CaseOfEnglishMatters) {
    // Only the exact name "en" goes without a load. "EN" is tried as a folder, and its failure is
    // the second line, after the attempt.
    EXPECT_EQ(select("EN"), 0);
    EXPECT_EQ(log_lines(messages)[1].second,
              "Failed to open gettext file for: EN Filename: " + tried("EN"));
    dir.write_catalog("EN", "ui", write_mo(german));
#ifndef _WIN32
    // On Windows "EN" is the folder "en" written otherwise, which exists.
    EXPECT_EQ(select("EN"), 1);
#endif
}

TEST_F(selection_fixture, DomainsOfOneDirectoryAreSeparateSlots) {
    dir.write_catalog("de", "ui", write_mo(german));
    dir.write_catalog("de", "admin", write_mo({{"Users", "Benutzer"}}));
    EXPECT_EQ(select("de", "ui"), 1);
    // Index 1 again, because the admin domain has a slot of its own that starts numbering afresh;
    // the final log line reads "(1) in (1)" for index and slot.
    EXPECT_EQ(select("de", "admin"), 1);
    EXPECT_EQ(selection.domain_slot, 1);
    EXPECT_EQ(translate("Users"), "Benutzer");
    EXPECT_EQ(log_lines(messages).back().second, "Locale set to: de (1) in (1) " + key("admin"));
}

// Catalogs at different stages of translation hold different msgids: each
// language is looked up in its own.
TEST_F(selection_fixture, EachLanguageIsLookedUpInItsOwnMsgids) {
    dir.write_catalog("de", "ui", write_mo({{"Bye", "Tschuss"}, {"Hello", "Hallo"}}));
    dir.write_catalog("fr", "ui", write_mo({{"Cancel", "Annuler"}, {"Hello", "Bonjour"}}));
    dir.write_catalog("it", "ui", write_mo({{"Hello", "Ciao"}}));
    // Loading in both directions shows that the msgids of whichever language came first do not
    // decide what the later ones can find.
    for (const char* order : {"de fr it", "it fr de"}) {
        SCOPED_TRACE(order);
        // Without this the second round would reuse the catalogs of the first, and its load order
        // would never be tried.
        clear_registry(registry);
        std::vector<std::string> languages = order[0] == 'd'
                                                 ? std::vector<std::string>{"de", "fr", "it"}
                                                 : std::vector<std::string>{"it", "fr", "de"};
        for (const std::string& language : languages) ASSERT_GT(select(language), 0) << language;
        ASSERT_GT(select("de"), 0);
        EXPECT_EQ(translate("Bye"), "Tschuss");
        // "Cancel" is in the French catalog only. Under de it must come back unchanged, neither as
        // "Annuler" nor as the text of a neighbouring entry.
        EXPECT_EQ(translate("Cancel"), "Cancel");
        EXPECT_EQ(translate("Hello"), "Hallo");
        ASSERT_GT(select("fr"), 0);
        EXPECT_EQ(translate("Bye"), "Bye");
        EXPECT_EQ(translate("Cancel"), "Annuler");
        EXPECT_EQ(translate("Hello"), "Bonjour");
        ASSERT_GT(select("it"), 0);
        EXPECT_EQ(translate("Bye"), "Bye");
        EXPECT_EQ(translate("Hello"), "Ciao");
    }
}

TEST_F(selection_fixture, LanguagesWithTheSameMsgidsShareOneTable) {
    const char* const languages[] = {"de", "fr", "it", "nl", "pl"};
    for (const char* language : languages) {
        dir.write_catalog(
            language, "ui",
            write_mo({{"", "header"}, {"Cancel", std::string("Cancel ") + language}}));
    }
    // As many msgids as the other catalogs, with one of them different, so a table shared on the
    // strength of the count alone would be caught.
    dir.write_catalog("sv", "ui", write_mo({{"", "header"}, {"Open", "Oppna"}}));
    std::vector<const msgid_table*> tables;
    for (const char* language : languages) {
        ASSERT_GT(select(language), 0);
        tables.push_back(selection.selected->msgids);
        EXPECT_EQ(translate("Cancel"), std::string("Cancel ") + language);
    }
    for (const msgid_table* table : tables) EXPECT_EQ(table, tables[0]);
    ASSERT_GT(select("sv"), 0);
    EXPECT_NE(selection.selected->msgids, tables[0]);
    EXPECT_EQ(translate("Open"), "Oppna");
}

// Each language reaches its own translations through the slots of the index
// its languages share (translate() checks the slot's way against the
// entry's): msgids on both sides of the length kept in a slot, empty
// translations, and plural entries, found whole or by their singular.
TEST_F(selection_fixture, EachLanguageReachesItsTranslationsThroughASharedIndex) {
    // The lengths are given because a plain literal would end at its first NUL: "file", NUL and
    // "files" make 10 bytes, "f", NUL and "fs" make 4.
    std::vector<mo_message> catalog{{"", "header"},
                                    {std::string("file\0files", 10), std::string("f\0fs", 4)}};
    // The lengths run from 1 byte ("0") to 32 (i = 299: 29 times 'k', then "299"), and the number
    // at the end keeps the msgids distinct. Every seventh translation is empty.
    for (int i = 0; i < 300; ++i) {
        catalog.push_back({std::string(static_cast<size_t>(i % 30), 'k') + std::to_string(i),
                           i % 7 == 0 ? "" : "t" + std::to_string(i)});
    }
    catalog = sorted_messages(catalog);
    for (const char* language : {"de", "fr"}) {
        std::vector<mo_message> translated = catalog;
        for (mo_message& message : translated) {
            // The language goes after the last plural form, so "f\0fs" becomes "f\0fsde" and the
            // first form stays "f" in both languages. Empty translations stay empty.
            if (!message.msgstr.empty()) message.msgstr += language;
        }
        dir.write_catalog(language, "ui", write_mo(translated));
    }
    const msgid_table* shared = nullptr;
    for (const char* language : {"de", "fr"}) {
        ASSERT_GT(select(language), 0);
        // Asserted first, so that the lookups below cannot pass without the slots they are meant
        // to exercise.
        ASSERT_NE(selection.selected->slot_translations, nullptr);
        if (shared == nullptr) shared = selection.selected->msgids;
        EXPECT_EQ(selection.selected->msgids, shared);
        for (const mo_message& message : catalog) {
            // An empty translation is expected back as an empty string, not as the msgid: i = 7
            // gives the msgid "kkkkkkk7" and the answer "".
            std::string expected = message.msgstr.empty() ? "" : message.msgstr + language;
            EXPECT_EQ(translate(message.msgid), expected) << language;
            // One byte more makes a msgid that the catalog does not hold, which catches a lookup
            // that compares only the beginning.
            EXPECT_EQ(translate(message.msgid + "x"), message.msgid + "x");
        }
        EXPECT_EQ(translate("file"), "f") << "a plural entry's singular gives its first form";
        // The singular with its NUL is neither the whole msgid nor the singular alone, so it is
        // not found and comes back with all 5 bytes.
        EXPECT_EQ(translate(std::string("file\0", 5)), std::string("file\0", 5));
    }
}

TEST_F(selection_fixture, NamesThatLeaveTheirFolderNameNoCatalog) {
    dir.write_catalog("de", "ui", write_mo(german));
    std::filesystem::create_directories(dir.path() + "/outside");
    temp_dir sibling;
    sibling.write_catalog("x", "ui", write_mo(german));
    struct refusal {
        std::string locale;
        std::string domain;
        log_line report;
    };
    // Climbs out of dir and down into the sibling folder, where a catalog has been written: index
    // 0 must come from refusing the name, not from a missing file.
    const std::string escape =
        "../" + std::filesystem::path(sibling.path()).filename().string() + "/x";
    // Several of these, such as "de/" and "./de", are other spellings of a folder that exists, so
    // the name itself is what gets refused. The device names and the trailing dot and space matter
    // to Windows, yet the cases hold on every platform.
    const refusal cases[] = {
        {escape, "ui", {1, "Invalid locale name: " + escape}},
        {"de/", "ui", {1, "Invalid locale name: de/"}},
        {"./de", "ui", {1, "Invalid locale name: ./de"}},
        {"de\\..\\de", "ui", {1, "Invalid locale name: de\\..\\de"}},
        {".", "ui", {1, "Invalid locale name: ."}},
        {"..", "ui", {1, "Invalid locale name: .."}},
        {"de.", "ui", {1, "Invalid locale name: de."}},
        {"de ", "ui", {1, "Invalid locale name: de "}},
        {"CON", "ui", {1, "Invalid locale name: CON"}},
        {"lpt1.de", "ui", {1, "Invalid locale name: lpt1.de"}},
        {"de", "../ui", {1, "Invalid domain name: ../ui"}},
        {"de", "..", {1, "Invalid domain name: .."}},
        {"de", "sub\\ui", {1, "Invalid domain name: sub\\ui"}},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.locale + " " + c.domain);
        EXPECT_EQ(select(c.locale, c.domain), 0);
        EXPECT_EQ(selection.selected, nullptr);
        // The report comes first, with no attempt line before it: the name is judged before any
        // file is opened. The assertion also guards the indexing below.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(log_lines(messages)[0], c.report);
    }
    EXPECT_EQ(select("de"), 1) << "the refusals recorded nothing";
}

TEST_F(selection_fixture, NamesThatReachOneFileShareItsCatalog) {
    dir.write_catalog("de", "ui", write_mo(german));
    std::vector<std::string> names{"de"};
#ifdef _WIN32
    // Windows finds a folder whatever the case of its name.
    names.insert(names.end(), {"DE", "dE", "De"});
#else
    // Each link leads to the folder de, so four names reach one file, as the four spellings do on
    // Windows.
    for (const char* link : {"de_DE", "de_AT", "DE"}) {
        std::filesystem::create_directory_symlink(dir.path() + "/de", dir.path() + "/" + link);
        names.push_back(link);
    }
#endif
    const catalog* first = nullptr;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(select(names[i]), static_cast<int64_t>(i + 1)) << "each name its own index";
        if (first == nullptr) first = selection.selected;
        EXPECT_EQ(selection.selected, first) << "one copy";
        EXPECT_EQ(translate("Open"), "Offnen");
    }
    // The catalog counts the names that lead to it, here 4, although only one copy was read.
    EXPECT_EQ(first->names, names.size());
}

TEST_F(selection_fixture, ChangedFileIsReadAgainOnlyWhenExaminationIsDue) {
    dir.write_catalog("de", "ui", write_mo(german));
    settings.check_interval = 60;
    ASSERT_EQ(select("de"), 1);
    const catalog* first = selection.selected;
    dir.write_catalog("de", "ui",
                      write_mo({{"Cancel", "Abbruch"}, {"Open", "Auf"}, {"Save", "Sichern"}}));

    // The interval runs from the load: 59 later the catalog is not yet due, and at exactly 60 it
    // is.
    settings.now += 59;
    ASSERT_EQ(select("de"), 1);
    EXPECT_EQ(selection.selected, first) << "not examined before the interval";
    EXPECT_EQ(translate("Cancel"), "Abbrechen");

    settings.now += 1;
    ASSERT_EQ(select("de"), 1);
    // The index stays 1 while the catalog behind it is a new object. The old one is not changed in
    // place, so selections made earlier keep the texts they had.
    EXPECT_NE(selection.selected, first);
    EXPECT_EQ(translate("Cancel"), "Abbruch");
    EXPECT_EQ(translate("Save"), "Sichern");
    EXPECT_EQ(log_lines(messages)[0], (log_line{3, "Reloaded gettext file for: de"}));
    // The old catalog can still be read here because the fixture's held selections keep references
    // to it. No name leads to it any more, and its reference count must equal its occurrences in
    // held, which shows that the registry gave up its own.
    EXPECT_EQ(first->names, 0u);
    EXPECT_EQ(first->references.load(), std::count(held.begin(), held.end(), first))
        << "held only by the selections that took it";
}

TEST_F(selection_fixture, WithoutIntervalOnlyAMarkMakesAnExamination) {
    dir.write_catalog("de", "ui", write_mo(german));
    dir.write_catalog("fr", "ui", write_mo(german));
    ASSERT_EQ(select("de"), 1);
    ASSERT_EQ(select("fr"), 2);
    const catalog* first = selection.selected;
    dir.write_catalog("fr", "ui", write_mo({{"Cancel", "Annuler"}}));
    // With an interval of 0 no amount of elapsed time makes an examination due, however large the
    // step.
    settings.now += 100000;
    ASSERT_EQ(select("fr"), 2);
    EXPECT_EQ(selection.selected, first) << "never examined at interval 0";

    // Returns how many catalogs were marked, here de and fr. The mark only makes the examination
    // due; the file is read at the next selection.
    EXPECT_EQ(mark_every_catalog(registry), 2u);
    ASSERT_EQ(select("fr"), 2);
    EXPECT_EQ(translate("Cancel"), "Annuler");
    ASSERT_EQ(select("fr"), 2);
    EXPECT_TRUE(messages.size() == 1) << "examined once per mark";
}

TEST_F(selection_fixture, FailedReloadKeepsTheOldCatalogAndReportsOncePerInterval) {
    dir.write_catalog("de", "ui", write_mo(german));
    settings.check_interval = 10;
    ASSERT_EQ(select("de"), 1);
    const catalog* first = selection.selected;

    // Applied one after another to the same loaded catalog. Empty bytes stand for removing the
    // file, which is reported at level 2, while unusable contents are reported at level 1.
    const std::pair<mo_bytes, log_line> replacements[] = {
        {mo_bytes{1, 2, 3}, {1, "Malformed gettext file for: de Header: 3 bytes"}},
        {write_mo(german, true), {1, "Bad magic for gettext file for: de Magic Number: de120495"}},
        {mo_bytes{}, {2, "Failed to open gettext file for: de Filename: " + tried("de")}},
    };
    for (const auto& replacement : replacements) {
        SCOPED_TRACE(replacement.second.second);
        if (replacement.first.empty()) {
            std::filesystem::remove(dir.catalog_path("de", "ui"));
        } else {
            dir.write_catalog("de", "ui", replacement.first);
        }
        // A step as long as the interval makes each replacement due for examination in its own
        // round.
        settings.now += 10;
        ASSERT_EQ(select("de"), 1);
        EXPECT_EQ(selection.selected, first);
        EXPECT_EQ(translate("Open"), "Offnen");
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(log_lines(messages)[0], replacement.second);
        // The clock has not moved, so only the "Locale set to" line is left: a failed examination
        // starts the interval again just as a successful one does.
        ASSERT_EQ(select("de"), 1);
        EXPECT_EQ(messages.size(), 1u) << "not again before the interval";
    }
}

TEST_F(selection_fixture, OtherNamesOfAReplacedCatalogFollowAtTheirNextSelection) {
    dir.write_catalog("de", "ui", write_mo(german));
#ifndef _WIN32
    std::filesystem::create_directory_symlink(dir.path() + "/de", dir.path() + "/de_DE");
    ASSERT_EQ(select("de"), 1);
    ASSERT_EQ(select("de_DE"), 2);
    const catalog* first = selection.selected;
    dir.write_catalog("de", "ui", write_mo({{"Open", "Auf"}}));
    // One mark for two names, since both lead to the same catalog. Selecting de uses it up, so
    // de_DE has to find the replacement without a mark of its own.
    EXPECT_EQ(mark_every_catalog(registry), 1u);
    ASSERT_EQ(select("de"), 1);
    EXPECT_EQ(translate("Open"), "Auf");
    const catalog* second = selection.selected;
    ASSERT_EQ(select("de_DE"), 2);
    EXPECT_EQ(selection.selected, second) << "the new file's catalog, shared";
    // Reaches 0 only once both names have moved to the new catalog, each at its own selection.
    EXPECT_EQ(first->names, 0u);
#endif
}

}  // namespace

// dcgettext reads another category's folder, and bind_textdomain_codeset
// another codeset: each kind of catalog has slots of its own, so that the
// one file gets one catalog per codeset and every other kind reads its own
// folder.
TEST_F(selection_fixture, EachKindOfCatalogHasSlotsOfItsOwn) {
    // The literal is split because a hex escape takes every hex digit that follows: "\xd6ffnen"
    // would read the two f's as part of the number.
    const std::string open_latin1 = std::string("\xd6") + "ffnen";
    const std::string open_utf8 = std::string("\xc3\x96") + "ffnen";
    // The header names the charset of the stored bytes, from which the conversion to UTF-8 starts:
    // the byte d6 becomes c3 96.
    const std::vector<mo_message> latin1 = {{"", "Content-Type: text/plain; charset=ISO-8859-1\n"},
                                            {"Open", open_latin1}};
    dir.write_catalog("de", "ui", write_mo(latin1));
    std::filesystem::create_directories(dir.path() + "/de/LC_TIME");
    temp_dir::write_file(dir.path() + "/de/LC_TIME/ui.mo",
                         write_mo({{"", "header"}, {"Open", "zeitlich"}}));

    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(translate("Open"), open_latin1) << "as stored";
    catalog* stored = selection.selected;

    settings.codeset = "UTF-8";
    // Index 1 again, not 2: the codeset leads to another slot, which numbers its languages from
    // the start.
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(translate("Open"), open_utf8);
    EXPECT_NE(selection.selected, stored) << "the same file, another catalog";
    catalog* converted = selection.selected;
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(selection.selected, converted) << "read once per codeset";

    settings.codeset = nullptr;
    settings.category = "LC_TIME";
    EXPECT_EQ(select("de"), 1);
    EXPECT_EQ(translate("Open"), "zeitlich");

    settings.category = "LC_MONETARY";
    // The failed selection still creates a slot for its kind, which is the fourth one counted
    // below.
    EXPECT_EQ(select("de"), 0) << "no catalog in that folder";

    settings.category = "LC_MESSAGES";
    EXPECT_EQ(select("de"), 1);
    // Naming LC_MESSAGES outright leads back to the catalog of the first selection, so it is the
    // same kind as the fixture's initial setting. The four slots are this one, the UTF-8 one,
    // LC_TIME and LC_MONETARY.
    EXPECT_EQ(selection.selected, stored);
    EXPECT_EQ(registry.slots.size(), 4u);
    // A null codeset in the settings is recorded as an empty string, which is also how find_slot
    // is asked for it below.
    EXPECT_EQ(slot().codeset, "");
    const domain_slot* time_slot =
        find_slot(registry, dir.path().c_str(), "ui", catalog_kind{"LC_TIME", ""});
    ASSERT_NE(time_slot, nullptr);
    EXPECT_EQ(time_slot->category, "LC_TIME");
}
