#pragma once

#include <cstdint>
#include <string_view>

#include "msgid_index.h"
#include "string_table.h"

namespace qz {

// A language's translations in the order of its msgid index's slots: where
// each one's bytes begin in the translations' block. The slot a hit finds
// then leads to its translation straight away, instead of through the
// entry the slot stands for, a read that would wait for the slot's. Four
// bytes a slot, six a message, for each language: its own table, while the
// index is shared by every language with the same msgids.
// Values above the offsets: a lookup that reads one takes the rare way.
constexpr uint32_t no_slot_translation = UINT32_MAX;         // empty, or an empty slot
constexpr uint32_t alias_slot_translation = UINT32_MAX - 1;  // the entry's first form
constexpr uint32_t lowest_slot_marker = alias_slot_translation;

// The table for a catalog's translations over its msgids' index, or null
// when the heap is exhausted or the block is too large for 32-bit offsets;
// lookups then take the entry's translation. release_slot_translations frees it.
uint32_t* build_slot_translations(const msgid_index& index,
                                  const string_table& translations) noexcept;

// The index of a catalog's own msgids, keyed by `hasher`, and the table of
// its translations over it, made together: the table is filled as the keys
// are placed. Null index as from build_msgid_index (then no table); a null
// table as from build_slot_translations.
msgid_index* build_index_and_slot_translations(const string_table& msgids, msgid_hasher hasher,
                                               const string_table& translations,
                                               uint32_t*& table) noexcept;

// Whether qzgettext gives the first form of an entry found by its msgid,
// not the whole translation: gettext() hands a translation out as a C
// string, up to its first NUL. A msgid holding a NUL (a plural entry, found
// only by a key of the same bytes) keeps its whole translation.
bool gives_first_form(std::string_view msgid, std::string_view translation) noexcept;

// Marks, in a catalog's table, the slots whose entry gives_first_form: the
// mark (alias_slot_translation) sends qzgettext to the entry's first form.
void mark_cut_translations(uint32_t* table, const msgid_index& index, const string_table& msgids,
                           const string_table& translations) noexcept;

void release_slot_translations(uint32_t* table) noexcept;

}  // namespace qz
