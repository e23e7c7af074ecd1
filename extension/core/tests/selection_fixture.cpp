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
    int32_t i = qz::find_exact(tables, msgid.data(), length);
    // qzgettext's way, through the slot to the translation, reaches the
    // same bytes as the way through the entry.
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(msgid.data(), msgid.size()) : 0;
    const char* reached = qz::find_translation(tables, hash, msgid.data(), length);
    if (i < 0) {
        EXPECT_EQ(reached, nullptr) << msgid;
        return msgid;
    }
    const qz::catalog_entry& entry = tables.translations[i];
    EXPECT_EQ(reached, qz::start_of(entry)) << msgid;
    return entry.length == 0 ? std::string() : std::string(entry.bytes, entry.length);
}
