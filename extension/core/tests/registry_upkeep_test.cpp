#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog_folder.h"
#include "message_lookup.h"
#include "selection_fixture.h"

using namespace qz;

namespace {

const std::vector<mo_message> german = {{"", "header de"}, {"Open", "Offnen"}};

// Selections over a folder of release folders, as a deployment keeps them.
struct upkeep_fixture : selection_fixture {
    upkeep_fixture() {
        settings.upkeep.unused_after = 60;
        settings.upkeep.folder_exists = folder_exists;
    }

    std::string release(int number) const {
        return dir.path() + "/release" + std::to_string(number);
    }

    void write_release(int number) const { write(release(number) + "/de/LC_MESSAGES/ui.mo"); }

    static void write(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        temp_dir::write_file(path, write_mo(german));
    }

    bool has_slot(const std::string& directory, const std::string& domain = "ui") const {
        return find_slot(registry, directory.c_str(), domain.c_str()) != nullptr;
    }
};

TEST_F(upkeep_fixture, NamesThatNameNoCatalogKeepNothing) {
    struct refused {
        std::string directory, locale, domain, warning;
    };
    const std::vector<refused> cases = {
        {dir.path(), "de", "../bad", "Invalid domain name: ../bad"},
        {dir.path(), "de", "", "Invalid domain name: "},
        {dir.path(), "../de", "ui", "Invalid locale name: ../de"},
        {dir.path(), "en", "a/b", "Invalid domain name: a/b"},
#ifndef _WIN32
        {dir.path() + "/k\\..\\..", "de", "ui",
         "Invalid directory name: " + dir.path() + "/k\\..\\.."},
#endif
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.locale + " " + c.domain + " " + c.directory);
        EXPECT_EQ(select(c.directory, c.locale, c.domain), 0);
        EXPECT_EQ(selection.domain_slot, -1);
        EXPECT_EQ(log_lines(messages),
                  (std::vector<log_line>{{1, c.warning},
                                         {3, "Locale set to: " + c.locale + " (0) in (-1) " +
                                                 c.directory + "\n" + c.domain}}));
    }
    EXPECT_TRUE(registry.slots.empty());
}

TEST_F(upkeep_fixture, AnEmptyLocaleIsUntranslatedAndOpensNothing) {
    // <directory>/LC_MESSAGES/ui.mo is a file no language names.
    write(dir.path() + "/LC_MESSAGES/ui.mo");
    EXPECT_EQ(select(""), 0);
    EXPECT_EQ(log_lines(messages),
              (std::vector<log_line>{{3, "Locale set to:  (0) in (0) " + key()}}));
    EXPECT_EQ(selection.selected, nullptr);
    EXPECT_EQ(language_count(slot()), 0u);
}

TEST_F(upkeep_fixture, SlotsWithoutCatalogsAreBoundedOldestFirst) {
    settings.upkeep.slots_without_catalogs = 3;
    dir.write_catalog("de", "ui", write_mo(german));
    ASSERT_EQ(select("de"), 1);
    for (int i = 0; i < 10; ++i) {
        settings.now += 1;
        select("de", "missing" + std::to_string(i));
    }
    // The slot with a catalog stays; of the others the three last selected.
    EXPECT_TRUE(has_slot(dir.path()));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(has_slot(dir.path(), "missing" + std::to_string(i)), i >= 7) << i;
    }
    EXPECT_EQ(registry.slots.size(), 4u);
    // One selected again is the newest: the next new one lets the oldest go.
    select("de", "missing7");
    select("de", "missing10");
    EXPECT_TRUE(has_slot(dir.path(), "missing7"));
    EXPECT_FALSE(has_slot(dir.path(), "missing8"));
    EXPECT_EQ(select("de"), 1) << "the slot with a catalog kept its language";
}

