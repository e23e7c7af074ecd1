/*
 * Runs the loader straight into a fixed array of catalog tables, and turns entries into strings
 * that tests can compare.
 */
#include "loaded_slot.h"

#include "catalog_table.h"

loaded_slot::~loaded_slot() {
    // Indexes never loaded are passed too, as null pointers, with the one message_count that the
    // tables share.
    for (catalog_entry* table : catalogs) release_catalog_table(table, message_count);
}

int loaded_slot::load(const std::string& directory, const std::string& domain,
                      const std::string& language, int32_t index) {
    return load_catalog(directory.c_str(), domain.c_str(), language.c_str(), index, catalogs,
                        &message_count, detail);
}

std::string entry_text(const catalog_entry& entry) {
    return entry.length == 0 ? std::string() : std::string(entry.bytes, entry.length);
}

std::vector<std::string> table_texts(const catalog_entry* table, uint32_t count) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < count; ++i) texts.push_back(entry_text(table[i]));
    return texts;
}
