/*
 * Binary search over the ascending table, which gives null for a character without an entry.
 */
#include "transliteration.h"

#include <algorithm>

namespace qzplat {

const transliteration_entry* find_transliteration(char32_t character) noexcept {
    const transliteration_entry* end = transliteration_entries + transliteration_entry_count;
    const transliteration_entry* found = std::lower_bound(
        transliteration_entries, end, character,
        [](const transliteration_entry& entry, char32_t c) { return entry.character < c; });
    // lower_bound may stop at end or at a larger character, so end is ruled out before the entry
    // is read.
    return found != end && found->character == character ? found : nullptr;
}

}  // namespace qzplat
