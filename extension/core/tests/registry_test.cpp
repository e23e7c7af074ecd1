#include <gtest/gtest.h>

#include <string>

#include "catalog_registry.h"
#include "registry_release.h"

namespace {

struct registry_fixture : ::testing::Test {
    catalog_registry registry;
    ~registry_fixture() override { registry_release(registry); }

    std::string key(int slot) const { return registry.domain_keys[slot]; }
    std::string language(int slot, uint32_t index) const {
        return registry.domain_languages[slot][index];
    }
};

TEST_F(registry_fixture, EmptyRegistryFindsNothing) {
    EXPECT_EQ(registry_find_domain(registry, "locale/", "ui"), -1);
    EXPECT_EQ(registry.domain_capacity, 0u);
}

TEST_F(registry_fixture, SlotsGrowByDoublingAndKeepTheirKeys) {
    const uint32_t expected_capacity[] = {2, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int slot = 0; slot < 9; ++slot) {
        std::string directory = "/srv/app" + std::to_string(slot);
        ASSERT_EQ(registry_add_domain(registry, directory.c_str(), "ui"), slot);
        EXPECT_EQ(registry.domain_capacity, expected_capacity[slot]) << "after slot " << slot;
        EXPECT_EQ(registry.domain_count, static_cast<uint32_t>(slot + 1));
        EXPECT_EQ(registry.language_capacity[slot], 5u);
        EXPECT_EQ(registry.language_count[slot], 0u);
        EXPECT_EQ(registry.domain_message_count[slot], 0u);
    }
    for (int slot = 0; slot < 9; ++slot) {
        std::string directory = "/srv/app" + std::to_string(slot);
        EXPECT_EQ(key(slot), directory + "\nui");
        EXPECT_EQ(registry_find_domain(registry, directory.c_str(), "ui"), slot);
    }
}

TEST_F(registry_fixture, KeysMatchOnlyExactly) {
    int relative = registry_add_domain(registry, "locale/", "ui");
    int absolute = registry_add_domain(registry, "/var/www/locale", "ui");
    int other_domain = registry_add_domain(registry, "locale/", "admin");
    EXPECT_EQ(registry_find_domain(registry, "locale/", "ui"), relative);
    EXPECT_EQ(registry_find_domain(registry, "/var/www/locale", "ui"), absolute);
    EXPECT_EQ(registry_find_domain(registry, "locale/", "admin"), other_domain);
    EXPECT_EQ(registry_find_domain(registry, "locale", "ui"), -1);
    EXPECT_EQ(registry_find_domain(registry, "locale/", "u"), -1);
    EXPECT_EQ(registry_find_domain(registry, "locale/", "uix"), -1);
    EXPECT_EQ(registry_find_domain(registry, "Locale/", "ui"), -1);
    EXPECT_EQ(registry_find_domain(registry, "", ""), -1);
    int empty = registry_add_domain(registry, "", "");
    EXPECT_EQ(key(empty), "\n");
    EXPECT_EQ(registry_find_domain(registry, "", ""), empty);
}

TEST_F(registry_fixture, LanguageListStartsWithEnglishOnly) {
    int slot = registry_add_domain(registry, "locale/", "ui");
    EXPECT_EQ(registry_find_language(registry, "en", slot), 0u);
    EXPECT_EQ(registry_find_language(registry, "zh", slot), 0u);

    ASSERT_TRUE(registry_init_languages(registry, slot));
    EXPECT_EQ(registry.language_count[slot], 1u);
    EXPECT_EQ(language(slot, 0), "en");
    for (uint32_t i = 0; i < registry.language_capacity[slot]; ++i) {
        EXPECT_EQ(registry.domain_catalogs[slot][i], nullptr);
        if (i > 0) {
            EXPECT_EQ(registry.domain_languages[slot][i], nullptr);
        }
    }
    EXPECT_EQ(registry_find_language(registry, "en", slot), 0u);
    EXPECT_EQ(registry_find_language(registry, "zh", slot), 0u);
}

TEST_F(registry_fixture, LanguagesAreFoundByExactNameLowestIndexFirst) {
    int slot = registry_add_domain(registry, "locale/", "ui");
    ASSERT_TRUE(registry_init_languages(registry, slot));
    EXPECT_EQ(registry_add_language(registry, slot, "zh"), 1u);
    EXPECT_EQ(registry_add_language(registry, slot, "en"), 2u);
    EXPECT_EQ(registry_add_language(registry, slot, "zh"), 3u);
    EXPECT_EQ(registry_add_language(registry, slot, "ko"), 4u);
    EXPECT_EQ(registry_find_language(registry, "zh", slot), 1u);
    EXPECT_EQ(registry_find_language(registry, "ko", slot), 4u);
    EXPECT_EQ(registry_find_language(registry, "en", slot), 0u);
    EXPECT_EQ(registry_find_language(registry, "ZH", slot), 0u);
    EXPECT_EQ(registry_find_language(registry, "z", slot), 0u);
    EXPECT_EQ(registry_find_language(registry, "zh_CN", slot), 0u);
}

TEST_F(registry_fixture, FullLanguageListDoublesBeforeTheNextLanguage) {
    int slot = registry_add_domain(registry, "locale/", "ui");
    ASSERT_TRUE(registry_init_languages(registry, slot));
    const char* names[] = {"zh", "ko", "ja", "de"};
    for (const char* name : names) {
        ASSERT_TRUE(registry_grow_languages(registry, slot));
        EXPECT_EQ(registry.language_capacity[slot], 5u) << "not full yet before " << name;
        registry_add_language(registry, slot, name);
    }
    EXPECT_EQ(registry.language_count[slot], 5u);

    ASSERT_TRUE(registry_grow_languages(registry, slot));
    EXPECT_EQ(registry.language_capacity[slot], 10u);
    EXPECT_EQ(registry_add_language(registry, slot, "fr"), 5u);
    EXPECT_EQ(language(slot, 0), "en");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(language(slot, static_cast<uint32_t>(i + 1)), names[i]);
    EXPECT_EQ(language(slot, 5), "fr");
    EXPECT_EQ(registry_find_language(registry, "fr", slot), 5u);
    EXPECT_EQ(registry.domain_catalogs[slot][9], nullptr);
}

TEST_F(registry_fixture, AddingToAnUninitialisedListRecordsNothing) {
    int slot = registry_add_domain(registry, "locale/", "ui");
    EXPECT_EQ(registry_add_language(registry, slot, "zh"), 0u);
    EXPECT_EQ(registry.language_count[slot], 0u);
}

TEST_F(registry_fixture, GrowingAnotherSlotLeavesTheFirstAlone) {
    int first = registry_add_domain(registry, "a", "ui");
    ASSERT_TRUE(registry_init_languages(registry, first));
    registry_add_language(registry, first, "zh");
    for (int i = 0; i < 6; ++i) registry_add_domain(registry, "b", std::to_string(i).c_str());
    EXPECT_EQ(key(first), "a\nui");
    EXPECT_EQ(registry.language_count[first], 2u);
    EXPECT_EQ(language(first, 1), "zh");
    EXPECT_EQ(registry_find_language(registry, "zh", first), 1u);
}

}  // namespace
