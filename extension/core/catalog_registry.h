#ifndef QZ_CATALOG_REGISTRY_H
#define QZ_CATALOG_REGISTRY_H

#include <cstdint>

#include "catalog_entry.h"
#include "msgid_index.h"

// Process-wide store of every catalog read, organised by domain slot
// (one per directory + text domain). Parallel arrays indexed by slot.
// Nothing is ever removed or freed: tables, keys and names keep their
// addresses for the life of the process, so readers may hold pointers to
// tables (never into the arrays, which move when they grow).
//
// Not synchronised: callers hold the registry mutex (or run at module start).
struct catalog_registry {
    char** domain_keys = nullptr;                 // "directory\ndomain"
    uint32_t domain_capacity = 0;                 // 0, then 2, doubled on growth
    uint32_t domain_count = 0;
    catalog_entry*** domain_catalogs = nullptr;   // [slot][0] msgids, [slot][k] language k
    char*** domain_languages = nullptr;           // [slot][0] "en", [slot][k] language k
    uint32_t* language_capacity = nullptr;        // 5 at creation, doubled on growth
    uint32_t* language_count = nullptr;           // 0 created, 1 initialised, +1 per language
    uint32_t* domain_message_count = nullptr;
    msgid_index** domain_msgid_index = nullptr;   // [slot]: null until built, and
                                                  // for tables a binary search serves
};

// Slot whose key is "directory\ndomain", or -1.
int registry_find_domain(const catalog_registry& registry, const char* directory, const char* domain);

// Appends a new slot without searching; its index, or -1 when the heap is
// exhausted (the registry is then unchanged).
int registry_add_domain(catalog_registry& registry, const char* directory, const char* domain);

// Index of `name` in the slot's language list; 0 for "en", for a name not in
// the list, and for every name while the list is not initialised.
uint32_t registry_find_language(const catalog_registry& registry, const char* name, int slot);

// Language list of a fresh slot: "en" at index 0, every other entry null.
// false when the heap is exhausted (slot unchanged).
bool registry_init_languages(catalog_registry& registry, int slot);

// Doubles the slot's language arrays when they are full. false when the heap
// is exhausted (slot unchanged).
bool registry_grow_languages(catalog_registry& registry, int slot);

// Records `name` at index language_count[slot] (whose table the loader has
// stored) and returns that index; 0 when the heap is exhausted or the list is
// not initialised or full (nothing is recorded then).
uint32_t registry_add_language(catalog_registry& registry, int slot, const char* name);

#endif
