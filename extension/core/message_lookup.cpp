#include "message_lookup.h"

#include <cstring>

#include "find_message.h"

namespace qz {
namespace {

// The bytes from `start` up to the next NUL or the end.
catalog_entry up_to_nul(const catalog_entry& translation, uint32_t start) {
    const char* bytes = translation.bytes + start;
    uint32_t left = translation.length - start;
    const void* nul = left == 0 ? nullptr : std::memchr(bytes, '\0', left);
    uint32_t length =
        nul == nullptr ? left : static_cast<uint32_t>(static_cast<const char*>(nul) - bytes);
    return catalog_entry{length, bytes};
}

}  // namespace

lookup_tables tables_of(const catalog& selected) noexcept {
    lookup_tables tables;
    tables.count = selected.msgids->strings.count;
    tables.msgids = selected.msgids->strings.entries;
    tables.translations = selected.translations.entries;
    tables.index = selected.msgids->index;
    return tables;
}

int32_t find_exact(const lookup_tables& tables, uint64_t hash, const char* key,
                   uint32_t key_length) noexcept {
    return tables.index != nullptr
               ? find_indexed_message(*tables.index, hash, key, key_length, tables.translations)
               : find_message(key, key_length, tables.count, tables.msgids);
}

int32_t find_exact(const lookup_tables& tables, const char* key, uint32_t key_length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key, key_length) : 0;
    return find_exact(tables, hash, key, key_length);
}

int32_t find_by_singular(const lookup_tables& tables, uint64_t hash, const char* singular,
                         uint32_t length) noexcept {
    return tables.index != nullptr
               ? find_indexed_singular(*tables.index, hash, singular, length)
               : find_singular(singular, length, tables.count, tables.msgids);
}

int32_t find_by_singular(const lookup_tables& tables, const char* singular,
                         uint32_t length) noexcept {
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(singular, length) : 0;
    return find_by_singular(tables, hash, singular, length);
}

catalog_entry translation_form(const catalog_entry& translation, uint32_t form) noexcept {
    uint32_t start = 0;
    for (uint32_t skipped = 0; skipped < form; ++skipped) {
        const void* nul = start >= translation.length
                              ? nullptr
                              : std::memchr(translation.bytes + start, '\0',
                                            translation.length - start);
        if (nul == nullptr) return up_to_nul(translation, 0);
        start = static_cast<uint32_t>(static_cast<const char*>(nul) - translation.bytes) + 1;
    }
    return up_to_nul(translation, start);
}

}  // namespace qz
