#include "qz_load_settings.h"

#include <chrono>

#include "qz_cache_directory.h"
#include "qz_engine_strings.h"
#include "qz_settings.h"
#include "core/catalog_folder.h"

// Seconds on a clock that never goes back, for the file examination
// interval and the time slots go unused.
static int64_t monotonic_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qz::load_settings startup_load_settings() {
    qz::load_settings settings;
    settings.translation_layout = engine_string_layout();
    settings.hasher = engine_hash;
    settings.codeset = QZG(codeset);
    return settings;
}

qz::load_settings current_load_settings() {
    qz::load_settings settings = startup_load_settings();
    settings.now = monotonic_seconds();
    settings.check_interval = QZG(check_modified);
    settings.upkeep.unused_after = QZG(unused_after);
    settings.upkeep.catalog_bytes_limit = QZG(catalog_limit);
    settings.upkeep.folder_exists = qz::folder_exists;
    settings.reload_generation = current_reload_generation();
    return settings;
}
