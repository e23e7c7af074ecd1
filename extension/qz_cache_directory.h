#pragma once

#include <cstdint>

#include "core/cache_directory.h"

// The folder that the processes of a server share (qzgettext.cacheDirectory)
// and the reload generation in it, as this process sees them. The folder is
// opened at the process's first request start, not at module start: a
// server's parent (FPM's master, Apache's) starts the module as root and
// serves nothing, its workers serve as the server's user, whose folder it is.

// Request start: opens the folder once per process (a level-1 warning
// "Cache directory unusable: <path> <why>" when it is refused, after which
// the process works on its own), then compares the reload generation with
// the one the process saw last and, when another process advanced it,
// marks every catalog of this process as qzreloadcatalogs() does.
void cache_directory_request_start();

// qzreloadcatalogs(): advances the generation for every process of the
// server and marks this process's catalogs; how many it marked here.
uint32_t cache_directory_reload();

// The reload generation now, one load from the shared mapping; 0 without
// the folder. Selections pass it on (load_settings::reload_generation), so
// that a catalog opened under an older one is examined again.
uint64_t current_reload_generation();

// The folder, once a request start of this process opened it; null while
// it is not open (refused, or no request yet).
const qz::cache_directory* open_cache_directory();

// The folder's path, or the reason it is not used ("" before the first
// request); the generation, 0 without the folder.
struct cache_directory_view {
    const char* path;     // as opened or as configured
    const char* problem;  // null when open
    uint64_t reload_generation;
};
cache_directory_view describe_cache_directory();

// Module stop: the mapping goes, and the next start begins afresh.
void cache_directory_shutdown();
