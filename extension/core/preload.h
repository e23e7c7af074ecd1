#pragma once

#include "catalog_registry.h"
#include "language_load.h"
#include "log_message.h"

namespace qz {

// Module-start preload into an empty registry: slot 0 for directory + domain
// (taken as given), its language list, then every language of the
// comma-separated list in order. Messages are appended to `messages`. May
// throw std::bad_alloc; what was loaded by then stays.
void preload_catalogs(catalog_registry& registry, const char* directory, const char* domain,
                      const char* languages, const load_settings& settings, log_messages& messages);

}  // namespace qz
