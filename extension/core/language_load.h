#ifndef QZ_LANGUAGE_LOAD_H
#define QZ_LANGUAGE_LOAD_H

#include <cstdint>

#include "catalog_registry.h"
#include "log_message.h"

// Adds one language to a slot in the registry's fixed order: trace, list
// initialised when it never was, arrays grown when full, catalog loaded at
// index language_count, name recorded only when the load succeeded.
// Returns the new index, or 0 when nothing was recorded (a failed load is
// reported in `messages`, and the next attempt reads the file again).
uint32_t load_language(catalog_registry& registry, int slot, const char* directory,
                       const char* domain, const char* language, log_messages& messages);

#endif
