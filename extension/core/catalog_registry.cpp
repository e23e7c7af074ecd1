#include "catalog_registry.h"

#include <cstring>
#include <new>
#include <unordered_set>

namespace qz {
namespace {

// Room for one more element, growing by doubling so that appending stays
// cheap however many there are; the append itself then cannot fail.
template <typename T>
void reserve_one_more(std::vector<T>& items) {
    if (items.size() == items.capacity()) items.reserve(items.empty() ? 4 : items.size() * 2);
}

file_key key_of(const catalog& made) { return file_key{made.identity.volume, made.identity.index}; }

// The name stops reaching `reached`; the slot forgets a catalog no name
// reaches, and the name's reference goes (requests may still hold others).
void let_go(domain_slot& slot, catalog* reached) noexcept {
    if (reached == nullptr) return;
    if (--reached->names == 0) {
        auto found = slot.by_file.find(key_of(*reached));
        if (found != slot.by_file.end() && found->second == reached) slot.by_file.erase(found);
    }
    release_catalog(reached);
}

}  // namespace

catalog_registry::~catalog_registry() { clear_registry(*this); }

int32_t find_slot(const catalog_registry& registry, const char* directory, const char* domain) {
    auto found = registry.slot_numbers.find(slot_key{directory, domain});
    return found == registry.slot_numbers.end() ? -1 : found->second;
}

int32_t add_slot(catalog_registry& registry, const char* directory, const char* domain) {
    reserve_one_more(registry.slots);
    auto slot = std::make_unique<domain_slot>();
    slot->directory = directory;
    slot->domain = domain;
    auto number = static_cast<int32_t>(registry.slots.size());
    registry.slot_numbers.emplace(slot_key{directory, domain}, number);
    registry.slots.push_back(std::move(slot));
    return number;
}

std::string slot_key_text(const domain_slot& slot) { return slot.directory + "\n" + slot.domain; }

uint32_t find_language(const domain_slot& slot, const char* name) {
    auto found = slot.first_index.find(name);
    return found == slot.first_index.end() ? 0 : found->second;
}

uint32_t language_count(const domain_slot& slot) {
    return static_cast<uint32_t>(slot.languages.size());
}

void initialise_languages(domain_slot& slot) {
    if (slot.initialised) return;
    add_language(slot, "en", nullptr);
    slot.initialised = true;
}

uint32_t add_language(domain_slot& slot, const char* name, catalog* reached) {
    reserve_one_more(slot.languages);
    auto index = static_cast<uint32_t>(slot.languages.size());
    // A name listed twice keeps its lower index for lookups by name.
    auto placed = slot.first_index.emplace(name, index).first;
    slot.languages.push_back(language_name{&placed->first, reached});
    if (reached != nullptr) ++reached->names;
    return index;
}

void switch_language(domain_slot& slot, uint32_t index, catalog* reached) noexcept {
    language_name& entry = slot.languages[index];
    catalog* before = entry.current;
    entry.current = reached;
    ++reached->names;
    // Other names that still reach the old catalog look at their files
    // again at their next selection.
    if (before != nullptr && before->names > 1) before->check_due = true;
    let_go(slot, before);
}

void remember_file(domain_slot& slot, catalog* made) noexcept {
    try {
        slot.by_file[key_of(*made)] = made;
    } catch (const std::bad_alloc&) {
    }
}

uint32_t mark_every_catalog(catalog_registry& registry) {
    std::unordered_set<const catalog*> marked;
    for (auto& slot : registry.slots) {
        for (language_name& entry : slot->languages) {
            if (entry.current == nullptr) continue;
            entry.current->check_due = true;
            marked.insert(entry.current);
        }
    }
    return static_cast<uint32_t>(marked.size());
}

void clear_registry(catalog_registry& registry) noexcept {
    for (auto& slot : registry.slots) {
        for (language_name& entry : slot->languages) {
            let_go(*slot, entry.current);
            entry.current = nullptr;
        }
    }
    registry.slot_numbers.clear();
    registry.slots.clear();
}

}  // namespace qz
