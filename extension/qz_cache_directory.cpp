/*
 * Opens the shared cache folder and its reload generation once per process, on first use, and
 * keeps both for later calls. Request start and reload go through open_once, which fills the state
 * below under a mutex and then sets `attempted`; the other readers test that flag and answer as if
 * there were no folder until it is set. A refusal is remembered and the folder not tried again
 * until shutdown clears the state.
 */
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

// What this process saw of the reload generation last.
qz::reload_follower follower;

std::string setting_path() {
    const char* value = QZG(cache_directory);
    if (value != nullptr && value[0] != '\0') return value;
    // Without a temporary directory either, the path stays empty, which open_once turns into
    // cannot_open.
    const char* temporary = php_get_temporary_directory();
    return temporary != nullptr ? qz::default_cache_directory(temporary) : std::string();
}

void open_once() {
    std::lock_guard<std::mutex> held(opening);
    // Checked again under the mutex: a thread that waited while another opened the folder must not
    // open it twice. Relaxed is enough here, since the mutex orders the two.
    if (attempted.load(std::memory_order_relaxed)) return;
    // Stands if an allocation throws before folder.open returns a result.
    qz::cache_problem problem = qz::cache_problem::out_of_memory;
    try {
        configured_path = setting_path();
        problem =
            configured_path.empty() ? qz::cache_problem::cannot_open : folder.open(configured_path);
        if (problem == qz::cache_problem::none) {
            problem = reload.open(folder);
            // The folder without its generation file serves nothing here.
            if (problem != qz::cache_problem::none) {
                // The warning then names the generation file, not just the folder.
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
    // Set after a refusal too, so later requests neither retry nor warn again.
    attempted.store(true, std::memory_order_release);
    if (refusal != nullptr && log_enabled(1)) {
        php_error_docref(nullptr, E_WARNING, "Cache directory unusable: %s %s",
                         configured_path.c_str(), refusal);
    }
}

}  // namespace

void cache_directory_request_start() {
    if (!attempted.load(std::memory_order_acquire)) open_once();
    follower.catch_up(reload, the_registry, the_registry_mutex());
}

uint32_t cache_directory_reload() {
    if (!attempted.load(std::memory_order_acquire)) open_once();
    return follower.reload(reload, the_registry, the_registry_mutex());
}

uint64_t current_reload_generation() {
    return attempted.load(std::memory_order_acquire) ? reload.current() : 0;
}

const qz::cache_directory* open_cache_directory() {
    return attempted.load(std::memory_order_acquire) && folder.is_open() ? &folder : nullptr;
}

cache_directory_view describe_cache_directory() {
    if (!attempted.load(std::memory_order_acquire)) return {"", "not opened yet", 0};
    // The path is borrowed from configured_path and lasts until shutdown.
    return {configured_path.c_str(), refusal, reload.current()};
}

void cache_directory_shutdown() {
    std::lock_guard<std::mutex> held(opening);
    reload.close();
    folder = qz::cache_directory();
    std::string().swap(configured_path);
    refusal = nullptr;
    follower.forget();
    attempted.store(false, std::memory_order_release);
}
