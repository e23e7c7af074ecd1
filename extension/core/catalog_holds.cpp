/*
 * Keeps the catalogs a request refers to, one reference for each record, and decides which catalog
 * a selection translates with. The caller reserves room first; take_catalog then moves the offered
 * reference into the list, or releases it when a record already serves. let_go_unused_versions
 * drops stale copied versions between selections, and release_holds gives up the rest at the end.
 */
#include "catalog_holds.h"

#include <cstdlib>

namespace qz {
namespace {

// Takes the hash so far, so that several texts can be chained into one hash.
uint64_t fnv1a(uint64_t hash, std::string_view text) {
    for (char c : text) {
        // Through unsigned char, since a signed char above 127 would spread its sign over the
        // upper bits and change the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// A separator that no name holds keeps "a" "bc" from "ab" "c".
uint64_t separated(uint64_t hash) { return (hash ^ '/') * 0x100000001b3u; }

}  // namespace

uint64_t catalog_place(const char* domain, const char* language, std::string_view category,
                       std::string_view codeset) noexcept {
    uint64_t hash = separated(fnv1a(0xcbf29ce484222325u, domain));
    hash = separated(fnv1a(hash, language));
    hash = separated(fnv1a(hash, category));
    return fnv1a(hash, codeset);
}

bool reserve_holds(catalog_holds& holds, uint32_t more) noexcept {
    // Subtracting cannot wrap, as count never exceeds capacity; count + more could.
    if (more <= holds.capacity - holds.count) return true;
    // Keeps count + more below 2^31, so the doubling below reaches it before 32 bits overflow.
    if (more > UINT32_MAX / 2 - holds.count) return false;
    // With 7 of 8 places taken and 5 more wanted, one doubling to 16 leaves 9 free and is enough.
    uint32_t capacity = holds.capacity == 0 ? 8 : holds.capacity;
    while (capacity - holds.count < more) capacity *= 2;
    void* grown = std::realloc(holds.items, capacity * sizeof(held_catalog));
    if (grown == nullptr) return false;
    holds.items = static_cast<held_catalog*>(grown);
    holds.capacity = capacity;
    return true;
}

taken_catalog take_catalog(catalog_holds& holds, const offered_catalog& selected,
                           uint32_t generation, bool restoring) noexcept {
    held_catalog* const end = holds.items + holds.count;
    // Restoring a name selected already in this generation: what it gave
    // last. Otherwise the same catalog under the same name, now of this one.
    held_catalog* restored = nullptr;
    held_catalog* same = nullptr;
    bool other_version = false;
    for (held_catalog* item = holds.items; item != end; ++item) {
        const bool same_name = item->domain_index == selected.domain_index &&
                               item->language_index == selected.language_index;
        if (same_name && item->generation == generation) restored = item;
        if (same_name && item->held == selected.offered) same = item;
        // Compared by place and not by name, so a version reached through another folder counts
        // too.
        if (item->place == selected.place && item->held != selected.offered) other_version = true;
    }
    if (restoring && restored != nullptr) {
        release_catalog(selected.offered);
        return taken_catalog{restored->held, restored->copied};
    }
    if (same != nullptr) {
        same->generation = generation;
        release_catalog(selected.offered);
        return taken_catalog{same->held, same->copied};
    }
    // No check for room here: without reserve_holds before it, this would write past the list.
    held_catalog& added = holds.items[holds.count++];
    added.held = selected.offered;
    added.place = selected.place;
    added.domain_index = selected.domain_index;
    added.language_index = selected.language_index;
    added.generation = generation;
    added.copied = other_version;
    return taken_catalog{selected.offered, other_version};
}

bool let_go_unused_versions(catalog_holds& holds, uint32_t generation,
                            bool (*in_use)(const catalog* held, void* context),
                            void* context) noexcept {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < holds.count; ++i) {
        held_catalog& item = holds.items[i];
        // A record that is not copied stays whatever its generation, because texts handed out from
        // it point into the catalog.
        if (item.copied && item.generation != generation && !in_use(item.held, context)) {
            release_catalog(item.held);
            continue;
        }
        // Kept records move down over the released ones and stay in order.
        holds.items[kept++] = item;
    }
    const bool let_go = kept != holds.count;
    holds.count = kept;
    return let_go;
}

void release_holds(catalog_holds& holds) noexcept {
    for (uint32_t i = 0; i < holds.count; ++i) release_catalog(holds.items[i].held);
    holds.count = 0;
}

void free_holds(catalog_holds& holds) noexcept {
    release_holds(holds);
    std::free(holds.items);
    // Back to all zero, so the list can be filled again or freed twice.
    holds = catalog_holds{};
}

}  // namespace qz
