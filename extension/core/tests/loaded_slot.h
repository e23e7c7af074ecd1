#ifndef QZ_TESTS_LOADED_SLOT_H
#define QZ_TESTS_LOADED_SLOT_H

#include <cstdint>
#include <string>
#include <vector>

#include "catalog_entry.h"
#include "mo_loader.h"

// The part of a domain slot that the loader fills, on its own, with the
// tables it receives released at the end.
struct loaded_slot {
    static constexpr int capacity = 8;
    catalog_entry* catalogs[capacity] = {};
    uint32_t message_count = 0;
    char detail[load_detail_size] = {};

    loaded_slot() = default;
    loaded_slot(const loaded_slot&) = delete;
    loaded_slot& operator=(const loaded_slot&) = delete;
    ~loaded_slot();

    int load(const std::string& directory, const std::string& domain,
             const std::string& language, int32_t index);
};

std::string entry_text(const catalog_entry& entry);
std::vector<std::string> table_texts(const catalog_entry* table, uint32_t count);

#endif
