#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.h"

using namespace qz;

namespace {

// A msgid table over `texts`, packed back to back in one block as the loader
// keeps it, or each string apart from the others, in reverse order with a
// byte between them, as a table of overlapping strings may hold them.
struct msgid_strings {
    std::string block;
    std::vector<catalog_entry> entries;
    string_table table;

    msgid_strings(const std::vector<std::string>& texts, bool packed) {
        entries.resize(texts.size());
        for (size_t n = 0; n < texts.size(); ++n) {
            size_t i = packed ? n : texts.size() - 1 - n;
            entries[i] = catalog_entry{static_cast<uint32_t>(texts[i].size()),
                                       static_cast<uint32_t>(block.size())};
            block += texts[i];
            if (!packed) block += '|';
        }
        table.entries = entries.data();
        table.block = block.empty() ? nullptr : &block[0];
        table.count = static_cast<uint32_t>(entries.size());
    }
};

struct same_case {
    const char* name;
    std::vector<std::string> a;
    std::vector<std::string> b;
    bool same;
};

// Packed tables are compared in one run of bytes: the lengths must still
// tell where each msgid ends, and a difference in any byte counts.
TEST(SameMsgids, EqualOnlyWhenEveryMsgidIsTheSame) {
    const std::string nul_inside("file\0files", 10);
    const same_case cases[] = {
        {"the same", {"", "Cancel", nul_inside, "Open"}, {"", "Cancel", nul_inside, "Open"}, true},
        {"all empty", {"", ""}, {"", ""}, true},
        {"no msgids", {}, {}, true},
        {"other count", {"", "Open"}, {"", "Open", "Save"}, false},
        {"the same bytes cut elsewhere", {"", "Can", "celOpen"}, {"", "Cancel", "Open"}, false},
        {"an empty msgid moved", {"", "Open", "", "Save"}, {"", "", "Open", "Save"}, false},
        {"a NUL more at the end", {"", "Open"}, {"", std::string("Open\0", 5)}, false},
        {"the last byte", {"", "Cancel", "Open"}, {"", "Cancel", "Opem"}, false},
        {"the first byte", {"", "Cancel", "Open"}, {"", "Dancel", "Open"}, false},
        {"inside the plural", {"", nul_inside}, {"", std::string("file\0filez", 10)}, false},
    };
    for (const same_case& c : cases) {
        for (bool a_packed : {true, false}) {
            for (bool b_packed : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (a_packed ? ", packed" : ", apart") +
                             (b_packed ? " and packed" : " and apart"));
                msgid_strings a(c.a, a_packed);
                msgid_strings b(c.b, b_packed);
                EXPECT_EQ(same_msgids(a.table, b.table), c.same);
                EXPECT_EQ(same_msgids(b.table, a.table), c.same);
            }
        }
    }
}

}  // namespace
