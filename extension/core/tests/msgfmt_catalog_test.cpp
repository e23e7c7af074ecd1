/*
 * Runs the real msgfmt on a small PO text and checks that the catalog it writes loads and
 * translates. The test writes the text into a temporary locale directory, compiles it there, loads
 * it through loaded_file, and then queries the tables it filled. Exact lookups compare the whole
 * stored msgid, while plural lookups find an entry by its singular and then pick one form. Both
 * helpers turn a failed search into a marker text, so hits and misses are checked alike.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "find_message.h"
#include "loaded_file.h"
#include "translation_forms.h"
#include "temp_dir.h"

using namespace qz;

namespace {

bool have_msgfmt() { return std::system("command -v msgfmt >/dev/null 2>&1") == 0; }

// UTF-8 text is spelled in hex escapes. The literal is split before "bersicht" because b and e are
// hex digits and would otherwise be read as part of the escape.
const char po_text[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
    "\n"
    "msgid \"Open\"\n"
    "msgstr \"\xe6\x89\x93\xe5\xbc\x80\"\n"
    "\n"
    "msgid \"Cancel\"\n"
    "msgstr \"\xe5\x8f\x96\xe6\xb6\x88\"\n"
    "\n"
    "msgid \"\xc3\x9c"
    "bersicht\"\n"
    "msgstr \"\xe6\xa6\x82\xe8\xa7\x88\"\n"
    "\n"
    "msgctxt \"menu\"\n"
    "msgid \"File\"\n"
    "msgstr \"\xe6\x96\x87\xe4\xbb\xb6\"\n"
    "\n"
    "msgid \"One file\"\n"
    "msgid_plural \"%d files\"\n"
    "msgstr[0] \"%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6\"\n"
    "msgstr[1] \"%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6s\"\n";

std::string lookup(const loaded_file& file, const std::string& key) {
    // The key goes in with its length, so a NUL inside it is compared too. The index found among
    // the msgids also selects the translation.
    int32_t i =
        find_message(key.data(), static_cast<uint32_t>(key.size()), file.contents.msgids.count,
                     file.contents.msgids.entries, file.contents.msgids.block);
    return i < 0 ? "<missing>" : entry_text(text_of(file.contents.translations, i));
}

// Form `form` of the entry found by its singular, as ngettext finds it.
std::string plural_lookup(const loaded_file& file, const std::string& singular, uint32_t form) {
    int32_t i = find_singular(singular.data(), static_cast<uint32_t>(singular.size()),
                              file.contents.msgids.count, file.contents.msgids.entries,
                              file.contents.msgids.block);
    if (i < 0) return "<missing>";
    translation_forms forms;
    EXPECT_TRUE(lay_out_forms(file.contents.translations, string_layout{}, forms));
    // The text is held in a std::string of its own before the forms are released.
    std::string text = entry_text(form_of(forms, file.contents.translations.entries,
                                          file.contents.translations.block, i, form));
    release_translation_forms(forms);
    return text;
}

TEST(MsgfmtCatalog, CatalogMadeByMsgfmtLoadsAndTranslates) {
    if (!have_msgfmt()) GTEST_SKIP() << "msgfmt is not installed";
    temp_dir dir;
    std::string messages_dir = dir.path() + "/zh/LC_MESSAGES";
    std::filesystem::create_directories(messages_dir);
    std::string po = messages_dir + "/ui.po";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // msgfmt reads it.
    std::ofstream(po, std::ios::binary) << po_text;
    std::string command = "msgfmt -o '" + messages_dir + "/ui.mo' '" + po + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    loaded_file slot;
    ASSERT_EQ(slot.load(dir.path(), "ui", "zh"), load_ok) << slot.detail;
    // The header under the empty msgid counts as an entry, and the plural entry counts once: 1 + 5
    // = 6.
    EXPECT_EQ(slot.contents.msgids.count, 6u);
    EXPECT_EQ(lookup(slot, "Open"), "\xe6\x89\x93\xe5\xbc\x80");
    EXPECT_EQ(lookup(slot, "Cancel"), "\xe5\x8f\x96\xe6\xb6\x88");
    EXPECT_EQ(lookup(slot,
                     "\xc3\x9c"
                     "bersicht"),
              "\xe6\xa6\x82\xe8\xa7\x88");
    EXPECT_EQ(lookup(slot,
                     "menu\x04"
                     "File"),
              "\xe6\x96\x87\xe4\xbb\xb6");
    // A plural entry is stored as singular, NUL, plural: 8 + 1 + 8 = 17 bytes. Its two forms are
    // joined likewise, 12 + 1 + 13 = 26. The lengths are given because a plain literal would end
    // at the first NUL.
    EXPECT_EQ(
        lookup(slot, std::string("One file\0%d files", 17)),
        std::string(
            "%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6\0%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6s",
            26));
    EXPECT_NE(lookup(slot, "").find("Content-Type: text/plain; charset=UTF-8"), std::string::npos);
    // Each of these is close to a stored msgid but not equal to it: the context is left out, the
    // plural part is left out, or the case differs.
    EXPECT_EQ(lookup(slot, "File"), "<missing>");
    EXPECT_EQ(lookup(slot, "One file"), "<missing>");
    EXPECT_EQ(lookup(slot, "open"), "<missing>");

    EXPECT_EQ(plural_lookup(slot, "One file", 0), "%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6");
    EXPECT_EQ(plural_lookup(slot, "One file", 1), "%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6s");
    EXPECT_EQ(plural_lookup(slot, "One file", 2), "%d \xe4\xb8\xaa\xe6\x96\x87\xe4\xbb\xb6")
        << "a form the entry lacks gives the first";
    EXPECT_EQ(plural_lookup(slot, "Open", 1), "\xe6\x89\x93\xe5\xbc\x80")
        << "a plain entry by its msgid";
    EXPECT_EQ(plural_lookup(slot,
                            "menu\x04"
                            "File",
                            0),
              "\xe6\x96\x87\xe4\xbb\xb6");
    // A singular must match up to its NUL: a mere prefix fails, and so does a key with another
    // byte where the NUL stands.
    EXPECT_EQ(plural_lookup(slot, "One", 0), "<missing>");
    EXPECT_EQ(plural_lookup(slot, "One file\x01", 0), "<missing>");
}

}  // namespace
