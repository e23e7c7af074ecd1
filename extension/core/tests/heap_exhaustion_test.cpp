/*
 * Refuses heap allocations one by one while catalogs are loaded, selected, preloaded, marked for
 * reload or converted, and checks what is left behind. All tests but the marking one pass a lambda
 * to for_each_failure; it builds fresh state, arms a refusing_heap around the operation alone,
 * reads refused() while that object still lives, and makes its checks once allocation works again.
 * The lambda's return value drives the sweep: true asks for the next allocation index, false ends
 * the pass. Tests that select a catalog release it themselves through release_catalog.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "refusing_heap.h"
#include "loaded_file.h"
#include "catalog_codeset.h"
#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "preload.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// In msgid order with the header first, so "Offnen" is translation 2, the index that the loader
// test reads.
const std::vector<mo_message> german = {
    {"", "header"}, {"Cancel", "Abbrechen"}, {"Open", "Offnen"}};

// Runs `attempt(k, persistent)` with allocation k failing (and, when
// persistent, every one after it) for k = 0, 1, ... until a run in which no
// allocation was refused. `attempt` returns whether one was.
template <typename Attempt>
void for_each_failure(Attempt attempt) {
    // An operation with three allocations runs with k = 0, 1 and 2 refused, and k = 3 ends the
    // pass. The first pass lets later allocations succeed, so work may go on after a refusal; the
    // second also starves whatever the error path allocates.
    for (bool persistent : {false, true}) {
        for (long k = 0;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + (persistent ? " onwards" : " alone"));
            if (!attempt(k, persistent)) break;
            // Bounds the sweep. A fatal assertion returns from this function only, so the calling
            // test still runs the checks after it.
            ASSERT_LT(k, 1000) << "an operation that never stops allocating";
        }
    }
}

// Falls back to the key when there is no catalog or no match, so a lost translation shows up as
// "Open" where "Offnen" is expected. The result is a copy and may outlive the catalog.
std::string translate(const locale_selection& s, const std::string& key) {
    if (s.selected == nullptr) return key;
    lookup_tables tables = tables_of(*s.selected);
    int32_t i = find_exact(tables, key.data(), static_cast<uint32_t>(key.size()));
    return i < 0 ? key : std::string(whole_translation(tables, i));
}

// A selection that may run out of heap: by a refusal reported as index 0,
// or by std::bad_alloc, as the module's glue sees it.
struct attempted_selection {
    // Keeps its default value after a throw, because the assignment in select_catching never
    // completes; look at `thrown` before trusting it.
    locale_selection selection;
    bool thrown = false;
};

// Catches std::bad_alloc alone, so any other exception still fails the test. The caller must
// release `selection.selected`.
attempted_selection select_catching(catalog_registry& registry, const std::string& directory,
                                    const char* locale) {
    attempted_selection attempt;
    log_messages messages;
    try {
        attempt.selection = select_in_registry(registry, directory.c_str(), "ui", locale,
                                               load_settings{}, messages);
    } catch (const std::bad_alloc&) {
        attempt.thrown = true;
    }
    return attempt;
}

TEST(HeapExhaustion, LoaderReportsOutOfMemoryAndKeepsNothing) {
    temp_dir dir;
    dir.write_catalog("fr", "ui", write_mo(german));
    // Proves that the sweep reached the "Out of memory" path at least once; without it the test
    // would pass even if each refusal surfaced as load_cannot_open.
    int out_of_memory_reports = 0;
    for_each_failure([&](long k, bool persistent) {
        loaded_file file;
        int result;
        bool refused;
        {
            refusing_heap heap(k, persistent);
            result = file.load(dir.path(), "ui", "fr");
            refused = heap.refused();
        }
        // Success is accepted even if an allocation was refused, but a failure must have a refusal
        // behind it.
        if (result == load_ok) {
            EXPECT_EQ(file.translations()[2], "Offnen");
        } else {
            EXPECT_TRUE(refused);
            if (result == load_malformed) ++out_of_memory_reports;
            EXPECT_TRUE(
                result == load_cannot_open ||
                (result == load_malformed && std::strcmp(file.detail, "Out of memory") == 0))
                << result << " " << file.detail;
            EXPECT_EQ(file.contents.msgids.entries, nullptr);
            EXPECT_EQ(file.contents.translations.entries, nullptr);
        }
        return refused;
    });
    EXPECT_GT(out_of_memory_reports, 0);
}

TEST(HeapExhaustion, FailedSelectionLeavesARegistryThatWorks) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(german));
    dir.write_catalog("fr", "ui", write_mo(german));
    // "de" is already in the registry when the heap runs out, while "fr" still has to be added, so
    // both paths are swept.
    for (const char* locale : {"de", "fr"}) {
        for_each_failure([&](long k, bool persistent) {
            catalog_registry registry;
            attempted_selection before = select_catching(registry, dir.path(), "de");
            EXPECT_EQ(before.selection.lang_slot, 1u);
            release_catalog(before.selection.selected);
            attempted_selection attempt;
            bool refused;
            {
                refusing_heap heap(k, persistent);
                attempt = select_catching(registry, dir.path(), locale);
                refused = heap.refused();
            }
            if (attempt.thrown || attempt.selection.lang_slot == 0) {
                EXPECT_TRUE(refused);
            } else {
                EXPECT_EQ(translate(attempt.selection, "Open"), "Offnen");
            }
            release_catalog(attempt.selection.selected);
            // Uses the same registry with the heap restored: a half-made entry left by the failed
            // attempt would spoil one of these selections or the counts below.
            for (const char* again : {"de", "fr"}) {
                attempted_selection retry = select_catching(registry, dir.path(), again);
                EXPECT_FALSE(retry.thrown);
                EXPECT_GE(retry.selection.lang_slot, 1u);
                EXPECT_EQ(translate(retry.selection, "Cancel"), "Abbrechen");
                release_catalog(retry.selection.selected);
            }
            EXPECT_EQ(registry.slots.size(), 1u);
            // Index 0 stands for no language, so "de" and "fr" make three; a duplicate left by a
            // failed attempt would make it more.
            EXPECT_EQ(language_count(*registry.slots.begin()->second), 3u);
            return refused;
        });
    }
}

TEST(HeapExhaustion, PreloadKeepsOnlyFinishedLanguages) {
    temp_dir dir;
    for (const char* name : {"zh", "ko", "ja", "de", "fr"})
        dir.write_catalog(name, "ui", write_mo(german));
    for_each_failure([&](long k, bool persistent) {
        catalog_registry registry;
        log_messages messages;
        bool refused;
        {
            refusing_heap heap(k, persistent);
            // Preloading may throw or return early; either is fine, as only the registry it leaves
            // behind is judged.
            try {
                preload_catalogs(registry, dir.path().c_str(), "ui", "zh,ko,ja,de,fr",
                                 load_settings{}, messages);
            } catch (const std::bad_alloc&) {
            }
            refused = heap.refused();
        }
        if (!registry.slots.empty()) {
            const domain_slot& slot = *registry.slots.begin()->second;
            // Starts at 1 because index 0 is no language. Getting index i back shows that the
            // selection found the preloaded entry instead of appending another.
            for (uint32_t i = 1; i < language_count(slot); ++i) {
                const std::string name = *slot.languages[i].name;
                attempted_selection attempt = select_catching(registry, dir.path(), name.c_str());
                EXPECT_EQ(attempt.selection.lang_slot, i) << name;
                EXPECT_EQ(translate(attempt.selection, "Open"), "Offnen") << name;
                release_catalog(attempt.selection.selected);
            }
        }
        return refused;
    });
}

// qzreloadcatalogs() marks every catalog even with no heap left: a catalog
// left unmarked would serve its old file for good (checkModified = 0).
TEST(HeapExhaustion, MarkingForReloadMarksEveryCatalogWithoutHeap) {
    temp_dir dir;
    const char* const languages[] = {"de", "fr", "it", "nl", "pl"};
    for (const char* name : languages) dir.write_catalog(name, "ui", write_mo(german));
    // A second name of one file reaches its catalog: counted once.
    std::filesystem::create_directory_symlink(dir.path() + "/de", dir.path() + "/de_DE");
    catalog_registry registry;
    std::set<catalog*> reached;
    // The two spellings of the directory give separate catalogs, while "de_DE" shares the one of
    // "de": twelve selections reach 5 * 2 = 10 catalogs.
    for (const std::string& directory : {dir.path(), dir.path() + "/."}) {
        for (const char* name : {"de", "fr", "it", "nl", "pl", "de_DE"}) {
            log_messages messages;
            locale_selection s = select_in_registry(registry, directory.c_str(), "ui", name,
                                                    load_settings{}, messages);
            ASSERT_NE(s.selected, nullptr) << name;
            reached.insert(s.selected);
            // The pointers in `reached` are used after this release, so the test relies on the
            // registry to keep the catalogs alive.
            release_catalog(s.selected);
        }
    }
    ASSERT_EQ(reached.size(), 10u);
    // The previous reload's marks are long consumed.
    (*reached.begin())->check_due = true;
    uint32_t marked = 0;
    bool thrown = false;
    {
        // Refuses everything from the first allocation on; `reached` had to be filled before,
        // since inserting allocates.
        refusing_heap heap(0, true);
        try {
            marked = mark_every_catalog(registry);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
    }
    EXPECT_FALSE(thrown);
    // The catalog whose check_due was already set counts too, so the result is 10, not 9.
    EXPECT_EQ(marked, reached.size());
    for (const catalog* c : reached) EXPECT_TRUE(c->check_due);
}

// A conversion that runs out of heap leaves the catalog as it was read.
TEST(HeapExhaustion, FailedConversionLeavesTheCatalogAsStored) {
    temp_dir dir;
    dir.write_catalog(
        "ru", "ui",
        write_mo({{"", "Content-Type: text/plain; charset=KOI8-R\n"},
                  {"Open", "\xef\xd4\xcb\xd2\xd9\xd4\xd8"},
                  {std::string("file\0files", 10), std::string("\xc6\0\xc6\xc1", 4)}}));
    // The header keeps its charset text. Each Cyrillic letter grows from one byte to two and the
    // NUL between plural forms stays, so the last entry goes from 4 bytes to 2 + 1 + 4 = 7.
    const std::vector<std::string> converted = {
        "Content-Type: text/plain; charset=KOI8-R\n",
        "\xd0\x9e\xd1\x82\xd0\xba\xd1\x80\xd1\x8b\xd1\x82\xd1\x8c",
        std::string("\xd1\x84\0\xd1\x84\xd0\xb0", 7)};
    int out_of_memory_reports = 0;
    for_each_failure([&](long k, bool persistent) {
        loaded_file file;
        // Loaded before the heap is armed, so that refusals hit the conversion alone.
        EXPECT_EQ(file.load(dir.path(), "ui", "ru"), load_ok);
        const std::vector<std::string> stored = file.translations();
        codeset_report report;
        bool refused;
        {
            refusing_heap heap(k, persistent);
            report = convert_translations(file.contents, "UTF-8", string_layout{});
            refused = heap.refused();
        }
        if (report.outcome == codeset_outcome::converted) {
            EXPECT_EQ(file.translations(), converted);
        } else {
            EXPECT_TRUE(refused);
            if (report.outcome == codeset_outcome::out_of_memory) ++out_of_memory_reports;
            // A refusal may also come back as `unsupported`; the count checked after the sweep
            // makes sure that `out_of_memory` is seen as well.
            EXPECT_TRUE(report.outcome == codeset_outcome::out_of_memory ||
                        report.outcome == codeset_outcome::unsupported)
                << static_cast<int>(report.outcome);
            EXPECT_EQ(file.translations(), stored);
            EXPECT_EQ(file.msgids().size(), 3u);
        }
        return refused;
    });
    EXPECT_GT(out_of_memory_reports, 0);
}

}  // namespace
