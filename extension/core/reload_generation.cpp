#include "reload_generation.h"

#include <atomic>
#include <cstring>

namespace qz {
namespace {

// The file's layout, little-endian as every platform here is. The fields
// are read and written as atomics: other processes change them at any
// time. Lock-free atomics of these widths are plain words in memory, which
// is what lets unrelated processes share them through a mapping.
struct layout {
    std::atomic<uint64_t> magic;
    std::atomic<uint32_t> version;
    std::atomic<uint32_t> size;
    std::atomic<uint64_t> generation;
    unsigned char reserved[40];
};
static_assert(sizeof(layout) == reload_generation::file_size, "the file is 64 bytes");
static_assert(std::atomic<uint64_t>::is_always_lock_free &&
                  std::atomic<uint32_t>::is_always_lock_free,
              "shared through a mapping: lock-free words only");

constexpr uint64_t layout_magic = 0x44414f4c45525a51u;  // "QZRELOAD"
constexpr uint32_t layout_version = 1;

layout& fields(void* view) { return *static_cast<layout*>(view); }

bool well_formed(const layout& file) {
    return file.magic.load(std::memory_order_acquire) == layout_magic &&
           file.version.load(std::memory_order_relaxed) == layout_version &&
           file.size.load(std::memory_order_relaxed) == reload_generation::file_size;
}

// Makes the mapped bytes this layout. Processes that mend it at once write
// the same header; the generation moves from whatever it held, so every
// process that compares it sees a change. The magic goes last: whoever
// sees it sees the rest.
void mend(layout& file) {
    file.version.store(layout_version, std::memory_order_relaxed);
    file.size.store(reload_generation::file_size, std::memory_order_relaxed);
    file.generation.fetch_add(1, std::memory_order_relaxed);
    file.magic.store(layout_magic, std::memory_order_release);
}

}  // namespace

cache_problem reload_generation::open(const cache_directory& folder) {
    close();
    qzplat::file_handle file = qzplat::invalid_file_handle();
    const cache_problem problem =
        folder.open_file(file_name, cache_directory::file_mode::read_write_always, file);
    if (problem != cache_problem::none) return problem;
    // A shorter file (new, or cut) grows to the layout's size; a longer one
    // keeps its length, of which only the layout is mapped.
    qzplat::file_information info{};
    const bool short_file = qzplat::GetFileInformationByHandle(file, &info) != 0 &&
                            info.nFileSizeHigh == 0 && info.nFileSizeLow < file_size;
    qzplat::file_handle mapping = qzplat::CreateFileMappingW(
        file, nullptr, qzplat::page_readwrite, 0, short_file ? file_size : 0, nullptr);
    qzplat::CloseHandle(file);
    if (mapping == nullptr) return cache_problem::cannot_open;
    void* view = qzplat::MapViewOfFile(mapping, qzplat::file_map_write, 0, 0, file_size);
    qzplat::CloseHandle(mapping);
    if (view == nullptr) return cache_problem::cannot_open;
    if (!well_formed(fields(view))) mend(fields(view));
    view_ = view;
    return cache_problem::none;
}

void reload_generation::close() noexcept {
    if (view_ != nullptr) qzplat::UnmapViewOfFile(view_);
    view_ = nullptr;
}

uint64_t reload_generation::current() const noexcept {
    return view_ == nullptr ? 0 : fields(view_).generation.load(std::memory_order_acquire);
}

uint64_t reload_generation::advance() noexcept {
    if (view_ == nullptr) return 0;
    return fields(view_).generation.fetch_add(1, std::memory_order_acq_rel) + 1;
}

uint32_t reload_follower::mark_and_note(uint64_t now, bool whatever_noted,
                                        catalog_registry& registry,
                                        registry_mutex& mutex) noexcept {
    uint32_t marked = 0;
    mutex.lock();
    if (whatever_noted || seen_.load(std::memory_order_relaxed) != now) {
        try {
            marked = mark_every_catalog(registry);
        } catch (...) {
            // Out of memory while counting the marks.
        }
        seen_.store(now, std::memory_order_release);
    }
    mutex.unlock();
    return marked;
}

uint32_t reload_follower::catch_up(const reload_generation& generation, catalog_registry& registry,
                                   registry_mutex& mutex) noexcept {
    if (!generation.is_open()) return 0;
    const uint64_t now = generation.current();
    if (now == seen_.load(std::memory_order_acquire)) return 0;
    return mark_and_note(now, false, registry, mutex);
}

uint32_t reload_follower::reload(reload_generation& generation, catalog_registry& registry,
                                 registry_mutex& mutex) noexcept {
    // Advanced first: a catalog this process loads meanwhile is marked by
    // the next request start's catch-up at the latest.
    return mark_and_note(generation.advance(), true, registry, mutex);
}

}  // namespace qz
