// A reload that another process starts reaches every request of this one
// that starts after it: request threads catch up with the shared reload
// generation at their start and select, under the generation they found, a
// catalog that is never examined on its own (no check interval), while a
// deploy thread replaces the file by rename and advances the generation
// through a mapping of its own, as a CLI script does. A request that starts
// after a deploy was advanced must serve that version or a newer one, also
// when it meets another thread's examination of an older deploy under way.
// Built with the thread sanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "reload_generation.h"
#include "temp_dir.h"

using namespace qz;

namespace {

constexpr int request_threads = 6;
constexpr int deploys = 60;

void deploy(const temp_dir& root, int version) {
    const std::string path = root.catalog_path("de", "app");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    temp_dir::write_file(
        path + ".new", write_mo(sorted_messages({{"", "Language: de\n"},
                                                 {"Hello", "Hallo " + std::to_string(version)}})));
    // Windows refuses to replace a file while a load holds it open: a
    // deploy there tries again, as deployment tools do.
    std::error_code refused;
    for (int attempt = 0; attempt < 5000; ++attempt) {
        std::filesystem::rename(path + ".new", path, refused);
        if (!refused) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    throw std::filesystem::filesystem_error("deploy", path, refused);
}

// The version the selection serves, or -1 when it serves none.
int served_version(const locale_selection& selection) {
    if (selection.selected == nullptr) return -1;
    lookup_tables tables = tables_of(*selection.selected);
    int32_t found = find_exact(tables, "Hello", 5);
    if (found < 0) return -1;
    return std::atoi(std::string(whole_translation(tables, found)).substr(6).c_str());
}

TEST(ReloadFollower, EveryRequestThatStartsAfterAReloadServesTheNewFile) {
    temp_dir root;
    deploy(root, 0);
    cache_directory folder;
    ASSERT_EQ(folder.open(root.path() + "/cache"), cache_problem::none);
    reload_generation ours;    // this process's mapping
    reload_generation theirs;  // the deploying process's
    ASSERT_EQ(ours.open(folder), cache_problem::none);
    ASSERT_EQ(theirs.open(folder), cache_problem::none);

    catalog_registry registry;
    standard_registry_mutex mutex;
    reload_follower follower;
    load_settings settings;  // no check interval: files are examined when marked only
    std::atomic<int> deployed{0};
    std::atomic<bool> done{false};
    std::atomic<int> stale{0};
    std::atomic<long> requests{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < request_threads; ++t) {
        threads.emplace_back([&] {
            while (!done.load(std::memory_order_acquire)) {
                // A request starts: whatever was deployed by now must be served.
                const int wanted = deployed.load(std::memory_order_acquire);
                follower.catch_up(ours, registry, mutex);
                load_settings request_settings = settings;
                request_settings.reload_generation = ours.current();
                log_messages messages;
                locale_selection selection = select_in_registry(
                    registry, mutex, root.path().c_str(), "app", "de", request_settings, messages);
                if (served_version(selection) < wanted) stale.fetch_add(1);
                release_catalog(selection.selected);
                requests.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (int version = 1; version <= deploys; ++version) {
        deploy(root, version);
        theirs.advance();
        deployed.store(version, std::memory_order_release);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Requests keep starting for a while after the last deploy.
    while (requests.load(std::memory_order_relaxed) < request_threads * 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done.store(true, std::memory_order_release);
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(stale.load(), 0) << "of " << requests.load() << " requests";
    EXPECT_EQ(ours.current(), theirs.current());
    // A request of this process's own reload is served the same way.
    deploy(root, deploys + 1);
    follower.reload(ours, registry, mutex);
    EXPECT_EQ(theirs.current(), ours.current());
    settings.reload_generation = ours.current();
    log_messages messages;
    locale_selection last =
        select_in_registry(registry, mutex, root.path().c_str(), "app", "de", settings, messages);
    EXPECT_EQ(served_version(last), deploys + 1);
    release_catalog(last.selected);
}

}  // namespace
