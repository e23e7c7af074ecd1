#ifndef QZ_PRELOAD_H
#define QZ_PRELOAD_H

#include <string>
#include <vector>

#include "catalog_registry.h"
#include "log_message.h"

// Cuts a comma-separated list in place (each comma becomes a NUL) and returns
// the names: the first name always, even when the list is empty; a trailing
// comma adds no name; names are not trimmed.
std::vector<char*> split_language_list(char* list);

// Module-start preload into an empty registry: slot 0 for directory + domain
// (taken as given), its language list, then every listed language in order.
// Messages are appended to `messages`.
void preload_catalogs(catalog_registry& registry, const char* directory, const char* domain,
                      const char* languages, log_messages& messages);

#endif
