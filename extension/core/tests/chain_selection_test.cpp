/*
 * Writes small catalogs into a temporary folder, selects a locale list over them and checks which
 * catalog answers each message and what is logged. Each test writes its folders, calls
 * select_list() and then reads the chain it left through look_up(), or the messages. The registry,
 * the settings and the clock in them last for a whole test, so a later selection meets what
 * earlier ones loaded or failed to find. A test that wants the disk looked at again has to move
 * the clock itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_holds.h"
#include "chain_selection.h"
#include "message_lookup.h"
#include "selection_fixture.h"

using namespace qz;

namespace {

// Holds the latest selection only: each select_list() replaces the chain that look_up() searches.
struct chain_fixture : selection_fixture {
    chain_selection chain;

    // Clears the messages first, so that a test compares the lines of this one selection. The
    // result is the language slot, which is 0 when no catalog was found.
    int64_t select_list(const std::string& list) {
        messages.clear();
        locale_chain read = read_locale_chain(list);
        // New for every call, so nothing carries over from one selection to the next through it;
        // what does carry over is in the fixture's registry.
        unshared_registry alone;
        chain = select_chain(registry, alone, dir.path().c_str(), "ui", read, list.c_str(),
                             settings, messages);
        // Added to the list rather than replacing it, so catalogs of earlier selections stay
        // listed after the chain is overwritten.
        held.insert(held.end(), chain.catalogs.begin(), chain.catalogs.end());
        return chain.lang_slot;
    }

    // A message from the first catalog of the chain that holds it.
    std::string look_up(const std::string& msgid) const {
        for (const catalog* c : chain.catalogs) {
            lookup_tables tables = tables_of(*c);
            int32_t found = find_exact(tables, msgid.data(), static_cast<uint32_t>(msgid.size()));
            if (found >= 0) {
                return std::string(whole_translation(tables, found));
            }
        }
        // As gettext() does, an untranslated message answers with its own msgid. Tests tell a miss
        // from a hit by this, so translations have to differ from the msgid.
        return msgid;
    }

    // Adds the header entry with the empty msgid and sorts the whole, because a .mo file lists its
    // msgids in order. Tests may therefore give their entries in any order.
    void write(const std::string& folder, const std::vector<mo_message>& entries) {
        std::vector<mo_message> all = {{"", "Language: " + folder + "\n"}};
        all.insert(all.end(), entries.begin(), entries.end());
        dir.write_catalog(folder, "ui", write_mo(sorted_messages(all)));
    }
};

// One file read for two kinds (here two codesets, as qzgettext.codeset and
// a bind_textdomain_codeset() of the same request ask) gives two catalogs,
// which are no versions of each other: a request that holds both hands
// out neither as copies.
TEST_F(chain_fixture, OneFileReadForTwoKindsGivesTwoPlacesNotTwoVersions) {
    write("de", {{"Price", "Pr\xc3\xa4mie"}});
    // Outlives the loop, so the catalog of the second codeset is offered while the first is
    // already held.
    catalog_holds holds{};
    std::vector<uint64_t> places;
    for (const char* codeset : {"UTF-8", "ISO-8859-1"}) {
        settings.codeset = codeset;
        ASSERT_NE(select_list("de"), 0) << codeset;
        ASSERT_EQ(chain.catalogs.size(), 1u);
        places.push_back(chain.places[0]);
        ASSERT_TRUE(reserve_holds(holds, 1));
        // The catalog is also listed in held, so it gets one more reference before it is offered
        // to the holds.
        retain_catalog(chain.catalogs[0]);
        taken_catalog taken =
            take_catalog(holds,
                         offered_catalog{chain.catalogs[0], chain.places[0], chain.domain_slot,
                                         chain.language_indices[0]},
                         1, false);
        EXPECT_FALSE(taken.copied) << codeset;
    }
    EXPECT_NE(places[0], places[1]);
    EXPECT_EQ(places[0], catalog_place("ui", "de", "LC_MESSAGES", "UTF-8"));
    free_holds(holds);
}

// Each folder lacks something a later one has: "Open" stops at de_DE.utf8, "Close" passes on to
// de_DE, "Save" is found in de@euro and "Quit" only in de. The list says UTF-8 while the folder is
// named utf8, so the test also covers the normalized spelling of the codeset.
TEST_F(chain_fixture, EachMessageComesFromTheFirstFolderThatHoldsItAsGnuDoes) {
    // The folders and answers glibc's gettext() gives with this LANGUAGE.
    write("de_DE.utf8", {{"Open", "Open de_DE.utf8"}});
    write("de_DE", {{"Open", "Open de_DE"}, {"Close", "Close de_DE"}});
    write("de@euro", {{"Save", "Save de@euro"}});
    write("de",
          {{"Open", "Open de"}, {"Close", "Close de"}, {"Save", "Save de"}, {"Quit", "Quit de"}});
    EXPECT_EQ(select_list("de_DE.UTF-8@euro"), 1) << "de@euro, the first folder with a file";
    EXPECT_EQ(chain.catalogs.size(), 4u);
    EXPECT_EQ(look_up("Open"), "Open de_DE.utf8");
    EXPECT_EQ(look_up("Close"), "Close de_DE");
    EXPECT_EQ(look_up("Save"), "Save de@euro");
    EXPECT_EQ(look_up("Quit"), "Quit de");
    EXPECT_EQ(look_up("Help"), "Help");
    // Folders without a file warn nothing; those with one load as languages.
    EXPECT_EQ(log_lines(messages), (std::vector<log_line>{
                                       {3, "Attempting to load: language de@euro 1"},
                                       {3, "Attempting to load: language de_DE.utf8 2"},
                                       {3, "Attempting to load: language de_DE 3"},
                                       {3, "Attempting to load: language de 4"},
                                       {3, "Locale set to: de_DE.UTF-8@euro (1) in (0) " + key()},
                                   }));

    // Selected again: the same catalogs, nothing loaded.
    EXPECT_EQ(select_list("de_DE.UTF-8@euro"), 1);
    EXPECT_EQ(log_lines(messages),
              (std::vector<log_line>{{3, "Locale set to: de_DE.UTF-8@euro (1) in (0) " + key()}}));
    EXPECT_EQ(look_up("Quit"), "Quit de");
}

// Only "C" and "POSIX" end a list, as in glibc: "en" is a language like
// any other, with a catalog of its own or without one.
TEST_F(chain_fixture, ListsFallBackFromNameToNameAndStopAtC) {
    write("de", {{"Open", "Öffnen"}, {"Close", "Schließen"}});
    write("de_CH", {{"Close", "Schliessen"}});
    write("fr", {{"Open", "Ouvrir"}, {"Save", "Enregistrer"}});
    write("en", {{"Close", "Close (en)"}});
    // For "de_CH.UTF-8:fr", "Open" comes from de, "Close" from de_CH, which is tried before de,
    // and "Save" from fr, as neither German folder has it. In "xx:en_GB" neither name has a
    // folder, but en_GB falls back to en. Empty names, as in "::de::", are passed over.
    struct list_case {
        std::string list;
        std::vector<std::string> answers;  // Open, Close, Save
    };
    const std::vector<list_case> cases = {
        {"de_CH:de", {"Öffnen", "Schliessen", "Save"}},
        // de is a variant of de_CH.UTF-8, tried before fr.
        {"de_CH.UTF-8:fr", {"Öffnen", "Schliessen", "Enregistrer"}},
        {"xx:fr:de", {"Ouvrir", "Schließen", "Enregistrer"}},
        {"C:de", {"Open", "Close", "Save"}},
        {"de_CH:C:fr", {"Öffnen", "Schliessen", "Save"}},
        {"de_CH:en:fr", {"Öffnen", "Schliessen", "Enregistrer"}},
        {"fr:en:de", {"Ouvrir", "Close (en)", "Enregistrer"}},
        {"en:de", {"Öffnen", "Close (en)", "Save"}},
        {"xx:en_GB", {"Open", "Close (en)", "Save"}},
        {"en:C:de", {"Open", "Close (en)", "Save"}},
        {"::de::", {"Öffnen", "Schließen", "Save"}},
    };
    // The rows share one registry and one clock reading, so later rows also show that catalogs
    // loaded for an earlier list don't change the answers.
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.list);
        select_list(c.list);
        EXPECT_EQ(look_up("Open"), c.answers[0]);
        EXPECT_EQ(look_up("Close"), c.answers[1]);
        EXPECT_EQ(look_up("Save"), c.answers[2]);
    }
}

TEST_F(chain_fixture, WithoutAnyCatalogTheFirstNameIsReportedOnEverySelection) {
    write("fr", {{"Open", "Ouvrir"}});
    // The clock stands still, yet the second round warns again in full; only the number after
    // pt_BR differs, 0 and then 1.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(select_list("pt_BR:pt"), 0);
        EXPECT_TRUE(chain.catalogs.empty());
        EXPECT_EQ(log_lines(messages),
                  (std::vector<log_line>{
                      {3, "Attempting to load: language pt_BR " + std::to_string(attempt)},
                      {2, "Failed to open gettext file for: pt_BR Filename: " + tried("pt_BR")},
                      {3, "Locale set to: pt_BR:pt (0) in (0) " + key()},
                  }));
    }
    // A folder that appears is found a second later.
    write("pt", {{"Open", "Abrir"}});
    EXPECT_EQ(select_list("pt_BR:pt"), 0) << "looked at within the second";
    // One second is enough for pt to be looked for again; until then the earlier failure stands,
    // though the file is already there.
    settings.now += 1;
    EXPECT_EQ(select_list("pt_BR:pt"), 1);
    EXPECT_EQ(look_up("Open"), "Abrir");
}

TEST_F(chain_fixture, RefusedNamesAndLongListsAreWarnedOf) {
    write("de", {{"Open", "Öffnen"}});
    // The list has 22 names: the refused one, de, and n0 to n19. de is second, so it survives the
    // cut after 16 and still gives slot 1.
    std::string list = "../x:de";
    for (int i = 0; i < 20; ++i) list += ":n" + std::to_string(i);
    EXPECT_EQ(select_list(list), 1);
    EXPECT_EQ(look_up("Open"), "Öffnen");
    std::vector<log_line> lines = log_lines(messages);
    // Guards the two indexed reads below. The refusal is expected before the cut, and the cut
    // warning quotes the whole list, not the part that was kept.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (log_line{1, "Invalid locale name: ../x"}));
    EXPECT_EQ(lines[1], (log_line{1, "Locale list cut after 16 names: " + list}));
}

TEST_F(chain_fixture, BrokenCatalogsOfTheChainAreReportedAndSkipped) {
    write("de", {{"Open", "Öffnen"}});
    // The .mo magic number is 950412de; the warning expected below shows it with its bytes
    // reversed. The file exists but can't be used, so "Open" has to come from de.
    dir.write_catalog("de_AT", "ui", write_mo({{"Open", "Aufmachen"}}, true));
    EXPECT_EQ(select_list("de_AT:de"), 1);
    EXPECT_EQ(look_up("Open"), "Öffnen");
    std::vector<log_line> lines = log_lines(messages);
    // Searched for anywhere among the lines, so this test doesn't depend on what else the
    // selection logs or in which order.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  log_line{1, "Bad magic for gettext file for: de_AT Magic Number: de120495"}),
        lines.end());
}

}  // namespace
