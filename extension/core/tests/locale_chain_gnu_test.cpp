// Locale lists against the C library's own gettext, which PHP's gettext()
// calls: catalogs in folders for many variants of a name, LANGUAGE set to
// a list, and dgettext asked which folder answers. What it showed (glibc
// 2.36):
// - each name is tried as de_DE.UTF-8@euro, de_DE.utf8@euro, de_DE@euro,
//   de.UTF-8@euro, de.utf8@euro, de@euro, then the same without the
//   modifier: modifier, territory, codeset dropped in that nesting;
// - the second codeset is the first normalised: ASCII letters lowered and
//   digits kept, nothing else ("UTF-8" utf8, "ISO-8859-1" iso88591, "\xc3\x84"
//   "B" b), with "iso" before digits alone ("8859-1" iso88591); a codeset
//   that normalises to nothing has no second variant;
// - empty parts are absent ("de_" is tried as de only, "de_AT." as de_AT
//   then de); a name without a language ("_DE") is tried as given and
//   nothing else;
// - a message missing from a folder's catalog is looked for in the next
//   variant, then in the next name's;
// - only "C" and "POSIX" end the list, unread after them; "C.UTF-8", "c"
//   and "en" are names like others;
// - history: once a lookup of a domain has settled on a folder, later
//   lookups of that domain no longer fall back to folders with the
//   normalised codeset (de.utf8): with de_DE.UTF-8 holding "Open" and
//   de.utf8 "Quit", "Quit" asked first is found, asked after "Open" it is
//   not. The module keeps no history: every message goes through every
//   folder, as the library's first lookup does;
// - the C library also replaces names listed in locale.alias ("german" by
//   de_DE.ISO-8859-1, "ja_JP" by ja_JP.eucJP) before making variants; the
//   module reads no such file, so the lists here name no alias.
// Only with the GNU C library.

#include <cstdlib>

#if defined(__GLIBC__)

#include <gtest/gtest.h>

#include <libintl.h>
#include <locale.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "locale_chain.h"
#include "mo_writer.h"
#include "temp_dir.h"

