#pragma once

#include <cstdint>

#include "catalog_entry.h"

namespace qz {

// <0, 0, >0 as the entry, whose bytes lie in `block`, sorts before, equal
// to, or after the key in the catalog order: unsigned bytes over the
// shorter length, then the shorter first.
int compare_message(const catalog_entry& entry, const char* block, const char* key,
                    uint32_t key_length) noexcept;

// Binary search of an msgid table sorted bytewise (unsigned bytes, a prefix
// before its extensions), its bytes in `block`. Index of the entry equal to
// the key, or -1.
int32_t find_message(const char* key, uint32_t key_length, uint32_t count,
                     const catalog_entry* msgids, const char* block) noexcept;

// Index of the entry whose msgid up to its first NUL equals `singular`
// (which holds no NUL), found by binary search: the first entry not before
// the singular is the singular itself or its first plural entry. -1 when
// there is none. On a table out of order the answer is the search's, as
// for find_message.
int32_t find_singular(const char* singular, uint32_t length, uint32_t count,
                      const catalog_entry* msgids, const char* block) noexcept;

}  // namespace qz
