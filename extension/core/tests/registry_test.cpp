#include <gtest/gtest.h>

#include <string>

#include "catalog_registry.h"

using namespace qz;

namespace {

TEST(Registry, SlotsAreNumberedInCreationOrderAndFoundAgain) {
    catalog_registry registry;
    EXPECT_EQ(find_slot(registry, "locale/", "ui"), -1);
    for (int i = 0; i < 9; ++i) {
        std::string directory = "/srv/app" + std::to_string(i);
        ASSERT_EQ(add_slot(registry, directory.c_str(), "ui"), i);
    }
    for (int i = 0; i < 9; ++i) {
        std::string directory = "/srv/app" + std::to_string(i);
        EXPECT_EQ(find_slot(registry, directory.c_str(), "ui"), i);
        EXPECT_EQ(slot_key_text(*registry.slots[static_cast<size_t>(i)]), directory + "\nui");
    }
}

TEST(Registry, DirectoryAndDomainAreKeptApart) {
    // One key text for both pairs, "a\nb\nc": two slots all the same.
    catalog_registry registry;
    int32_t first = add_slot(registry, "a\nb", "c");
    EXPECT_EQ(find_slot(registry, "a", "b\nc"), -1);
    int32_t second = add_slot(registry, "a", "b\nc");
    EXPECT_NE(first, second);
    EXPECT_EQ(find_slot(registry, "a\nb", "c"), first);
    EXPECT_EQ(find_slot(registry, "a", "b\nc"), second);

    const char* const misses[][2] = {{"locale", "ui"}, {"a\nb", "C"}, {"", ""}, {"a\nb", ""}};
    for (const auto& miss : misses) EXPECT_EQ(find_slot(registry, miss[0], miss[1]), -1);
    int32_t empty = add_slot(registry, "", "");
    EXPECT_EQ(find_slot(registry, "", ""), empty);
}

TEST(Registry, ManySlotsAreFoundWithoutMixingThemUp) {
    catalog_registry registry;
    for (int i = 0; i < 40000; ++i) {
        ASSERT_EQ(add_slot(registry, "/srv/locale", ("domain" + std::to_string(i)).c_str()), i);
    }
    for (int i = 0; i < 40000; i += 997) {
        EXPECT_EQ(find_slot(registry, "/srv/locale", ("domain" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(find_slot(registry, "/srv/locale", "domain40000"), -1);
}

TEST(Registry, LanguageListStartsWithEnglishAndKeepsTheLowestIndexOfAName) {
    catalog_registry registry;
    domain_slot& slot = *registry.slots[static_cast<size_t>(add_slot(registry, "locale/", "ui"))];
    EXPECT_EQ(language_count(slot), 0u);
    EXPECT_EQ(find_language(slot, "en"), 0u);
    EXPECT_EQ(find_language(slot, "zh"), 0u);

    initialise_languages(slot);
    EXPECT_EQ(language_count(slot), 1u);
    EXPECT_EQ(*slot.languages[0].name, "en");
    EXPECT_EQ(slot.languages[0].current, nullptr);

    EXPECT_EQ(add_language(slot, "zh", nullptr), 1u);
    EXPECT_EQ(add_language(slot, "en", nullptr), 2u);
    EXPECT_EQ(add_language(slot, "zh", nullptr), 3u);
    EXPECT_EQ(add_language(slot, "ko", nullptr), 4u);
    EXPECT_EQ(language_count(slot), 5u);
    const char* const names[] = {"en", "zh", "en", "zh", "ko"};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(*slot.languages[i].name, names[i]);
    EXPECT_EQ(find_language(slot, "zh"), 1u);
    EXPECT_EQ(find_language(slot, "ko"), 4u);
    EXPECT_EQ(find_language(slot, "en"), 0u) << "en stays untranslated";
    for (const char* other : {"ZH", "z", "zh_CN", ""}) EXPECT_EQ(find_language(slot, other), 0u);
}

}  // namespace
