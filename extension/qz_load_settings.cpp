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

// The folder's images may take four times what the process's catalogs may
// (catalogLimit) before the oldest go: room for several versions and for
// the other processes' catalogs; no bound when catalogs have none.
static qz::image_settings current_image_settings() {
    static const qz::image_build build = engine_image_build();
    qz::image_settings images;
    images.folder = open_cache_directory();
    images.build = &build;
    const uint64_t limit = static_cast<uint64_t>(QZG(catalog_limit));
    images.folder_limit = limit > UINT64_MAX / 4 ? 0 : 4 * limit;
    return images;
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
    settings.images = current_image_settings();
    return settings;
}
