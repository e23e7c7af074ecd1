#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mo_loader.h"
#include "string_table.h"

namespace qz {

enum class codeset_outcome {
    as_stored,        // no target, or the header names no charset (or "CHARSET", a template's)
    already_target,   // the catalog's charset is the target
    converted,        // every translation converted but `dropped` ones
    unknown_charset,  // the header names a charset not known here: used as stored
    unknown_target,   // the target is no charset known here: used as stored
    unsupported,      // the system cannot convert between the two: used as stored
    out_of_memory,    // used as stored
};

constexpr size_t charset_name_size = 64;

struct codeset_report {
    codeset_outcome outcome = codeset_outcome::as_stored;
    // Translations that could not be converted: gone with their msgids, so
    // that a lookup gives the msgid, as gettext does.
    uint32_t dropped = 0;
    // The charset the header names, NUL-terminated (cut when longer).
    char charset[charset_name_size] = {};
};

// The charset a catalog header names: what follows "charset=" up to a
// blank, tab, newline or NUL, as GNU gettext reads it; empty for none.
std::string_view header_charset(const char* header, uint32_t length) noexcept;

// Converts what an MO file held to the charset `target` names (null or
// empty: none) when the header (the translation of the empty msgid) names
// another, once, so that lookups hand translations out as they are. Msgids
// stay as they are. Every translation is converted whole, as glibc's
// gettext converts it (characters the target lacks replaced, see
// charset_conversion.h), the NULs between plural forms kept, and laid out
// again in `layout`; one that cannot be converted (not valid in its charset)
// is dropped with its msgid, the msgids keeping their order. On any outcome
// but `converted`, `contents` is as it was.
codeset_report convert_translations(mo_contents& contents, const char* target,
                                    const string_layout& layout) noexcept;

}  // namespace qz
