// Request threads select locales through the one shared registry under one
// mutex, as the host glue does, and look messages up without it while other
// threads load catalogs and grow the registry. Built with the thread
// sanitizer it shows the lock-free lookups to be race-free; in every build it
// checks that each catalog is read once per slot and language.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "find_message.h"
#include "loaded_slot.h"
#include "locale_selection.h"
#include "msgid_index.h"
#include "mo_writer.h"
#include "registry_release.h"
#include "start_barrier.h"
#include "temp_dir.h"

namespace {

constexpr int thread_count = 8;
constexpr int racing_groups = 2;  // thread_count / racing_groups threads race for each first load
constexpr int mixed_selections_per_round = 12;
constexpr int repetitions = 3;
constexpr int messages_per_domain = 40;
constexpr int directory_count = 2;

const char* const domains[] = {"ui", "admin"};
constexpr int domain_count = 2;
// With "en", seven languages outgrow a slot's first list capacity of 5.
const char* const loadable_languages[] = {"de", "fr", "it", "nl", "pl", "zh", "ko"};
constexpr int loadable_count = 7;
const char* const missing_language = "xx";  // no catalog file at all
const char* const refused_language = "be";  // a big-endian file: bad magic

std::vector<std::string> msgids_of(int domain) {
    std::vector<std::string> ids{""};
    for (int i = 1; i < messages_per_domain; ++i) {
        std::string id = std::string(domains[domain]) + " message " + std::to_string(i);
        if (i % 7 == 0) id += std::string("\0plural", 7);
        if (i % 5 == 0) id = "\xe4\xb8\xad" + id;
        ids.push_back(id);
    }
    return ids;
}

// Unique per file, so a lookup served from the wrong table shows.
std::string translation_of(const std::string& language, int directory, int domain,
                           const std::string& msgid) {
    return language + "/" + std::to_string(directory) + "/" + domains[domain] + ": " + msgid;
}

struct combination {
    int directory;
    int domain;
    std::string language;
    bool loads;
};

struct catalog_tree {
    temp_dir directories[directory_count];
    std::vector<std::string> msgids[domain_count];
    std::vector<combination> combinations;

    catalog_tree() {
        for (int domain = 0; domain < domain_count; ++domain) msgids[domain] = msgids_of(domain);
        for (int directory = 0; directory < directory_count; ++directory) {
            for (int domain = 0; domain < domain_count; ++domain) {
                for (const char* language : loadable_languages) {
                    write(directory, domain, language, false);
                    combinations.push_back({directory, domain, language, true});
                }
                write(directory, domain, refused_language, true);
                combinations.push_back({directory, domain, refused_language, false});
                combinations.push_back({directory, domain, missing_language, false});
            }
        }
    }

    void write(int directory, int domain, const std::string& language, bool big_endian) {
        std::vector<mo_message> messages;
        for (const std::string& id : msgids[domain]) {
            messages.push_back({id, translation_of(language, directory, domain, id)});
        }
        directories[directory].write_catalog(language, domains[domain],
                                             write_mo(sorted_messages(messages), big_endian));
    }

    std::string directory(int index) const { return directories[index].path(); }
};

constexpr int not_seen = -2;

// What one thread saw; compared across threads once they have all finished.
struct thread_record {
    std::vector<int> attempts;        // per combination: "Attempting to load" messages
    std::vector<int> selections;      // per combination
    std::vector<int64_t> index_seen;  // per combination
    std::vector<int> slot_seen;       // per directory and domain
    std::vector<std::string> failures;
    uint64_t lookups = 0;

    explicit thread_record(size_t combinations)
        : attempts(combinations, 0),
          selections(combinations, 0),
          index_seen(combinations, not_seen),
          slot_seen(directory_count * domain_count, not_seen) {}

    void fail(const std::string& what) {
        if (failures.size() < 20) failures.push_back(what);
    }
};

// One simulated request thread: its own selection (the lookup part of its
// per-thread state), the shared registry behind the shared mutex.
class request_thread {
public:
    request_thread(const catalog_tree& tree, catalog_registry& registry, std::mutex& mutex,
                   thread_record& record)
        : tree_(tree), registry_(registry), mutex_(mutex), record_(record) {}

