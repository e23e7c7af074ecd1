#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog.h"

namespace qz {

// One name of a slot's language list and the catalog it reaches.
struct language_name {
    const std::string* name;  // the key of the slot's first_index map
    catalog* current;         // holds a reference; null for "en" at index 0
};

// The file a catalog was read from, as the slot finds it again: every name
// that reaches one file (a link, another spelling of the folder) shares
// that file's catalog instead of reading it again.
struct file_key {
    uint32_t volume;
    uint64_t index;
    bool operator==(const file_key& other) const {
        return volume == other.volume && index == other.index;
    }
};

struct file_key_hash {
    size_t operator()(const file_key& key) const {
        return std::hash<uint64_t>()(key.index * 31 + key.volume);
    }
};

// One directory and text domain: its language list ("en" at index 0 once
// initialised, then every name in the order it was first loaded) and the
// catalogs its names reach.
struct domain_slot {
    std::string directory;
    std::string domain;
    bool initialised = false;
    std::vector<language_name> languages;
    std::unordered_map<std::string, uint32_t> first_index;          // name: its lowest index
    std::unordered_map<file_key, catalog*, file_key_hash> by_file;  // newest catalog of a file
};

struct slot_key {
    std::string directory;
    std::string domain;
    bool operator==(const slot_key& other) const {
        return directory == other.directory && domain == other.domain;
    }
};

struct slot_key_hash {
    size_t operator()(const slot_key& key) const {
        size_t directory = std::hash<std::string>()(key.directory);
        return directory ^ (std::hash<std::string>()(key.domain) + 0x9e3779b97f4a7c15u +
                            (directory << 6) + (directory >> 2));
    }
};

// Process-wide store of every catalog read, by domain slot: one slot per
// pair of directory and text domain, numbered from 0 in creation order.
// Slots are never removed while the registry lives; catalogs are replaced
// when their files change and freed when nobody holds them any more.
//
// Not synchronised: callers hold the registry mutex (or run at module
// start). Lookups never read the registry: they read catalogs, which the
// selection hands out with a reference. Operations that allocate may throw
// std::bad_alloc and then leave the registry as it was.
struct catalog_registry {
    std::vector<std::unique_ptr<domain_slot>> slots;
    std::unordered_map<slot_key, int32_t, slot_key_hash> slot_numbers;

    catalog_registry() = default;
    catalog_registry(const catalog_registry&) = delete;
    catalog_registry& operator=(const catalog_registry&) = delete;
    ~catalog_registry();
};

// The slot of the pair, or -1.
int32_t find_slot(const catalog_registry& registry, const char* directory, const char* domain);

// Appends a new slot for the pair, which must not have one yet.
int32_t add_slot(catalog_registry& registry, const char* directory, const char* domain);

// "directory\ndomain", as messages show a slot.
std::string slot_key_text(const domain_slot& slot);

// Index of `name` in the slot's list; 0 for "en", for a name not in the
// list, and for every name while the list is not initialised.
uint32_t find_language(const domain_slot& slot, const char* name);

// Names in the list: 0 before it is initialised, then "en" and the rest.
uint32_t language_count(const domain_slot& slot);

// Starts the list with "en" at index 0.
void initialise_languages(domain_slot& slot);

// Appends `name` reaching `reached` (whose reference the list takes) and
// returns its index. The list must be initialised.
uint32_t add_language(domain_slot& slot, const char* name, catalog* reached);

// Points the name at `index` to `reached` (whose reference it takes),
// letting go of the catalog it reached before.
void switch_language(domain_slot& slot, uint32_t index, catalog* reached) noexcept;

// Remembers `made` as the newest catalog of its file, for names that reach
// the file later. Without the heap to do so, later names read it again.
void remember_file(domain_slot& slot, catalog* made) noexcept;

// Marks every catalog the registry's names reach to be examined at its next
// selection; how many catalogs that is.
uint32_t mark_every_catalog(catalog_registry& registry);

// Lets go of every slot and catalog: the registry is empty afterwards.
void clear_registry(catalog_registry& registry) noexcept;

}  // namespace qz
