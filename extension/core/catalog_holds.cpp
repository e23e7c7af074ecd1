#include "catalog_holds.h"

#include <cstdlib>

namespace qz {

bool reserve_hold(catalog_holds& holds) noexcept {
    if (holds.count < holds.capacity) return true;
    uint32_t capacity = holds.capacity == 0 ? 8 : holds.capacity * 2;
    void* grown = std::realloc(holds.items, capacity * sizeof(catalog*));
    if (grown == nullptr) return false;
    holds.items = static_cast<catalog**>(grown);
    holds.capacity = capacity;
    return true;
}

void hold_catalog(catalog_holds& holds, catalog* selected) noexcept {
    for (uint32_t i = 0; i < holds.count; ++i) {
        if (holds.items[i] == selected) {
            release_catalog(selected);
            return;
        }
    }
    holds.items[holds.count++] = selected;
}

void release_holds(catalog_holds& holds) noexcept {
    for (uint32_t i = 0; i < holds.count; ++i) release_catalog(holds.items[i]);
    holds.count = 0;
}

void free_holds(catalog_holds& holds) noexcept {
    release_holds(holds);
    std::free(holds.items);
    holds = catalog_holds{};
}

}  // namespace qz
