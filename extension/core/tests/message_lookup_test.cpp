#include <gtest/gtest.h>

#include <string>

#include "message_lookup.h"

using namespace qz;

namespace {

std::string form_of(const std::string& translation, uint32_t form) {
    catalog_entry entry{static_cast<uint32_t>(translation.size()), translation.data()};
    catalog_entry chosen = translation_form(entry, form);
    return std::string(chosen.bytes, chosen.length);
}

TEST(TranslationForm, FormsAreTheTextsBetweenNuls) {
    const std::string three("Datei\0Dateien\0Dateien!", 22);
    EXPECT_EQ(form_of(three, 0), "Datei");
    EXPECT_EQ(form_of(three, 1), "Dateien");
    EXPECT_EQ(form_of(three, 2), "Dateien!");
    EXPECT_EQ(form_of(three, 3), "Datei") << "a form past the last gives the first";
    EXPECT_EQ(form_of(three, 4000000000u), "Datei");

    EXPECT_EQ(form_of("plain", 0), "plain");
    EXPECT_EQ(form_of("plain", 1), "plain");
    EXPECT_EQ(form_of(std::string("a\0", 2), 1), "") << "an empty last form";
    EXPECT_EQ(form_of(std::string("\0b", 2), 0), "");
    EXPECT_EQ(form_of(std::string("\0b", 2), 1), "b");
    EXPECT_EQ(form_of("", 0), "");
    EXPECT_EQ(form_of("", 2), "");
}

}  // namespace
