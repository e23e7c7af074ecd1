#pragma once

#include <atomic>
#include <cstdint>

#include "cache_directory.h"
#include "catalog_registry.h"
#include "registry_mutex.h"

namespace qz {

// The reload generation that the processes of a server share: a 64-byte
// file of the cache directory, "reload-generation", mapped by each of them.
// qzreloadcatalogs() advances it, from a request or a command-line script
// run as the server's user; every process compares it with the one it saw
// last at its next request start, one load from the mapping, and marks its
// catalogs to be examined when it moved.
//
// A file that is too short or holds anything but this layout (another
// program's, a torn or older format) is made one in place: every process
// that maps it then sees the generation move, and reloads once.
class reload_generation {
public:
    reload_generation() = default;
    reload_generation(const reload_generation&) = delete;
    reload_generation& operator=(const reload_generation&) = delete;
    ~reload_generation() { close(); }

    // Opens (making or mending) and maps the folder's file. Anything but
    // none leaves it closed.
    cache_problem open(const cache_directory& folder);
    void close() noexcept;
    bool is_open() const noexcept { return view_ != nullptr; }

    // The generation now; 0 while closed.
    uint64_t current() const noexcept;
    // Advances the generation for every process; the new one (0 while
    // closed).
    uint64_t advance() noexcept;

    static constexpr const char* file_name = "reload-generation";
    static constexpr uint32_t file_size = 64;

private:
    void* view_ = nullptr;
};

// What one process saw of the generation last. A process that finds the
// generation moved marks every catalog of its registry (to be examined at
// its next selection) and then notes it, both under the registry's mutex:
// a thread that finds the generation noted selects after the marks, so
// every request that starts after a reload serves the files on disk.
class reload_follower {
public:
    // At a request start: marks the registry's catalogs when `generation`
    // (open) moved since this process last noted it; how many it marked.
    // The first call of a process marks what module start loaded (0 is no
    // generation).
    uint32_t catch_up(const reload_generation& generation, catalog_registry& registry,
                      registry_mutex& mutex) noexcept;

    // qzreloadcatalogs(): advances the generation for every process (when
    // it is open), marks this process's catalogs and notes the generation;
    // how many it marked.
    uint32_t reload(reload_generation& generation, catalog_registry& registry,
                    registry_mutex& mutex) noexcept;

    // Module stop: the next start notes nothing yet.
    void forget() noexcept { seen_.store(0, std::memory_order_relaxed); }

private:
    uint32_t mark_and_note(uint64_t now, bool whatever_noted, catalog_registry& registry,
                           registry_mutex& mutex) noexcept;
    std::atomic<uint64_t> seen_{0};
};

}  // namespace qz
