#pragma once

#include <cstdint>

#include "catalog_entry.h"
#include "string_table.h"

namespace qz {

// The forms of a catalog's plural translations ("Datei" NUL "Dateien"),
// each laid out as a string of its own, so that a plural lookup hands a form
// out the way a lookup hands out a whole translation.
struct translation_forms {
    uint32_t* first = nullptr;       // per entry: its first form's index + 1; 0 when it has no NUL
    uint8_t* count = nullptr;        // per entry: its forms, up to 255 (no rule asks for more)
    catalog_entry* forms = nullptr;  // every form of every plural translation, in order
    char* block = nullptr;           // their bytes, which the forms' offsets count from
    uint32_t form_count = 0;
    uint32_t block_size = 0;
};

// The forms of every translation that holds a NUL, in `layout`. false when
// the heap is exhausted (then `forms` is empty).
bool lay_out_forms(const string_table& translations, const string_layout& layout,
                   translation_forms& forms) noexcept;

void release_translation_forms(translation_forms& forms) noexcept;

// Form `form` of entry `entry` of `translations` (whose bytes lie in
// `block`), as gettext picks it: the text up to the next NUL; a form past
// those the translation holds gives the first form, and a translation
// without a NUL is its own only form. `no_bytes` begins an empty one.
std::string_view form_of(const translation_forms& forms, const catalog_entry* translations,
                         const char* block, int32_t entry, uint32_t form) noexcept;

}  // namespace qz