TEST_F(upkeep_fixture, SlotsWhoseFolderIsGoneGoOnceUnused) {
    write_release(1);
    write_release(2);
    ASSERT_EQ(select(release(1), "de", "ui"), 1);
    catalog* first = selection.selected;
    std::filesystem::remove_all(release(1));

    // Within the minute the folder is not looked at: still there.
    settings.now += 59;
    ASSERT_EQ(select(release(2), "de", "ui"), 1);
    EXPECT_TRUE(has_slot(release(1)));

    // Then the next growth of the registry looks, and lets it go; the
    // catalog lives on for the request that holds it.
    settings.now += 1;
    write_release(3);
    ASSERT_EQ(select(release(3), "de", "ui"), 1);
    EXPECT_FALSE(has_slot(release(1)));
    EXPECT_TRUE(has_slot(release(2))) << "its folder is still there";
    EXPECT_EQ(qz::tables_of(*first).count, 2u);
    EXPECT_EQ(registry.catalog_bytes, 2 * first->identity.size);
}

TEST_F(upkeep_fixture, UnusedSlotsGoOldestFirstWhileCatalogsExceedTheLimit) {
    for (int i = 0; i < 5; ++i) write_release(i);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(select(release(i), "de", "ui"), 1);
        settings.now += 100;
    }
    const uint64_t one = registry.catalog_bytes / 5;
    // Six catalogs against room for four and a half: the two least
    // recently selected go, among the unused ones only.
    settings.upkeep.catalog_bytes_limit = 4 * one + one / 2;
    settings.upkeep.unused_after = 250;
    write_release(5);
    ASSERT_EQ(select(release(5), "de", "ui"), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(has_slot(release(i)), i >= 2) << i;

    // Every slot used lately: nothing goes, however far over the limit.
    settings.upkeep.catalog_bytes_limit = one;
    settings.upkeep.unused_after = 100000;
    write_release(6);
    ASSERT_EQ(select(release(6), "de", "ui"), 1);
    EXPECT_EQ(registry.slots.size(), 5u);
}

TEST_F(upkeep_fixture, GoneFoldersThatNoRequestHoldsGoWhateverUnusedAfter) {
    // The default: a folder not named for ten minutes is unused.
    settings.upkeep.unused_after = 600;
    write_release(0);
    ASSERT_EQ(select(release(0), "de", "ui"), 1);
    catalog* held_by_a_request = selection.selected;
    int64_t most_alive = 0;
    for (int deploy = 1; deploy < 60; ++deploy) {
        write_release(deploy);
        if (deploy >= 5) std::filesystem::remove_all(release(deploy - 5));
        settings.now += 1;
        // One request after the other: the previous one's catalogs go at
        // the next one's start, but for release 0's, which one holds on.
        for (catalog* c : held) {
            if (c != held_by_a_request) release_catalog(c);
        }
        held.assign(1, held_by_a_request);
        ASSERT_EQ(select(release(deploy), "de", "ui"), 1);
        EXPECT_EQ(translate("Open"), "Offnen");
        most_alive = std::max(most_alive, live_catalogs());
    }
    // Five releases on disk, the one being selected, and release 0's,
    // whose folder is gone but which a request holds.
    EXPECT_TRUE(has_slot(release(0)));
    EXPECT_EQ(registry.slots.size(), 6u);
    EXPECT_LE(most_alive, 6);

    // Once let go, the next growth lets its slot go too.
    for (catalog* c : held) release_catalog(c);
    held.clear();
    settings.now += 1;
    write_release(60);
    ASSERT_EQ(select(release(60), "de", "ui"), 1);
    EXPECT_FALSE(has_slot(release(0)));
    EXPECT_EQ(registry.slots.size(), 6u);
}

TEST_F(upkeep_fixture, DeploysKeepAsManyCatalogsAsReleasesOnDisk) {
    // Every deploy writes a release folder and deletes the release five
    // before; requests name the new release (a "current" link to it, as
    // canonicalised).
    settings.upkeep.unused_after = 0;
    int64_t most_alive = 0;
    for (int deploy = 0; deploy < 60; ++deploy) {
        write_release(deploy);
        if (deploy >= 5) std::filesystem::remove_all(release(deploy - 5));
        settings.now += 1;
        ASSERT_EQ(select(release(deploy), "de", "ui"), 1);
        EXPECT_EQ(translate("Open"), "Offnen");
        for (catalog* c : held) release_catalog(c);
        held.clear();
        most_alive = std::max(most_alive, live_catalogs());
    }
    EXPECT_LE(registry.slots.size(), 6u);
    EXPECT_LE(most_alive, 6);
}

}  // namespace
