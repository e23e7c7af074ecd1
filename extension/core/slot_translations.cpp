#include "slot_translations.h"

#include <cstdlib>

namespace qz {

uint32_t* build_slot_translations(const msgid_index& index,
                                  const string_table& translations) noexcept {
    auto* table = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * size_t{index.slot_count}));
    if (table == nullptr) return nullptr;
    for (uint32_t slot = 0; slot < index.slot_count; ++slot) {
        table[slot] = no_slot_translation;
        if (index.tags[slot] == 0) continue;
        if ((index.slots[slot].length & alias_flag) != 0) {
            table[slot] = alias_slot_translation;
            continue;
        }
        const catalog_entry& translation = translations.entries[index.entries[slot]];
        if (translation.length == 0) continue;
        auto offset = static_cast<uint64_t>(translation.bytes - translations.block);
        if (offset >= lowest_slot_marker) {
            std::free(table);
            return nullptr;
        }
        table[slot] = static_cast<uint32_t>(offset);
    }
    return table;
}

void release_slot_translations(uint32_t* table) noexcept { std::free(table); }

}  // namespace qz
