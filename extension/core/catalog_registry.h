#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog.h"
#include "pending_load.h"

namespace qz {

// One name of a slot's language list and the catalog it reaches.
struct language_name {
    const std::string* name;  // the key of the slot's first_index map; "en" at index 0
    catalog* current;         // holds a reference; null for "en" at index 0
    // A selection is examining the name's file with the mutex released:
    // one at a time, so that an examination that opened an older version
    // never publishes over one that opened a newer. Its job is known under
    // the name (loading_names), for selections that must wait for it.
    bool examining;
    // It was started for a newer reload generation (a deploy in another
    // process): every selection of the name waits for what it finds.
    bool examining_for_generation;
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

// What a slot's catalogs are besides their directory and domain: the
// folder of a locale their files are in (a category's name, as dcgettext
// reads it), and the codeset their translations are converted to at load
// ("": as stored). Selections of another kind read catalogs of their own:
// one file then has one catalog per codeset.
struct catalog_kind {
    std::string_view category = "LC_MESSAGES";
    std::string_view codeset;
};

// One directory and text domain: its language list ("en" at index 0 once
// initialised, the untranslated language, which no name finds; then every
// name in the order it was first loaded) and the catalogs its names reach.
struct domain_slot {
    int32_t number = 0;  // in creation order, never given to another slot
    std::string directory;
    std::string domain;
    std::string category = "LC_MESSAGES";
    std::string codeset;
    bool initialised = false;
    std::vector<language_name> languages;
    std::unordered_map<std::string, uint32_t> first_index;          // name: its lowest index
    std::unordered_map<file_key, catalog*, file_key_hash> by_file;  // newest catalog of a file
    // Names of a locale chain found without a file, and when: tried again
    // a second later at the earliest (see select_chain).
    std::unordered_map<std::string, int64_t> absent;

    // Files read while the registry is unlocked, by the name being loaded
    // and by the file being read: other selections wait for them. A slot
    // with loads under way, or selections waiting, stays (`busy`).
    std::unordered_map<std::string, pending_load_ref> loading_names;
    std::unordered_map<file_key, pending_load_ref, file_key_hash> loading_files;
    uint32_t busy = 0;

    // Upkeep (tidy_registry): when a selection last named the slot, when
    // its folder was last looked at, and its place in the registry's list
    // of slots with catalogs or of those without (by last selection).
    int64_t selected_at = 0;
    int64_t folder_checked_at = 0;
    bool pinned = false;  // the preload's slot stays while the registry lives
    bool has_catalogs = false;
    domain_slot* older = nullptr;
    domain_slot* newer = nullptr;
};

// A slot's key views the slot's own names, so that finding a slot, and
// letting one go, allocates nothing.
struct slot_key {
    std::string_view directory;
    std::string_view domain;
    catalog_kind kind;
    bool operator==(const slot_key& other) const {
        return directory == other.directory && domain == other.domain &&
               kind.category == other.kind.category && kind.codeset == other.kind.codeset;
    }
};

struct slot_key_hash {
    static size_t mix(size_t seed, std::string_view part) {
        return seed ^ (std::hash<std::string_view>()(part) + 0x9e3779b97f4a7c15u + (seed << 6) +
                       (seed >> 2));
    }
    size_t operator()(const slot_key& key) const {
        size_t hash = mix(std::hash<std::string_view>()(key.directory), key.domain);
        return mix(mix(hash, key.kind.category), key.kind.codeset);
    }
};

// Slots from the least recently selected to the most.
struct slot_list {
    domain_slot* oldest = nullptr;
    domain_slot* newest = nullptr;
    size_t count = 0;
};

// Process-wide store of every catalog read, by domain slot: one slot per
// pair of directory and text domain, numbered from 0 in creation order.
// Catalogs are replaced when their files change; slots that no name can
// reach any more, or that went unused while the registry holds more than
// it should, are let go (tidy_registry). A catalog is freed when neither
// the registry nor a request holds it.
//
// Not synchronised: callers hold the registry mutex (or run at module
// start). Lookups never read the registry: they read catalogs, which the
// selection hands out with a reference. Operations that allocate may throw
// std::bad_alloc and then leave the registry as it was.
struct catalog_registry {
    std::unordered_map<slot_key, std::unique_ptr<domain_slot>, slot_key_hash> slots;
    slot_list with_catalogs;     // slots whose names reached a catalog
    slot_list without_catalogs;  // slots that never loaded anything
    int32_t next_number = 0;
    // The sizes of the files of the catalogs the names reach, each once.
    uint64_t catalog_bytes = 0;

