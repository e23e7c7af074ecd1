#pragma once

#include <cstdint>

#include "cache_directory.h"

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

}  // namespace qz
