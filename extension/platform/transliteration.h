#pragma once

// What glibc's iconv writes, with //TRANSLIT in the C.UTF-8 locale (PHP's
// own LC_CTYPE), for a character the target charset lacks: the first of its
// replacements the charset holds whole (an empty one drops the character),
// else '?'. Windows' code pages transliterate nothing of their own; the
// conversion there takes glibc's replacements from this table
// (transliteration_table.cpp, written by scripts/make-transliterations.py
// from the C library's locale sources).

#include <cstddef>
#include <cstdint>

namespace qzplat {

struct transliteration_entry {
    uint32_t character;
    uint16_t first;  // its first replacement
    uint16_t count;  // its replacements, in the order they are tried
};

// Every character with replacements, ascending.
extern const transliteration_entry transliteration_entries[];
extern const size_t transliteration_entry_count;
// Replacement i is the UTF-16 units from starts[i] to starts[i + 1].
extern const uint16_t transliteration_starts[];
extern const char16_t transliteration_units[];

// What glibc writes where no replacement of a character is held.
constexpr char16_t missing_character = u'?';

// The character's entry, or null when it has no replacements.
const transliteration_entry* find_transliteration(char32_t character) noexcept;

// Writes what glibc writes for `character`, which the target lacks: calls
// `write(units, length)` with each of its replacements in turn, then with
// missing_character, until one returns true (it wrote them: the target holds
// them all). Whether one did.
template <typename Write>
bool write_transliteration(char32_t character, Write&& write) {
    if (const transliteration_entry* entry = find_transliteration(character)) {
        for (uint32_t i = entry->first; i < uint32_t{entry->first} + entry->count; ++i) {
            const uint16_t start = transliteration_starts[i];
            const size_t length = transliteration_starts[i + 1] - start;
            if (write(transliteration_units + start, length)) return true;
        }
    }
    return write(&missing_character, size_t{1});
}

}  // namespace qzplat
