/*
 * Builds, for one language, an array that runs parallel to the slots of a msgid index and holds
 * each translation's offset or a marker. The array can be filled from a finished index or while
 * the index is being built; a further pass then replaces the offsets of translations that must be
 * cut at a NUL. Each table fits only the index it was made over, because slot numbers are its only
 * key.
 */
#include "slot_translations.h"

#include <cstdlib>

namespace qz {
namespace {

constexpr uint32_t prefetch_distance = 16;

void prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    static_cast<void>(at);
#endif
}

}  // namespace

uint32_t* build_slot_translations(const msgid_index& index,
                                  const string_table& translations) noexcept {
    auto* table = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * size_t{index.slot_count}));
    if (table == nullptr) return nullptr;
    for (uint32_t slot = 0; slot < index.slot_count; ++slot) {
        // The entry a few slots on is fetched meanwhile: entries lie in
        // catalog order, slots in hash order.
        if (slot + prefetch_distance < index.slot_count) {
            // The bound keeps the look-ahead inside the index: with 64 slots the last prefetch is
            // issued at slot 47, for slot 63.
            prefetch(translations.entries + index.entries[slot + prefetch_distance]);
        }
        // Written first, so that empty slots and empty translations can simply continue and keep
        // this mark.
        table[slot] = no_slot_translation;
        if (index.tags[slot] == 0) continue;
        if ((index.slots[slot].length & alias_flag) != 0) {
            table[slot] = alias_slot_translation;
            continue;
        }
        const catalog_entry& translation = translations.entries[index.entries[slot]];
        if (translation.length == 0) continue;
        // An offset this high would read back as a marker, so the whole table is given up and the
        // caller gets null.
        if (translation.offset >= lowest_slot_marker) {
            std::free(table);
            return nullptr;
        }
        table[slot] = translation.offset;
    }
    return table;
}

msgid_index* build_index_and_slot_translations(const string_table& msgids, msgid_hasher hasher,
                                               const string_table& translations,
                                               uint32_t*& table) noexcept {
    static_assert(
        no_slot_offset == no_slot_translation && alias_slot_offset == alias_slot_translation,
        "the marks the build leaves are those of the table");
    // The build receives the translations' entries through this object and leaves the table in it,
    // which is why the table is read only after the call.
    slot_offsets offsets{translations.entries};
    msgid_index* index = build_msgid_index(msgids.entries, msgids.block, msgids.count, hasher,
                                           msgids.nul_holders, &offsets);
    table = offsets.table;
    return index;
}

bool gives_first_form(std::string_view msgid, std::string_view translation) noexcept {
    return translation.find('\0') != std::string_view::npos &&
           msgid.find('\0') == std::string_view::npos;
}

void mark_cut_translations(uint32_t* table, const msgid_index& index, const string_table& msgids,
                           const string_table& translations) noexcept {
    // When no translation holds a NUL, gives_first_form is false for every entry and the pass can
    // be skipped.
    if (table == nullptr || translations.nul_holders == 0) return;
    for (uint32_t slot = 0; slot < index.slot_count; ++slot) {
        // Slots that already hold a marker, empty ones among them, are passed over before their
        // entry is read.
        if (table[slot] >= lowest_slot_marker) continue;
        const uint32_t entry = index.entries[slot];
        // For msgid "File" with the translation "Datei", NUL, "Dateien", the NUL is found at 5 and
        // the msgid has none, so the slot's offset gives way to the mark.
        if (gives_first_form(text_of(msgids.block, msgids.entries[entry]),
                             text_of(translations.block, translations.entries[entry]))) {
            table[slot] = alias_slot_translation;
        }
    }
}

void release_slot_translations(uint32_t* table) noexcept { std::free(table); }

}  // namespace qz
