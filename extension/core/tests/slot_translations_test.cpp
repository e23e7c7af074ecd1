#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgid_index.h"
#include "slot_translations.h"

using namespace qz;

namespace {

// Strings packed into one block, as the loader keeps a table.
struct packed_table {
    std::string block;
    std::vector<catalog_entry> entries;
    string_table table;

    explicit packed_table(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            entries.push_back(catalog_entry{static_cast<uint32_t>(text.size()),
                                            static_cast<uint32_t>(block.size())});
            block += text;
        }
        table.entries = entries.data();
        table.block = block.empty() ? nullptr : &block[0];
        table.count = static_cast<uint32_t>(entries.size());
    }
};

// The table a catalog gets with its own msgids' index, filled as the index
// is built, is the one the pass over a shared index makes: each msgid's
// slot leads to its translation, an alias's to the mark of the first form,
// empty translations and empty slots to none.
TEST(SlotTranslations, MadeWithTheIndexAsOverASharedIndex) {
    std::vector<std::string> msgids;
    std::vector<std::string> translations;
    for (int i = 0; i < 2000; ++i) {
        std::string number = std::to_string(100000 + i);
        bool plural = i % 5 == 0;
        msgids.push_back(plural ? "file " + number + std::string(1, '\0') + "files " + number
                                : "file " + number);
        translations.push_back(i % 9 == 0 ? std::string()
                               : plural   ? "Datei " + number + std::string(1, '\0') + "Dateien"
                                          : "Datei " + number);
    }
    packed_table own(msgids);
    own.table.nul_holders = 400;
    packed_table translated(translations);

    uint32_t* made = nullptr;
    msgid_index* index =
        build_index_and_slot_translations(own.table, msgid_hash, translated.table, made);
    ASSERT_NE(index, nullptr);
    ASSERT_NE(made, nullptr);
    uint32_t* over_shared = build_slot_translations(*index, translated.table);
    ASSERT_NE(over_shared, nullptr);
    uint32_t reached = 0;
    uint32_t aliases = 0;
    for (uint32_t slot = 0; slot < index->slot_count; ++slot) {
        ASSERT_EQ(made[slot], over_shared[slot]) << slot;
        if (made[slot] < lowest_slot_marker) ++reached;
        if (made[slot] == alias_slot_translation) ++aliases;
    }
    EXPECT_EQ(reached, 2000u - 223u) << "every translation but the empty ones";
    EXPECT_EQ(aliases, 400u) << "every plural entry's singular";
    release_slot_translations(over_shared);
    release_slot_translations(made);
    release_msgid_index(index);

    std::swap(own.entries[10], own.entries[11]);
    uint32_t left_over = 0;
    made = &left_over;
    EXPECT_EQ(build_index_and_slot_translations(own.table, msgid_hash, translated.table, made),
              nullptr)
        << "a table out of order gets neither";
    EXPECT_EQ(made, nullptr);
}

}  // namespace
