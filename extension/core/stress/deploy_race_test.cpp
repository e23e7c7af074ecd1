// Two deploys close together: one selection examines a language after the
// first deploy, and before it publishes what it read, the second deploy is
// made and reloaded and another selection comes. Whatever the order the
// loads finish in, the last deploy must be what the language serves from
// then on, with no interval to look at the file again. Built with the
// thread sanitizer too.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// The registry's mutex, holding one thread back when it comes for the
// mutex again after releasing it for the first time: with the file it
// examines opened (and maybe read), before it publishes anything.
class holding_mutex final : public registry_mutex {
public:
    void lock() override {
        {
            std::unique_lock<std::mutex> guard(gate_);
            if (std::this_thread::get_id() == held_back_ && released_ && !let_go_) {
                waiting_ = true;
                changed_.notify_all();
                changed_.wait(guard, [this] { return let_go_; });
            }
        }
        mutex_.lock();
    }
    void unlock() override {
        mutex_.unlock();
        std::lock_guard<std::mutex> guard(gate_);
        if (std::this_thread::get_id() == held_back_) released_ = true;
    }

    void hold_back(std::thread::id thread) {
        std::lock_guard<std::mutex> guard(gate_);
        held_back_ = thread;
    }
    void wait_until_held() {
        std::unique_lock<std::mutex> guard(gate_);
        changed_.wait(guard, [this] { return waiting_; });
    }
    void let_go() {
        std::lock_guard<std::mutex> guard(gate_);
        let_go_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::mutex gate_;
    std::condition_variable changed_;
    std::thread::id held_back_;
    bool released_ = false;
    bool waiting_ = false;
    bool let_go_ = false;
};

std::string translated(const locale_selection& selection) {
    if (selection.selected == nullptr) return "untranslated";
    lookup_tables tables = tables_of(*selection.selected);
    int32_t found = find_exact(tables, "Version", 7);
    if (found < 0) return "not found";
    return std::string(whole_translation(tables, found));
}

// As a deployment writes a catalog: beside the old one, renamed over it
// (std::rename refuses to replace a file on Windows; filesystem::rename
// replaces it there too, unless a process holds it open).
std::error_code deploy(const temp_dir& dir, const std::string& version, int padding) {
    std::vector<mo_message> messages = {{"", "header"}, {"Version", version}};
    for (int i = 0; i < padding; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "Padding %06d", i);
        messages.push_back({id, id});
    }
    const std::string path = dir.catalog_path("de", "ui");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    temp_dir::write_file(path + ".new", write_mo(sorted_messages(messages)));
    std::error_code failed;
    std::filesystem::rename(path + ".new", path, failed);
    return failed;
}

TEST(DeployRace, TheLastDeployWinsWhateverOrderTheLoadsFinishIn) {
    temp_dir dir;
    ASSERT_FALSE(deploy(dir, "v1", 0));
    catalog_registry registry;
    holding_mutex mutex;
    load_settings settings;  // no interval: only a reload looks at the file again
    auto select = [&] {
        log_messages messages;
        return select_in_registry(registry, mutex, dir.path().c_str(), "ui", "de", settings,
                                  messages);
    };
    locale_selection first = select();
    EXPECT_EQ(translated(first), "v1");
    release_catalog(first.selected);

    // Deploy v2 and reload: a selection starts examining, and stops before
    // it publishes what it read.
    ASSERT_FALSE(deploy(dir, "v2", 2000));
    {
        std::lock_guard<registry_mutex> held(mutex);
        mark_every_catalog(registry);
    }
    locale_selection slow;
    std::thread examining([&] {
        mutex.hold_back(std::this_thread::get_id());
        slow = select();
    });
    mutex.wait_until_held();

    // v3 follows at once, and another selection comes meanwhile.
    if (const std::error_code refused = deploy(dir, "v3", 0)) {
        mutex.let_go();
        examining.join();
        release_catalog(slow.selected);
#ifdef _WIN32
        // Windows refuses to replace a file that a load holds open: there no
        // deploy comes between a load's read and its publication.
        GTEST_SKIP() << refused.message();
#else
        FAIL() << refused.message();
#endif
    }
    {
        std::lock_guard<registry_mutex> held(mutex);
        mark_every_catalog(registry);
    }
    locale_selection meanwhile = select();
    const std::string served_meanwhile = translated(meanwhile);
    release_catalog(meanwhile.selected);

    mutex.let_go();
    examining.join();
    EXPECT_EQ(translated(slow), "v2") << "the examination read v2";
    release_catalog(slow.selected);
    EXPECT_NE(served_meanwhile, "untranslated");

    // Every later selection serves v3.
    for (int i = 0; i < 3; ++i) {
        locale_selection later = select();
        EXPECT_EQ(translated(later), "v3") << "selection " << i << " after both";
        release_catalog(later.selected);
    }
}

}  // namespace
