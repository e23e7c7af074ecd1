#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translation_forms.h"

using namespace qz;

namespace {

// The translations as a table, their forms laid out without a header.
struct forms_of {
    std::vector<std::string> texts;
    std::vector<catalog_entry> entries;
    translation_forms forms;
    bool laid_out;

    explicit forms_of(std::vector<std::string> translations) : texts(std::move(translations)) {
        for (const std::string& text : texts) {
            entries.push_back(catalog_entry{static_cast<uint32_t>(text.size()), text.data()});
        }
        string_table table;
        table.entries = entries.data();
        table.count = static_cast<uint32_t>(entries.size());
        laid_out = lay_out_forms(table, string_layout{}, forms);
    }
    ~forms_of() { release_translation_forms(forms); }
    forms_of(const forms_of&) = delete;
    forms_of& operator=(const forms_of&) = delete;

    std::string form(int32_t entry, uint32_t which) const {
        catalog_entry chosen = form_of(forms, entries.data(), entry, which);
        return std::string(chosen.bytes, chosen.length);
    }
};

TEST(TranslationForms, FormsAreTheTextsBetweenNuls) {
    forms_of table({std::string("Datei\0Dateien\0Dateien!", 22), "plain", std::string("a\0", 2),
                    std::string("\0b", 2), "", std::string(300, '\0')});
    ASSERT_TRUE(table.laid_out);
    EXPECT_EQ(table.form(0, 0), "Datei");
    EXPECT_EQ(table.form(0, 1), "Dateien");
    EXPECT_EQ(table.form(0, 2), "Dateien!");
    EXPECT_EQ(table.form(0, 3), "Datei") << "a form past the last gives the first";
    EXPECT_EQ(table.form(0, 4000000000u), "Datei");

    EXPECT_EQ(table.form(1, 0), "plain");
    EXPECT_EQ(table.form(1, 1), "plain") << "a translation without a NUL is its only form";
    EXPECT_EQ(table.form(2, 1), "") << "an empty last form";
    EXPECT_EQ(table.form(3, 0), "");
    EXPECT_EQ(table.form(3, 1), "b");
    EXPECT_EQ(table.form(4, 0), "");
    EXPECT_EQ(table.form(4, 2), "");
    EXPECT_EQ(table.form(5, 254), "") << "more NULs than any rule has forms";
    EXPECT_EQ(table.form(5, 255), "");
}

TEST(TranslationForms, NoPluralsNoForms) {
    forms_of table({"one", "two", ""});
    ASSERT_TRUE(table.laid_out);
    EXPECT_EQ(table.forms.first, nullptr);
    EXPECT_EQ(table.form(1, 3), "two");
}

}  // namespace