    void select(size_t k) {
        const combination& c = tree_.combinations[k];
        const std::string directory = tree_.directory(c.directory);
        const char* domain = domains[c.domain];
        log_messages messages;
        int64_t index = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            index = select_in_registry(registry_, directory.c_str(), domain, c.language.c_str(),
                                       selection_, messages);
        }
        ++record_.selections[k];
        const std::string attempt = "Attempting to load: language " + c.language + " ";
        for (const log_message& m : messages) {
            if (m.text.compare(0, attempt.size(), attempt) == 0) ++record_.attempts[k];
        }
        const std::string what = c.language + " in " + directory + " " + domain;
        check_slot(c.directory * domain_count + c.domain, what);
        check_closing_message(messages, c.language, index, directory, domain, what);

        if (c.loads ? index < 1 : index != 0) {
            record_.fail(what + ": index " + std::to_string(index));
            return;
        }
        int64_t& seen = record_.index_seen[k];
        if (seen != not_seen && seen != index) {
            record_.fail(what + ": index " + std::to_string(index) + " after " +
                         std::to_string(seen));
        }
        seen = index;
        if (index != 0) check_lookups(c, what);
    }

    void select_english(int directory, int domain) {
        const std::string path = tree_.directory(directory);
        log_messages messages;
        int64_t index = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            index = select_in_registry(registry_, path.c_str(), domains[domain], "en", selection_,
                                       messages);
        }
        const std::string what = std::string("en in ") + path + " " + domains[domain];
        if (index != 0) record_.fail(what + ": index " + std::to_string(index));
        check_slot(directory * domain_count + domain, what);
        if (messages.size() != 1) record_.fail(what + ": a file was tried");
        check_closing_message(messages, "en", index, path, domains[domain], what);
    }

private:
    void check_slot(int pair, const std::string& what) {
        int& seen = record_.slot_seen[static_cast<size_t>(pair)];
        if (seen != not_seen && seen != selection_.domain_slot) {
            record_.fail(what + ": slot " + std::to_string(selection_.domain_slot) + " after " +
                         std::to_string(seen));
        }
        seen = selection_.domain_slot;
    }

    void check_closing_message(const log_messages& messages, const std::string& language,
                               int64_t index, const std::string& directory, const char* domain,
                               const std::string& what) {
        const std::string expected = "Locale set to: " + language + " (" + std::to_string(index) +
                                     ") in (" + std::to_string(selection_.domain_slot) + ") " +
                                     directory + "\n" + domain;
        if (messages.empty() || messages.back().text != expected) {
            record_.fail(what + ": closing message " +
                         (messages.empty() ? std::string("missing") : messages.back().text));
        }
    }

    // Both searches of the request's lookups: the msgid index, which sorted
    // catalogs like these always get, must answer as the binary search does.
    int32_t find(const std::string& key, const std::string& what) {
        auto length = static_cast<uint32_t>(key.size());
        int32_t searched =
            find_message(key.data(), length, selection_.message_count, selection_.msgids);
        if (selection_.lookup_index == nullptr) {
            record_.fail(what + ": no msgid index");
            return searched;
        }
        int32_t indexed =
            find_indexed_message(*selection_.lookup_index, key.data(), length);
        if (indexed != searched) record_.fail(what + ": index and search disagree on " + key);
        return searched;
    }

    // Reads the tables through the pointers the selection copied, without
    // the mutex, while other threads may be loading and growing the registry.
    void check_lookups(const combination& c, const std::string& what) {
        const std::vector<std::string>& ids = tree_.msgids[c.domain];
        if (selection_.message_count != ids.size()) {
            record_.fail(what + ": message count " + std::to_string(selection_.message_count));
            return;
        }
        for (const std::string& id : ids) {
            int32_t i = find(id, what);
            ++record_.lookups;
            if (i < 0) {
                record_.fail(what + ": not found: " + id);
                continue;
            }
            std::string got = entry_text(selection_.msgstrs[i]);
            if (got != translation_of(c.language, c.directory, c.domain, id)) {
                record_.fail(what + ": " + id + " -> " + got);
            }
        }
        const std::string absent = ids.back() + "?";
        if (find(absent, what) != -1) {
            record_.fail(what + ": found an absent key");
        }
    }

    const catalog_tree& tree_;
    catalog_registry& registry_;
    std::mutex& mutex_;
    thread_record& record_;
    locale_selection selection_{-1, 0, 0, nullptr, nullptr, nullptr};
};

