#include "catalog_holds.h"

#include <cstdlib>

namespace qz {

bool reserve_holds(catalog_holds& holds, uint32_t more) noexcept {
    if (more <= holds.capacity - holds.count) return true;
    if (more > UINT32_MAX / 2 - holds.count) return false;
    uint32_t capacity = holds.capacity == 0 ? 8 : holds.capacity;
    while (capacity - holds.count < more) capacity *= 2;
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
