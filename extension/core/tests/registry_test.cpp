/*
 * Checks the registry by itself, without files: slots are added and found by directory and domain,
 * and languages are added to a slot and found by name. Slot numbers follow the order of creation,
 * and a failed slot lookup gives null. Language lookups give 0 for a name that is not there, which
 * works because index 0 belongs to the untranslated "en" entry. That entry comes from
 * initialise_languages, which therefore runs before the first add_language.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalog_registry.h"

using namespace qz;

namespace {

TEST(Registry, SlotsAreNumberedInCreationOrderAndFoundAgain) {
    catalog_registry registry;
    EXPECT_EQ(find_slot(registry, "locale/", "ui"), nullptr);
    for (int i = 0; i < 9; ++i) {
        std::string directory = "/srv/app" + std::to_string(i);
        ASSERT_EQ(add_slot(registry, directory.c_str(), "ui").number, i);
    }
    for (int i = 0; i < 9; ++i) {
        std::string directory = "/srv/app" + std::to_string(i);
        const domain_slot* found = find_slot(registry, directory.c_str(), "ui");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->number, i);
        EXPECT_EQ(slot_key_text(*found), directory + "\nui");
    }
}

TEST(Registry, DirectoryAndDomainAreKeptApart) {
    // One key text for both pairs, "a\nb\nc": two slots all the same.
    catalog_registry registry;
    // The address is kept across the next add_slot and compared afterwards, so slots have to stay
    // in place while the registry grows.
    domain_slot* first = &add_slot(registry, "a\nb", "c");
    EXPECT_EQ(find_slot(registry, "a", "b\nc"), nullptr);
    domain_slot* second = &add_slot(registry, "a", "b\nc");
    EXPECT_NE(first, second);
    EXPECT_EQ(find_slot(registry, "a\nb", "c"), first);
    EXPECT_EQ(find_slot(registry, "a", "b\nc"), second);

    // One pair differs from a stored one only in case, another only in its empty domain. The pair
    // of two empty strings is a miss here because it is added only below.
    const char* const misses[][2] = {{"locale", "ui"}, {"a\nb", "C"}, {"", ""}, {"a\nb", ""}};
    for (const auto& miss : misses) EXPECT_EQ(find_slot(registry, miss[0], miss[1]), nullptr);
    domain_slot* empty = &add_slot(registry, "", "");
    EXPECT_EQ(find_slot(registry, "", ""), empty);
}

TEST(Registry, ManySlotsAreFoundWithoutMixingThemUp) {
    catalog_registry registry;
    for (int i = 0; i < 40000; ++i) {
        ASSERT_EQ(add_slot(registry, "/srv/locale", ("domain" + std::to_string(i)).c_str()).number,
                  i);
    }
    // Steps of 997 sample 41 slots, from 0 to 39880, spread over the whole range.
    for (int i = 0; i < 40000; i += 997) {
        const domain_slot* found =
            find_slot(registry, "/srv/locale", ("domain" + std::to_string(i)).c_str());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->number, i);
    }
    // The first number that was not added: the loop above ended at 39999.
    EXPECT_EQ(find_slot(registry, "/srv/locale", "domain40000"), nullptr);
}

TEST(Registry, LanguageListStartsWithEnglishAndKeepsTheLowestIndexOfAName) {
    catalog_registry registry;
    domain_slot& slot = add_slot(registry, "locale/", "ui");
    // A new slot has no languages at all, not even "en", and looking up a name in it is allowed
    // and gives 0.
    EXPECT_EQ(language_count(slot), 0u);
    EXPECT_EQ(find_language(slot, "en"), 0u);
    EXPECT_EQ(find_language(slot, "zh"), 0u);

    initialise_languages(slot);
    EXPECT_EQ(language_count(slot), 1u);
    EXPECT_EQ(*slot.languages[0].name, "en");
    EXPECT_EQ(slot.languages[0].current, nullptr);

    // An entry gets its index even with a null catalog, and a repeated name gets a new one.
    EXPECT_EQ(add_language(registry, slot, "zh", nullptr), 1u);
    EXPECT_EQ(add_language(registry, slot, "en", nullptr), 2u);
    EXPECT_EQ(add_language(registry, slot, "zh", nullptr), 3u);
    EXPECT_EQ(add_language(registry, slot, "ko", nullptr), 4u);
    EXPECT_EQ(language_count(slot), 5u);
    const char* const names[] = {"en", "zh", "en", "zh", "ko"};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(*slot.languages[i].name, names[i]);
    EXPECT_EQ(find_language(slot, "zh"), 1u);
    EXPECT_EQ(find_language(slot, "ko"), 4u);
    // Index 0 is no name's; a folder named "en", as a locale chain loads
    // it, is found like any other (a plain selection of "en" never asks).
    EXPECT_EQ(find_language(slot, "en"), 2u);
    // Names are compared whole and by case: neither a shorter "z" nor a longer "zh_CN" matches
    // "zh".
    for (const char* other : {"ZH", "z", "zh_CN", ""}) EXPECT_EQ(find_language(slot, other), 0u);
}

}  // namespace
