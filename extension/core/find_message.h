#ifndef QZ_FIND_MESSAGE_H
#define QZ_FIND_MESSAGE_H

#include <cstdint>

#include "catalog_entry.h"

// Binary search of an msgid table sorted bytewise (unsigned bytes, a prefix
// before its extensions). Index of the entry equal to the key, or -1.
int32_t find_message(const char* key, uint32_t key_length, uint32_t count,
                     const catalog_entry* msgids);

#endif
