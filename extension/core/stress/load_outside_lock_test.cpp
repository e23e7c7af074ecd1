// A catalog is read with the registry's mutex released: while one thread
// loads a large catalog, others select languages already loaded (of the
// same slot and of another) and wait for nothing but each other; many
// threads that select the same new language at once share one load.
// Built with the thread sanitizer too.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "temp_dir.h"
#include "thread_gate.h"

using namespace qz;

namespace {

using clock_type = std::chrono::steady_clock;

std::vector<mo_message> catalog_of(const std::string& language, int count) {
    std::vector<mo_message> messages = {{"", "Language: " + language + "\n"}};
    for (int i = 0; i < count; ++i) {
        char id[64];
        std::snprintf(id, sizeof id, "Message number %07d of the catalog", i);
        messages.push_back({id, language + ": " + id});
    }
    return sorted_messages(messages);
}

std::string translated(const locale_selection& selection, const std::string& msgid) {
    if (selection.selected == nullptr) return msgid;
    lookup_tables tables = tables_of(*selection.selected);
    int32_t found = find_exact(tables, msgid.data(), static_cast<uint32_t>(msgid.size()));
    if (found < 0) return msgid;
    return std::string(whole_translation(tables, found));
}

// The registry's mutex, telling how long each thread waited to take it and
// held it at most. On a busy machine the scheduler may hold any thread back
// for a while, the one holding the mutex too: a wait shows the load only
// when it is of the load's length.
class timed_mutex final : public registry_mutex {
public:
    void lock() override {
        auto asked = clock_type::now();
        mutex_.lock();
        taken_ = clock_type::now();
        longest_wait = std::max(longest_wait, taken_ - asked);
    }
    void unlock() override {
        longest_hold = std::max(longest_hold, clock_type::now() - taken_);
        mutex_.unlock();
    }

    static thread_local clock_type::duration longest_wait;
    static thread_local clock_type::duration longest_hold;

private:
    std::mutex mutex_;
    clock_type::time_point taken_;
};

thread_local clock_type::duration timed_mutex::longest_wait = clock_type::duration::zero();
thread_local clock_type::duration timed_mutex::longest_hold = clock_type::duration::zero();

struct selector {
    catalog_registry& registry;
    registry_mutex& mutex;

    locale_selection select(const std::string& directory, const char* domain,
                            const char* language) {
        log_messages messages;
        return select_in_registry(registry, mutex, directory.c_str(), domain, language,
                                  load_settings{}, messages);
    }
};

TEST(LoadOutsideLock, SelectionsOfLoadedLanguagesDoNotWaitForALoad) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(catalog_of("de", 10)));
    dir.write_catalog("fr", "ui", write_mo(catalog_of("fr", 10)));
    dir.write_catalog("de", "admin", write_mo(catalog_of("de", 10)));
    dir.write_catalog("big", "ui", write_mo(catalog_of("big", 600000)));
    catalog_registry registry;
    timed_mutex mutex;
    selector s{registry, mutex};
    for (const char* language : {"de", "fr"}) {
        release_catalog(s.select(dir.path(), "ui", language).selected);
    }
    release_catalog(s.select(dir.path(), "admin", "de").selected);

    // Two threads select languages already loaded, of the loading slot and
    // of another, all through the load.
    constexpr int others_count = 2;
    std::atomic<bool> loading{true};
    std::atomic<long> selections{0};
    std::vector<clock_type::duration> longest(others_count, clock_type::duration::zero());
    std::vector<std::string> wrong(others_count);
    std::vector<std::thread> others;
    for (int t = 0; t < others_count; ++t) {
        others.emplace_back([&, t] {
            const char* domain = t == 0 ? "ui" : "admin";
            while (loading) {
                locale_selection selection = s.select(dir.path(), domain, "de");
                std::string got = translated(selection, "Message number 0000007 of the catalog");
                if (got != "de: Message number 0000007 of the catalog") wrong[t] = got;
                release_catalog(selection.selected);
                selections.fetch_add(1);
            }
            longest[t] = timed_mutex::longest_wait;
        });
    }
    while (selections.load() < 100) std::this_thread::yield();
    const long before_load = selections.load();
    timed_mutex::longest_hold = clock_type::duration::zero();
    auto started = clock_type::now();
    locale_selection big = s.select(dir.path(), "ui", "big");
    const clock_type::duration load_time = clock_type::now() - started;
    const clock_type::duration held = timed_mutex::longest_hold;
    const long during_load = selections.load() - before_load;
    loading = false;
    for (std::thread& t : others) t.join();

    EXPECT_EQ(big.lang_slot, 3u) << "indices as a serial run gives them";
    EXPECT_EQ(translated(big, "Message number 0599999 of the catalog"),
              "big: Message number 0599999 of the catalog");
    release_catalog(big.selected);
    auto ms = [](clock_type::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    std::printf("load %lld ms, the mutex held %lld ms at most, selections meanwhile %ld\n",
                static_cast<long long>(ms(load_time)), static_cast<long long>(ms(held)),
                during_load);
    EXPECT_GT(during_load, 0) << "other selections went on during the load";
    EXPECT_LT(held, load_time / 10) << "the load held the mutex";
    for (int t = 0; t < others_count; ++t) {
        EXPECT_EQ(wrong[t], "") << "thread " << t;
        std::printf("thread %d: longest wait for the mutex %lld ms\n", t,
                    static_cast<long long>(ms(longest[t])));
        EXPECT_LT(longest[t], load_time / 2) << "thread " << t << " waited for the load";
    }
}

TEST(LoadOutsideLock, ThreadsSelectingOneNewLanguageShareOneLoad) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(catalog_of("de", 20000)));
    dir.write_catalog("fr", "ui", write_mo(catalog_of("fr", 20000)));
    constexpr int threads = 8;
    for (int round = 0; round < 5; ++round) {
        catalog_registry registry;
        standard_registry_mutex mutex;
        thread_gate gate;
        gate.parties = threads;
        std::vector<locale_selection> got(threads);
        std::vector<int> attempts(threads, 0);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                log_messages messages;
                gate_pass(gate);
                // Half of them want the language that does not exist.
                const char* language = t % 2 == 0 ? "de" : "xx";
                got[t] = select_in_registry(registry, mutex, dir.path().c_str(), "ui", language,
                                            load_settings{}, messages);
                for (const log_message& m : messages) {
                    attempts[t] += m.text.rfind("Attempting to load: language", 0) == 0;
                }
            });
        }
        for (std::thread& t : workers) t.join();
        EXPECT_EQ(live_catalogs(), 1) << "one load of de";
        for (int t = 0; t < threads; ++t) {
            SCOPED_TRACE("thread " + std::to_string(t));
            if (t % 2 == 0) {
                EXPECT_EQ(got[t].lang_slot, 1u);
                EXPECT_EQ(got[t].selected, got[0].selected);
            } else {
                // Each gets the failure as if it had tried itself.
                EXPECT_EQ(got[t].lang_slot, 0u);
                EXPECT_EQ(attempts[t], 1);
            }
            release_catalog(got[t].selected);
        }
    }
}

}  // namespace
