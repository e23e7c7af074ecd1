/*
 * Checks how the plural forms of a translation are found inside its text, and how an entry is
 * looked up by its singular. The TranslationForms tests lay forms out over a table built in
 * memory; the fixture tests write catalogs, select a language and query what was selected. Texts
 * that contain a NUL are built with an explicit length, since a plain literal would stop at the
 * first one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_lookup.h"
#include "selection_fixture.h"
#include "text_table.h"
#include "translation_forms.h"

using namespace qz;

namespace {

// The translations as a table, their forms laid out without a header.
struct forms_of {
    text_table translations;
    translation_forms forms;
    // What lay_out_forms returned; a test asserts it before reading any form.
    bool laid_out;

    explicit forms_of(std::vector<std::string> texts) : translations(std::move(texts)) {
        laid_out = lay_out_forms(translations.view(), string_layout{}, forms);
    }
    // Copying is deleted below because each object releases its forms here.
    ~forms_of() { release_translation_forms(forms); }
    forms_of(const forms_of&) = delete;
    forms_of& operator=(const forms_of&) = delete;

    std::string form(int32_t entry, uint32_t which) const {
        return std::string(
            form_of(forms, translations.entries.data(), translations.block.data(), entry, which));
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
    // This index is above the largest int32_t, so it must be compared unsigned to count as past
    // the last form.
    EXPECT_EQ(table.form(0, 4000000000u), "Datei");

    EXPECT_EQ(table.form(1, 0), "plain");
    EXPECT_EQ(table.form(1, 1), "plain") << "a translation without a NUL is its only form";
    // The text is "a" and a NUL: falling back to the first form would give "a", so an empty result
    // shows that the second form exists.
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
    // No text holds a NUL, so first stays null and form 3 falls back to the whole text.
    EXPECT_EQ(table.forms.first, nullptr);
    EXPECT_EQ(table.form(1, 3), "two");
}

// qzgettext finds a plural entry by its singular and gives its first form,
// and a plain msgid's translation up to its first NUL (a hand-made catalog),
// as gettext() does; translate() checks each way of looking up against the
// others. The translations laid out packed and with a header each, in a
// catalog with msgids of its own and in one sharing them.
TEST_F(selection_fixture, QzgettextFindsAPluralEntryByItsSingular) {
    // In "plain" and "lead" only the translation holds a NUL; "bare" is a plural entry with a
    // single form, and "gap" one whose first form is empty.
    const std::vector<mo_message> catalog = sorted_messages({
        {"", "header"},
        {"dir", "Ordner"},
        {"plain", std::string("Eins\0Zwei", 9)},
        {"lead", std::string("\0Zwei", 5)},
        {std::string("dir\0dirs", 8), std::string("O\0Os", 4)},
        {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
        {std::string("empty\0empties", 14), ""},
        {std::string("bare\0bares", 10), "Bar"},
        {std::string("gap\0gaps", 8), std::string("\0Luecken", 8)},
        {std::string("ctx\x04item\0items", 15), std::string("Ding\0Dinge", 10)},
        {"ctx\x04Open", "Auf"},
    });
    dir.write_catalog("de", "ui", write_mo(catalog));
    dir.write_catalog("de_AT", "ui", write_mo(catalog));
    // A key holding a NUL must equal the whole msgid and gets all forms, here 13 bytes. A miss
    // returns the key itself, so the empty result for "empty" shows a hit.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "Eins"},
        {"lead", ""},
        {"file", "Datei"},
        {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
        {"dir", "Ordner"},
        {"empty", ""},
        {"bare", "Bar"},
        {"gap", ""},
        {"ctx\x04item", "Ding"},
        {"fil", "fil"},
        {"files", "files"},
        {std::string("file\0", 5), std::string("file\0", 5)},
        {std::string("file\0filez", 10), std::string("file\0filez", 10)},
    };
    for (uint32_t header_size : {0u, 24u}) {
        SCOPED_TRACE(header_size);
        // Without this, catalogs kept from the round before would still have the old header size.
        clear_registry(registry);
        settings.translation_layout.header_size = header_size;
        for (const char* language : {"de", "de_AT"}) {
            SCOPED_TRACE(language);
            ASSERT_NE(select(language), 0);
            ASSERT_NE(selection.selected->slot_translations, nullptr);
            for (const auto& [key, expected] : cases) EXPECT_EQ(translate(key), expected);
        }
        // One reference for each catalog: both were written with the same msgids and share a
        // single copy.
        EXPECT_EQ(selection.selected->msgids->references.load(), 2u);
    }
}

// What qzpgettext takes: the first form of the entry found by its singular,
// for plain and plural entries alike; null when there is none.
TEST_F(selection_fixture, FirstFormOfTheEntryWithThatSingular) {
    dir.write_catalog("de", "ui",
                      write_mo(sorted_messages({
                          {std::string("ctx\x04item\0items", 15), std::string("Ding\0Dinge", 10)},
                          {"ctx\x04Open", "Auf"},
                          {std::string("ctx\x04none\0nones", 15), ""},
                      })));
    ASSERT_EQ(select("de"), 1);
    qz::lookup_tables tables = tables_of(*selection.selected);
    auto first_form = [&](const std::string& singular) -> std::string {
        auto length = static_cast<uint32_t>(singular.size());
        const char* found =
            find_first_form(tables, tables.index->hasher(singular.data(), singular.size()),
                            singular.data(), length);
        // A miss gets its own text, to tell it from an entry whose first form is empty.
        if (found == nullptr) return "(none)";
        int32_t entry = find_by_singular(tables, singular.data(), length);
        // Compares addresses, so both lookups must reach the very same bytes, not just equal text.
        EXPECT_EQ(found, translation_form(tables, entry, 0).data());
        return found == no_bytes ? "" : std::string(translation_form(tables, entry, 0));
    };
    EXPECT_EQ(first_form("ctx\x04item"), "Ding");
    EXPECT_EQ(first_form("ctx\x04Open"), "Auf");
    EXPECT_EQ(first_form("ctx\x04none"), "");
    // Neither a prefix of the singular nor the singular without its context matches.
    EXPECT_EQ(first_form("ctx\x04it"), "(none)");
    EXPECT_EQ(first_form("item"), "(none)");
}

}  // namespace
