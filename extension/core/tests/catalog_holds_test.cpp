#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog_holds.h"
#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// A request's holds over a catalog that is deployed again and again, as a
// worker loop that runs for hours sees it.
struct holds_fixture : ::testing::Test {
    temp_dir dir;
    catalog_registry registry;
    catalog_holds holds{};
    std::vector<const catalog*> in_use;

    ~holds_fixture() override { free_holds(holds); }

    // Writes version `version` beside the old file and renames it over,
    // marks it for a reload, and selects it: the registry's catalog, with
    // a reference for the request.
    offered_catalog deploy_and_select(int version) {
        const std::string path = dir.catalog_path("de", "ui");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        temp_dir::write_file(
            path + ".new", write_mo({{"", "header"}, {"Version", "v" + std::to_string(version)}}));
        std::filesystem::rename(path + ".new", path);
        mark_every_catalog(registry);
        log_messages messages;
        locale_selection s =
            select_in_registry(registry, dir.path().c_str(), "ui", "de", load_settings{}, messages);
        EXPECT_NE(s.selected, nullptr) << "version " << version;
        return offered_catalog{s.selected, catalog_place("ui", "de"), s.domain_slot, s.lang_slot};
    }

    bool take(int version, uint32_t generation, bool restoring, catalog*& taken) {
        if (!reserve_holds(holds, 1)) ADD_FAILURE() << "no room";
        taken_catalog t = take_catalog(holds, deploy_and_select(version), generation, restoring);
        taken = t.taken;
        return t.copied;
    }

    bool let_go(uint32_t generation) {
        return let_go_unused_versions(
            holds, generation,
            [](const catalog* c, void* context) {
                auto* used = static_cast<std::vector<const catalog*>*>(context);
                return std::find(used->begin(), used->end(), c) != used->end();
            },
            &in_use);
    }
};

std::string version_of(const catalog* c) {
    lookup_tables tables = tables_of(*c);
    int32_t found = find_exact(tables, "Version", 7);
    return found < 0 ? "none" : std::string(whole_translation(tables, found));
}

TEST_F(holds_fixture, ALongRequestHoldsItsFirstVersionAndTheOneInUse) {
    catalog* first = nullptr;
    EXPECT_FALSE(take(1, 1, false, first)) << "the first version is handed out without copies";
    for (int version = 2; version <= 12; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        catalog* taken = nullptr;
        EXPECT_TRUE(take(version, version, false, taken)) << "a newer version goes out as copies";
        EXPECT_EQ(version_of(taken), "v" + std::to_string(version));
        in_use.assign(1, taken);
        EXPECT_EQ(let_go(version), version > 2);
        EXPECT_EQ(holds.count, 2u);
        // The registry's and the request's: the first version and this one.
        EXPECT_EQ(live_catalogs(), 2);
        EXPECT_EQ(version_of(first), "v1") << "the first version stays for the request";
    }
    // Selected again without a deploy: the same record, no copies added.
    log_messages messages;
    locale_selection again =
        select_in_registry(registry, dir.path().c_str(), "ui", "de", load_settings{}, messages);
    taken_catalog same = take_catalog(holds,
                                      offered_catalog{again.selected, catalog_place("ui", "de"),
                                                      again.domain_slot, again.lang_slot},
                                      13, false);
    EXPECT_EQ(version_of(same.taken), "v12");
    EXPECT_TRUE(same.copied);
    EXPECT_EQ(holds.count, 2u);
}

TEST_F(holds_fixture, ARestoredNameGivesWhatItGaveLastInItsGeneration) {
    catalog* v1 = nullptr;
    take(1, 1, false, v1);
    catalog* taken = nullptr;
    EXPECT_FALSE(take(2, 1, true, taken)) << "restored: the version the request holds";
    EXPECT_EQ(taken, v1);
    // Selected anew in the same generation (a binding named the folder
    // again): the new version, which a restoring selection then gives.
    EXPECT_TRUE(take(3, 1, false, taken));
    EXPECT_EQ(version_of(taken), "v3");
    catalog* restored = nullptr;
    take(4, 1, true, restored);
    EXPECT_EQ(restored, taken);
    // In the next generation a restoring selection has nothing to restore.
    take(5, 2, true, restored);
    EXPECT_EQ(version_of(restored), "v5");
}

TEST_F(holds_fixture, OlderVersionsStayWhileASelectionUsesThem) {
    catalog* taken = nullptr;
    take(1, 1, false, taken);
    catalog* v2 = nullptr;
    take(2, 2, false, v2);
    take(3, 3, false, taken);
    in_use = {v2, taken};
    EXPECT_FALSE(let_go(3));
    EXPECT_EQ(version_of(v2), "v2");
    in_use = {taken};
    EXPECT_TRUE(let_go(3));
    EXPECT_EQ(holds.count, 2u);
    // Versions of this generation stay for a restoring selection.
    catalog* v4 = nullptr;
    take(4, 3, false, v4);
    in_use.clear();
    EXPECT_FALSE(let_go(3));
    EXPECT_EQ(holds.count, 3u);
}

TEST(CatalogPlace, NamesAreKeptApart) {
    EXPECT_EQ(catalog_place("ui", "de"), catalog_place("ui", "de"));
    EXPECT_NE(catalog_place("ui", "de"), catalog_place("ui", "fr"));
    EXPECT_NE(catalog_place("ui", "de"), catalog_place("admin", "de"));
    EXPECT_NE(catalog_place("a", "bc"), catalog_place("ab", "c"));
    EXPECT_NE(catalog_place("ui", "de"), catalog_place("ui", "de", "LC_TIME"));
    EXPECT_NE(catalog_place("ui", "de"), catalog_place("ui", "de", "LC_MESSAGES", "UTF-8"));
    EXPECT_NE(catalog_place("ui", "de", "LC_MESSAGESU", "TF-8"),
              catalog_place("ui", "de", "LC_MESSAGES", "UTF-8"));
}

}  // namespace
