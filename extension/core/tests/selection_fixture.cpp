#include "selection_fixture.h"

#include "message_lookup.h"

int64_t selection_fixture::select(const std::string& directory, const std::string& locale,
                                  const std::string& domain) {
    messages.clear();
    selection = qz::select_in_registry(registry, directory.c_str(), domain.c_str(), locale.c_str(),
                                       settings, messages);
    if (selection.selected != nullptr) held.push_back(selection.selected);
    return selection.lang_slot;
}

std::string selection_fixture::translate(const std::string& msgid) const {
    if (selection.selected == nullptr) return msgid;
    qz::lookup_tables tables = qz::tables_of(*selection.selected);
    auto length = static_cast<uint32_t>(msgid.size());
    // As gettext() answers a key without a NUL: the equal msgid's
    // translation up to its first NUL, else the first form of the plural
    // entry with that singular. A key with a NUL: the equal msgid's whole.
    bool found = false;
    std::string_view answer;
    const bool holds_nul = msgid.find('\0') != std::string::npos;
    int32_t i = qz::find_exact(tables, msgid.data(), length);
    if (i >= 0) {
        answer = holds_nul ? qz::whole_translation(tables, i) : qz::translation_form(tables, i, 0);
        found = true;
    } else if (!holds_nul) {
        int32_t plural = qz::find_by_singular(tables, msgid.data(), length);
        if (plural >= 0) {
            answer = qz::translation_form(tables, plural, 0);
            found = true;
        }
    }
    // qzgettext's ways, through the slot to the translation, through the
    // index's entries, and by binary search, reach the same bytes.
    const char* expected = found ? answer.data() : nullptr;
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(msgid.data(), msgid.size()) : 0;
    EXPECT_EQ(qz::find_translation(tables, hash, msgid.data(), length), expected) << msgid;
    tables.slot_translations = nullptr;
    EXPECT_EQ(qz::find_translation(tables, hash, msgid.data(), length), expected)
        << msgid << " through the index's entries";
    tables.index = nullptr;
    EXPECT_EQ(qz::find_translation(tables, 0, msgid.data(), length), expected)
        << msgid << " by binary search";
    if (!found) return msgid;
    return std::string(answer);
}
