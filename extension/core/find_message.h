#ifndef QZ_FIND_MESSAGE_H
#define QZ_FIND_MESSAGE_H

#include <cstdint>

#include "catalog_entry.h"

// <0, 0, >0 as the entry sorts before, equal to, or after the key in the
// catalog order: unsigned bytes over the shorter length, then the shorter
// first.
int compare_message(const catalog_entry& entry, const char* key, uint32_t key_length);

// Binary search of an msgid table sorted bytewise (unsigned bytes, a prefix
// before its extensions). Index of the entry equal to the key, or -1.
int32_t find_message(const char* key, uint32_t key_length, uint32_t count,
                     const catalog_entry* msgids);

#endif
