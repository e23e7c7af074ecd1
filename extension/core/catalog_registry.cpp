#include "catalog_registry.h"

#include <cstring>
#include <new>

namespace qz {
namespace {

// Room for one more element, growing by doubling so that appending stays
// cheap however many there are; the append itself then cannot fail.
template <typename T>
void reserve_one_more(std::vector<T>& items) {
    if (items.size() == items.capacity()) items.reserve(items.empty() ? 4 : items.size() * 2);
}

file_key key_of(const catalog& made) { return file_key{made.identity.volume, made.identity.index}; }

slot_list& list_of(catalog_registry& registry, const domain_slot& slot) {
    return slot.has_catalogs ? registry.with_catalogs : registry.without_catalogs;
}

void unlink(slot_list& list, domain_slot& slot) noexcept {
    (slot.older != nullptr ? slot.older->newer : list.oldest) = slot.newer;
    (slot.newer != nullptr ? slot.newer->older : list.newest) = slot.older;
    slot.older = slot.newer = nullptr;
    --list.count;
}

void link_newest(slot_list& list, domain_slot& slot) noexcept {
    slot.older = list.newest;
    slot.newer = nullptr;
    (list.newest != nullptr ? list.newest->newer : list.oldest) = &slot;
    list.newest = &slot;
    ++list.count;
}

// A name starts reaching `reached`.
void reach(catalog_registry& registry, domain_slot& slot, catalog* reached) noexcept {
    if (reached == nullptr) return;
    if (reached->names++ == 0) registry.catalog_bytes += reached->identity.size;
    if (!slot.has_catalogs) {
        unlink(registry.without_catalogs, slot);
        slot.has_catalogs = true;
        link_newest(registry.with_catalogs, slot);
    }
}

// The name stops reaching `reached`; the slot forgets a catalog no name
// reaches, and the name's reference goes (requests may still hold others).
void let_go(catalog_registry& registry, domain_slot& slot, catalog* reached) noexcept {
    if (reached == nullptr) return;
    if (--reached->names == 0) {
        registry.catalog_bytes -= reached->identity.size;
        auto found = slot.by_file.find(key_of(*reached));
        if (found != slot.by_file.end() && found->second == reached) slot.by_file.erase(found);
    }
    release_catalog(reached);
}

void forget_slot(catalog_registry& registry, domain_slot& slot) noexcept {
    for (language_name& entry : slot.languages) {
        let_go(registry, slot, entry.current);
        entry.current = nullptr;
    }
    unlink(list_of(registry, slot), slot);
    registry.slots.erase(
        slot_key{slot.directory, slot.domain, catalog_kind{slot.category, slot.codeset}});
}

// Whether a request holds a catalog the slot's names reach: each name holds
// one reference, so any beyond those are requests' (or selections' under
// way). Requests let go without the mutex, so a slot seen held may be free
// by now; one seen free stays so until a selection takes it, under the mutex.
bool held_by_a_request(const domain_slot& slot) {
    for (const language_name& entry : slot.languages) {
        if (entry.current != nullptr &&
            entry.current->references.load(std::memory_order_acquire) > entry.current->names) {
            return true;
        }
    }
    return false;
}

bool stays(const domain_slot& slot, const domain_slot* keep) {
    return &slot == keep || slot.pinned || slot.busy != 0;
}

}  // namespace

catalog_registry::~catalog_registry() { clear_registry(*this); }

domain_slot* find_slot(const catalog_registry& registry, const char* directory, const char* domain,
                       const catalog_kind& kind) {
    auto found = registry.slots.find(slot_key{directory, domain, kind});
    return found == registry.slots.end() ? nullptr : found->second.get();
}

domain_slot& add_slot(catalog_registry& registry, const char* directory, const char* domain,
                      const catalog_kind& kind) {
    auto slot = std::make_unique<domain_slot>();
    slot->directory = directory;
    slot->domain = domain;
    slot->category = kind.category;
    slot->codeset = kind.codeset;
    domain_slot& added = *slot;
    registry.slots.emplace(
        slot_key{added.directory, added.domain, catalog_kind{added.category, added.codeset}},
        std::move(slot));
    added.number = registry.next_number++;
    link_newest(registry.without_catalogs, added);
    return added;
}

std::string slot_key_text(const domain_slot& slot) { return slot.directory + "\n" + slot.domain; }

void note_selection(catalog_registry& registry, domain_slot& slot, int64_t now) noexcept {
    slot.selected_at = now;
    slot_list& list = list_of(registry, slot);
    if (list.newest == &slot) return;
    unlink(list, slot);
    link_newest(list, slot);
}

domain_slot& slot_for_selection(catalog_registry& registry, const char* directory,
                                const char* domain, const catalog_kind& kind, int64_t now,
                                bool& added) {
    domain_slot* found = find_slot(registry, directory, domain, kind);
    added = found == nullptr;
    domain_slot& slot = added ? add_slot(registry, directory, domain, kind) : *found;
    note_selection(registry, slot, now);
    return slot;
}

uint32_t find_language(const domain_slot& slot, const char* name) {
    auto found = slot.first_index.find(name);
    return found == slot.first_index.end() ? 0 : found->second;
}

uint32_t language_count(const domain_slot& slot) {
    return static_cast<uint32_t>(slot.languages.size());
}

void initialise_languages(domain_slot& slot) {
    if (slot.initialised) return;
    // Index 0 is no name's: a locale chain may load a folder named "en",
    // which then gets an index of its own like any other.
    static const std::string untranslated = "en";
    reserve_one_more(slot.languages);
    slot.languages.push_back(language_name{&untranslated, nullptr, false, false});
    slot.initialised = true;
}

uint32_t add_language(catalog_registry& registry, domain_slot& slot, const char* name,
                      catalog* reached) {
    reserve_one_more(slot.languages);
    auto index = static_cast<uint32_t>(slot.languages.size());
    // A name listed twice keeps its lower index for lookups by name.
    auto placed = slot.first_index.emplace(name, index).first;
    slot.languages.push_back(language_name{&placed->first, reached, false, false});
    reach(registry, slot, reached);
    return index;
}

void switch_language(catalog_registry& registry, domain_slot& slot, uint32_t index,
                     catalog* reached) noexcept {
    language_name& entry = slot.languages[index];
    catalog* before = entry.current;
    entry.current = reached;
    reach(registry, slot, reached);
    // Other names that still reach the old catalog look at their files
    // again at their next selection.
    if (before != nullptr && before->names > 1) before->check_due = true;
    let_go(registry, slot, before);
}

void remember_file(domain_slot& slot, catalog* made) noexcept {
    try {
        slot.by_file[key_of(*made)] = made;
    } catch (const std::bad_alloc&) {
    }
}

uint32_t mark_every_catalog(catalog_registry& registry) noexcept {
    // Several names may reach one catalog: it counts once. The catalogs are
    // counted by their own flag rather than in a set, so that nothing here
    // allocates and a marking can never stop half way. Cleared first, then
    // each catalog counts when its flag goes from clear to set; the mutex
    // is held throughout, so no selection sees a flag cleared.
    for (auto& entry : registry.slots) {
        for (language_name& name : entry.second->languages) {
            if (name.current != nullptr) name.current->check_due = false;
        }
    }
    uint32_t marked = 0;
    for (auto& entry : registry.slots) {
        for (language_name& name : entry.second->languages) {
            if (name.current == nullptr || name.current->check_due) continue;
            name.current->check_due = true;
            ++marked;
        }
        entry.second->absent.clear();
    }
    return marked;
}

void tidy_registry(catalog_registry& registry, const domain_slot* keep, int64_t now,
                   const upkeep_settings& settings, bool loaded) noexcept {
    // Slots without catalogs cost little each, but a script could make any
    // number of them: the oldest go beyond their number.
    for (domain_slot* slot = registry.without_catalogs.oldest;
         slot != nullptr && registry.without_catalogs.count > settings.slots_without_catalogs;) {
        domain_slot* next = slot->newer;
        if (!stays(*slot, keep)) forget_slot(registry, *slot);
        slot = next;
    }
    // Slots with catalogs, least recently selected first. An unused one
    // goes while the catalogs exceed the limit, or once its folder is gone
    // (looked at once in `unused_after`). A folder gone and held by no
    // request goes whatever `unused_after` says: deploys that switch a link
    // to a new release folder would otherwise keep every release of that
    // time in memory. Those folders are looked at when a catalog was
    // loaded, not for every new slot without one (a script may name any
    // number of those).
    for (domain_slot* slot = registry.with_catalogs.oldest; slot != nullptr;) {
        domain_slot* next = slot->newer;
        if (!stays(*slot, keep)) {
            const bool unused = now - slot->selected_at >= settings.unused_after;
            const bool over_limit = settings.catalog_bytes_limit != 0 &&
                                    registry.catalog_bytes > settings.catalog_bytes_limit;
            const bool look = settings.folder_exists != nullptr &&
                              ((unused && now - slot->folder_checked_at >= settings.unused_after) ||
                               (loaded && !held_by_a_request(*slot)));
            if (look) slot->folder_checked_at = now;
            if ((unused && over_limit) ||
                (look && !settings.folder_exists(slot->directory.c_str()))) {
                forget_slot(registry, *slot);
            }
        }
        slot = next;
    }
}

void clear_registry(catalog_registry& registry) noexcept {
    while (registry.with_catalogs.oldest != nullptr) {
        forget_slot(registry, *registry.with_catalogs.oldest);
    }
    while (registry.without_catalogs.oldest != nullptr) {
        forget_slot(registry, *registry.without_catalogs.oldest);
    }
    registry.next_number = 0;
}

}  // namespace qz
