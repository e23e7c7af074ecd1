#include "qz_cache_directory.h"

#include <atomic>
#include <mutex>
#include <string>

#include "qz_log.h"
#include "qz_registry_lock.h"
#include "qz_settings.h"
#include "qz_zend.h"
#include "core/reload_generation.h"

extern "C" {
#include "main/php_open_temporary_file.h"
}

namespace {

std::mutex opening;
std::atomic<bool> attempted{false};  // set, with release, once the rest is
qz::cache_directory folder;
qz::reload_generation reload;
std::string configured_path;  // what was tried: the setting, or the default
const char* refusal = nullptr;

// The generation this process last caught up with. 0 is no generation (a
// file that is made starts at 1), so the first request start of a process
// marks what was loaded before it (a preload at module start, in a parent
// started before the last reload).
std::atomic<uint64_t> seen{0};

std::string setting_path() {
    const char* value = QZG(cache_directory);
    if (value != nullptr && value[0] != '\0') return value;
    const char* temporary = php_get_temporary_directory();
    return temporary != nullptr ? qz::default_cache_directory(temporary) : std::string();
}

void open_once() {
    std::lock_guard<std::mutex> held(opening);
    if (attempted.load(std::memory_order_relaxed)) return;
    qz::cache_problem problem = qz::cache_problem::out_of_memory;
    try {
        configured_path = setting_path();
        problem = configured_path.empty() ? qz::cache_problem::cannot_open
                                          : folder.open(configured_path);
        if (problem == qz::cache_problem::none) {
            problem = reload.open(folder);
            // The folder without its generation file serves nothing here.
            if (problem != qz::cache_problem::none) {
                configured_path += "/";
                configured_path += qz::reload_generation::file_name;
                folder = qz::cache_directory();
            }
        }
    } catch (const std::bad_alloc&) {
        folder = qz::cache_directory();
        reload.close();
    }
    refusal = problem == qz::cache_problem::none ? nullptr : qz::describe_cache_problem(problem);
    attempted.store(true, std::memory_order_release);
    if (refusal != nullptr && log_enabled(1)) {
        php_error_docref(nullptr, E_WARNING, "Cache directory unusable: %s %s",
                         configured_path.c_str(), refusal);
    }
}

// Marks the process's catalogs unless another thread did since the
// generation moved. `seen` is stored after the marks, so a thread that
// finds it current selects after them.
uint32_t catch_up(uint64_t now, bool whatever_seen) {
    uint32_t marked = 0;
    std::lock_guard<qz::registry_mutex> held(the_registry_mutex());
    if (whatever_seen || seen.load(std::memory_order_relaxed) != now) {
        try {
            marked = qz::mark_every_catalog(the_registry);
        } catch (...) {
            // Out of memory while counting: every catalog is marked all the same.
        }
        seen.store(now, std::memory_order_release);
    }
    return marked;
}

}  // namespace

void cache_directory_request_start() {
    if (!attempted.load(std::memory_order_acquire)) open_once();
    if (!reload.is_open()) return;
    const uint64_t now = reload.current();
    if (now != seen.load(std::memory_order_acquire)) catch_up(now, false);
}

uint32_t cache_directory_reload() {
    if (!attempted.load(std::memory_order_acquire)) open_once();
    // Advanced first, so that a catalog this process loads meanwhile is
    // marked by the catch-up of the next request start at the latest.
    const uint64_t now = reload.advance();
    return catch_up(now, true);
}

const qz::cache_directory* open_cache_directory() {
    return attempted.load(std::memory_order_acquire) && folder.is_open() ? &folder : nullptr;
}

cache_directory_view describe_cache_directory() {
    if (!attempted.load(std::memory_order_acquire)) return {"", "not opened yet", 0};
    return {configured_path.c_str(), refusal, reload.current()};
}

void cache_directory_shutdown() {
    std::lock_guard<std::mutex> held(opening);
    reload.close();
    folder = qz::cache_directory();
    std::string().swap(configured_path);
    refusal = nullptr;
    seen.store(0, std::memory_order_relaxed);
    attempted.store(false, std::memory_order_release);
}
