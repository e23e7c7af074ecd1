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
    int32_t i = qz::find_exact(tables, msgid.data(), static_cast<uint32_t>(msgid.size()));
    if (i < 0) return msgid;
    const qz::catalog_entry& entry = tables.translations[i];
    return entry.length == 0 ? std::string() : std::string(entry.bytes, entry.length);
}