namespace {

using strings = std::vector<std::string>;
using folder_messages = std::map<std::string, strings>;  // folder: the msgids it translates

// Catalogs in a temporary folder read through LANGUAGE in the C.UTF-8
// locale; a new domain for every question, since the library keeps what it
// loaded.
class gnu_locale_lists : public ::testing::Test {
protected:
    void SetUp() override {
        if (setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
        if (gnu_order("xx", {"xx"}) != strings{"xx"}) {
            GTEST_SKIP() << "the C library does not read the test catalogs";
        }
    }
    void TearDown() override {
        unsetenv("LANGUAGE");
        setlocale(LC_ALL, "C");
    }

    // The folders the library takes a message from, in its order: each
    // folder's catalog translates "which" to the folder's name, and the
    // folder that answered is removed before asking again.
    strings gnu_order(const std::string& language, strings folders) {
        setenv("LANGUAGE", language.c_str(), 1);
        strings order;
        for (;;) {
            const std::string domain = new_domain();
            for (const std::string& folder : folders) {
                dir_.write_catalog(folder, domain, write_mo({{"which", folder}}));
            }
            const std::string answer = dgettext(domain.c_str(), "which");
            if (answer == "which") return order;
            order.push_back(answer);
            auto answered = std::find(folders.begin(), folders.end(), answer);
            if (answered == folders.end()) {
                ADD_FAILURE() << "an answer from no folder: " << answer;
                return order;
            }
            folders.erase(answered);
        }
    }

    // What the library answers for each msgid when each folder's catalog
    // translates its msgids to "<folder>: <msgid>". Each msgid is the first
    // lookup of a domain of its own: see the note on history above.
    strings gnu_answers(const std::string& language, const folder_messages& folders,
                        const strings& msgids) {
        setenv("LANGUAGE", language.c_str(), 1);
        strings answers;
        for (const std::string& msgid : msgids) {
            const std::string domain = new_domain();
            for (const auto& [folder, translated] : folders) {
                std::vector<mo_message> messages;
                for (const std::string& held : translated) {
                    messages.push_back({held, folder + ": " + held});
                }
                dir_.write_catalog(folder, domain, write_mo(sorted_messages(messages)));
            }
            answers.push_back(dgettext(domain.c_str(), msgid.c_str()));
        }
        return answers;
    }

private:
    std::string new_domain() {
        const std::string domain = "chain" + std::to_string(domains_++);
        bindtextdomain(domain.c_str(), dir_.path().c_str());
        return domain;
    }

    temp_dir dir_;
    int domains_ = 0;
};

// Every folder of the chain is made, and folders a careless reading would
// try besides; the library must take them in the chain's order, and none
// of the others.
TEST_F(gnu_locale_lists, FoldersAreTriedInTheLibrarysOrder) {
    struct order_case {
        std::string list;
        strings decoys;
    };
    const order_case cases[] = {
        {"de_DE.UTF-8@euro", {"de.", "de_DE.UTF8", "DE", "de_de", "de-DE", "de_DE.utf-8"}},
        {"de_DE.utf8@euro", {"de_DE.UTF-8@euro", "de_DE.UTF-8", "de.UTF-8"}},
        {"de.8859-1", {"de.88591", "de.iso8859-1"}},
        {"de.ISO-8859-1", {"de.iso8859-1", "de.ISO88591", "de.iso-8859-1"}},
        {"de.123", {"de.iso123x"}},
        {"de.---", {"de."}},
        {"de_DE.---@euro", {"de_DE.@euro", "de.@euro"}},
        {"de.\xc3\x84"
         "B",
         {"de.\xc3\xa4"
          "b",
          "de.\xc3\x84"
          "b"}},
        {"de_.UTF-8", {"de_.UTF-8", "de_", "de_.utf8"}},
        {"de_AT.", {"de_AT.", "de."}},
        {"de_AT.@euro", {"de_AT.@euro", "de.@euro", "de_AT.", "de."}},
        {"de.", {"de."}},
        {"de@", {"de@"}},
        {"de_DE@", {"de_DE@"}},
        {"_DE", {"DE", "de"}},
        {"@euro", {"euro"}},
        {"de_DE_X", {"de_DE", "de_DEX"}},
        {"de.UTF-8_DE", {"de.UTF-8", "de.utf8", "de_DE"}},
        {"de@euro.UTF-8", {"de@euro", "de.UTF-8", "de@euro.utf8"}},
        {"de@a@b", {"de@a"}},
        {"sr_RS@latin", {"sr_RS.UTF-8@latin", "sr.UTF-8", "sr_RS@cyrillic"}},
        {"pt_BR:pt", {"pt_PT"}},
        {"de_CH:de_AT.UTF-8:de", {"de_DE"}},
        {"::fr::de:", {"en"}},
        {"xx:de", {"x"}},
        {"C:de", {"de", "C"}},
        {"POSIX:de", {"de", "POSIX"}},
        {"de:C:fr", {"fr", "C"}},
        {"de:POSIX:fr", {"fr"}},
        {"c:de", {}},
        {"C.UTF-8:fr", {}},
        {"C_X:fr", {}},
        {"POSIX.UTF-8:fr", {}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.list);
        const strings chain = qz::read_locale_chain(c.list).folders;
        strings made = chain;
        made.insert(made.end(), c.decoys.begin(), c.decoys.end());
        EXPECT_EQ(gnu_order(c.list, made), chain);
    }
}

// A message missing from one folder's catalog is taken from the next
// folder of the chain that has it, as the library takes it.
TEST_F(gnu_locale_lists, EachMessageComesFromTheFirstFolderThatHasIt) {
    struct message_case {
        std::string list;
        folder_messages folders;
    };
    const strings msgids = {"Open", "Close", "Save", "Quit", "Help"};
    const message_case cases[] = {
        {"de_DE.UTF-8@euro",
         {{"de_DE.utf8", {"Open"}},
          {"de_DE", {"Open", "Close"}},
          {"de@euro", {"Save"}},
          {"de", {"Open", "Close", "Save", "Quit"}}}},
        {"de_CH:de", {{"de_CH", {"Close"}}, {"de", {"Open", "Close", "Save"}}}},
        {"de_AT:xx:fr", {{"de", {"Open"}}, {"fr", {"Open", "Save"}}}},
        {"de:C:fr", {{"de", {"Open"}}, {"fr", {"Open", "Save"}}}},
        {"C:de", {{"de", {"Open"}}}},
        {"fr:en:de", {{"fr", {"Open"}}, {"en", {"Close"}}, {"de", {"Open", "Close", "Save"}}}},
        {"fr_FR.UTF-8:de_DE@euro",
         {{"fr.utf8", {"Quit"}}, {"fr_FR", {"Open"}}, {"de@euro", {"Save"}}, {"de", {"Help"}}}},
    };
    for (const message_case& c : cases) {
        SCOPED_TRACE(c.list);
        const strings chain = qz::read_locale_chain(c.list).folders;
        strings expected;
        for (const std::string& msgid : msgids) {
            std::string answer = msgid;
            for (const std::string& folder : chain) {
                auto found = c.folders.find(folder);
                if (found == c.folders.end()) continue;
                const strings& held = found->second;
                if (std::find(held.begin(), held.end(), msgid) == held.end()) continue;
                answer = folder + ": " + msgid;
                break;
            }
            expected.push_back(answer);
        }
        EXPECT_EQ(gnu_answers(c.list, c.folders, msgids), expected);
    }
}

}  // namespace

#endif