// Round r: every thread waits at the barrier, then each group of threads
// makes the first selection of one combination all at once, then the thread
// goes on with selections of combinations first selected in earlier rounds
// and of "en" (which loads nothing).
void run_thread(int thread, const catalog_tree& tree, catalog_registry& registry,
                std::mutex& mutex, start_barrier& barrier, thread_record& record) {
    request_thread requests(tree, registry, mutex, record);
    std::mt19937 random(static_cast<uint32_t>(thread) * 7919u + 17u);
    const size_t combinations = tree.combinations.size();
    const size_t rounds = (combinations + racing_groups - 1) / racing_groups;
    for (size_t round = 0; round < rounds; ++round) {
        barrier.arrive_and_wait();
        size_t first = round * racing_groups + static_cast<size_t>(thread % racing_groups);
        if (first < combinations) requests.select(first);
        size_t earlier = round * racing_groups;
        for (int i = 0; i < mixed_selections_per_round; ++i) {
            size_t pick = random() % (earlier + 1);
            if (pick == earlier) {
                requests.select_english(static_cast<int>(random() % directory_count),
                                        static_cast<int>(random() % domain_count));
            } else {
                requests.select(pick);
            }
        }
    }
}

void check_registry_after(const catalog_tree& tree, const catalog_registry& registry,
                          const std::vector<thread_record>& records) {
    const size_t combinations = tree.combinations.size();
    std::set<int> slots;
    for (int pair = 0; pair < directory_count * domain_count; ++pair) {
        int slot = records[0].slot_seen[static_cast<size_t>(pair)];
        for (const thread_record& r : records) {
            EXPECT_EQ(r.slot_seen[static_cast<size_t>(pair)], slot) << "pair " << pair;
        }
        slots.insert(slot);
    }
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3}));
    ASSERT_EQ(registry.domain_count, static_cast<uint32_t>(directory_count * domain_count));

    std::vector<std::set<int64_t>> indices_per_slot(registry.domain_count);
    for (size_t k = 0; k < combinations; ++k) {
        const combination& c = tree.combinations[k];
        SCOPED_TRACE(c.language + " in directory " + std::to_string(c.directory) + " " +
                     domains[c.domain]);
        int attempts = 0;
        int selections = 0;
        int64_t index = not_seen;
        for (const thread_record& r : records) {
            attempts += r.attempts[k];
            selections += r.selections[k];
            if (r.index_seen[k] == not_seen) continue;
            if (index == not_seen) index = r.index_seen[k];
            EXPECT_EQ(r.index_seen[k], index) << "threads disagree on the language index";
        }
        EXPECT_GE(selections, thread_count / racing_groups);
        if (c.loads) {
            EXPECT_EQ(attempts, 1) << "a catalog is read once per slot and language";
            int slot = records[0].slot_seen[static_cast<size_t>(c.directory * domain_count + c.domain)];
            indices_per_slot[static_cast<size_t>(slot)].insert(index);
            if (index >= 1 && static_cast<uint32_t>(index) < registry.language_count[slot]) {
                EXPECT_EQ(registry.domain_languages[slot][index], c.language);
            }
        } else {
            EXPECT_EQ(attempts, selections) << "a failed language is tried on every selection";
        }
    }
    std::set<int64_t> all_indices;
    for (int64_t i = 1; i <= loadable_count; ++i) all_indices.insert(i);
    for (uint32_t slot = 0; slot < registry.domain_count; ++slot) {
        EXPECT_EQ(indices_per_slot[slot], all_indices) << "slot " << slot;
        EXPECT_EQ(registry.language_count[slot], static_cast<uint32_t>(loadable_count + 1));
        EXPECT_EQ(registry.language_capacity[slot], 10u);
        EXPECT_EQ(registry.domain_message_count[slot], static_cast<uint32_t>(messages_per_domain));
    }
}

TEST(RegistryStress, ParallelSelectionsLoadEachCatalogOnceAndLookupsSeeWholeTables) {
    const catalog_tree tree;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        SCOPED_TRACE("repetition " + std::to_string(repetition));
        catalog_registry registry;
        std::mutex registry_mutex;
        start_barrier barrier(thread_count);
        std::vector<thread_record> records(thread_count, thread_record(tree.combinations.size()));
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back(run_thread, t, std::cref(tree), std::ref(registry),
                                 std::ref(registry_mutex), std::ref(barrier),
                                 std::ref(records[static_cast<size_t>(t)]));
        }
        for (std::thread& t : threads) t.join();

        uint64_t lookups = 0;
        for (size_t t = 0; t < records.size(); ++t) {
            lookups += records[t].lookups;
            for (const std::string& failure : records[t].failures) {
                ADD_FAILURE() << "thread " << t << ": " << failure;
            }
        }
        EXPECT_GT(lookups, 0u);
        check_registry_after(tree, registry, records);
        registry_release(registry);
    }
}

}  // namespace