    catalog_registry() = default;
    catalog_registry(const catalog_registry&) = delete;
    catalog_registry& operator=(const catalog_registry&) = delete;
    ~catalog_registry();
};

// The slot of the pair and kind, or null.
domain_slot* find_slot(const catalog_registry& registry, const char* directory, const char* domain,
                       const catalog_kind& kind = catalog_kind{});

// Appends a new slot for the pair and kind, which must not have one yet.
domain_slot& add_slot(catalog_registry& registry, const char* directory, const char* domain,
                      const catalog_kind& kind = catalog_kind{});

// "directory\ndomain", as messages show a slot.
std::string slot_key_text(const domain_slot& slot);

// The slot was selected at `now`: it becomes the most recently selected.
void note_selection(catalog_registry& registry, domain_slot& slot, int64_t now) noexcept;

// The slot of the pair and kind, added when it has none (`added` says so),
// noted as selected at `now`.
domain_slot& slot_for_selection(catalog_registry& registry, const char* directory,
                                const char* domain, const catalog_kind& kind, int64_t now,
                                bool& added);

// Index of `name` in the slot's list; 0 for a name not in the list, and for
// every name while the list is not initialised. "en" is found only where a
// locale chain loaded a folder of that name: a plain selection of "en" is
// untranslated before it asks.
uint32_t find_language(const domain_slot& slot, const char* name);

// Names in the list: 0 before it is initialised, then "en" and the rest.
uint32_t language_count(const domain_slot& slot);

// Starts the list with "en" at index 0.
void initialise_languages(domain_slot& slot);

// Appends `name` reaching `reached` (whose reference the list takes) and
// returns its index. The list must be initialised.
uint32_t add_language(catalog_registry& registry, domain_slot& slot, const char* name,
                      catalog* reached);

// Points the name at `index` to `reached` (whose reference it takes),
// letting go of the catalog it reached before.
void switch_language(catalog_registry& registry, domain_slot& slot, uint32_t index,
                     catalog* reached) noexcept;

// Remembers `made` as the newest catalog of its file, for names that reach
// the file later. Without the heap to do so, later names read it again.
void remember_file(domain_slot& slot, catalog* made) noexcept;

// Marks every catalog the registry's names reach to be examined at its next
// selection; how many catalogs that is. Allocates nothing.
uint32_t mark_every_catalog(catalog_registry& registry) noexcept;

// When slots and their catalogs are let go.
struct upkeep_settings {
    // A slot not selected for this many seconds is unused: its folder is
    // looked at (at most once in that time), and it may be let go to keep
    // the registry under catalog_bytes_limit.
    int64_t unused_after = 600;
    // The most the files of the registry's catalogs may add up to before
    // unused slots go, least recently selected first; 0: no limit.
    uint64_t catalog_bytes_limit = 0;
    // The most slots that never loaded anything the registry keeps (a slot
    // costs its two names and its bookkeeping).
    size_t slots_without_catalogs = 1024;
    // Whether the folder of a slot is still there; null: never looked at.
    bool (*folder_exists)(const char* directory) = nullptr;
};

// Lets go of what the registry need not keep: slots whose folder is gone
// and that no selection named for `unused_after`, or that no request
// holds a catalog of; the least recently selected unused slots while the
// catalogs exceed the limit; and the least recently selected slots without
// catalogs beyond their number. `keep` (the slot being selected) and the
// preload's stay. Their catalogs stay with the requests that hold them.
// Called when the registry has grown: by a slot, or by a catalog
// (`loaded`, a load or a new version), when the folders no request holds
// a catalog of are looked at.
void tidy_registry(catalog_registry& registry, const domain_slot* keep, int64_t now,
                   const upkeep_settings& settings, bool loaded) noexcept;

// Lets go of every slot and catalog: the registry is empty afterwards.
void clear_registry(catalog_registry& registry) noexcept;

}  // namespace qz
