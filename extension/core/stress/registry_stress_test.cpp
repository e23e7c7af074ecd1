// Request threads select locales through the one shared registry under one
// mutex, which selections release while they read files, as the host glue
// does, and look messages up without it while other threads load catalogs,
// grow the registry and replace catalogs whose files changed. Built with the thread sanitizer it
// shows the lock-free lookups and the reference counts to be race-free; in every build it checks
// every result, that each catalog is read once per slot and language, and that replaced catalogs
// are freed once no request holds them.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog.h"
#include "locale_selection.h"
#include "message_lookup.h"
#include "mo_writer.h"
#include "thread_gate.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// Eight threads in two groups put four threads on each first selection. The final checks rely on
// this: a combination must have been selected at least thread_count / racing_groups = 4 times.
constexpr int thread_count = 8;
constexpr int racing_groups = 2;  // thread_count / racing_groups threads race for each first load
constexpr int mixed_selections_per_round = 12;
constexpr int repetitions = 3;
constexpr int messages_per_domain = 40;
constexpr int directory_count = 2;

// domain_count and loadable_count are written out by hand, so they must change together with these
// arrays.
const char* const domains[] = {"ui", "admin"};
constexpr int domain_count = 2;
const char* const loadable_languages[] = {"de", "fr", "it", "nl", "pl", "zh", "ko"};
constexpr int loadable_count = 7;
const char* const missing_language = "xx";  // no catalog file at all
const char* const refused_language = "be";  // a big-endian file: bad magic

// Gives a msgid that also tests how keys are measured. Number 7 of "ui" is "ui message 7" plus a
// NUL and "plural", 19 bytes in all; number 35 gets both the suffix and the non-ASCII prefix.
// Number 0 is the empty msgid, whatever was built before the return.
std::string msgid(int domain, int i) {
    std::string id = std::string(domains[domain]) + " message " + std::to_string(i);
    // The length 7 is given because the literal starts with a NUL; without it the string would be
    // empty.
    if (i % 7 == 0) id += std::string("\0plural", 7);
    if (i % 5 == 0) id = "\xe4\xb8\xad" + id;
    return i == 0 ? std::string() : id;
}

// Languages translated to different stages: language l leaves out every
// message whose number is a multiple of l + 2, so no two languages of a
// slot hold the same msgids, and a lookup in another's table shows.
bool translated(int language, int i) { return i == 0 || i % (language + 2) != 0; }

// Unique per file, so a lookup served from the wrong table shows.
std::string translation_of(const std::string& language, int directory, int domain,
                           const std::string& id) {
    // For example "de/0/ui: ui message 1": language, directory and domain each show, so a mix-up
    // in any one of the three changes the text.
    return language + "/" + std::to_string(directory) + "/" + domains[domain] + ": " + id;
}

// One thing a thread can select. Its position in catalog_tree::combinations is the k that indexes
// the per-combination vectors of thread_record.
struct combination {
    int directory;
    int domain;
    int language;  // into loadable_languages, or -1
    std::string name;
    // False for the refused and the missing language, whose selection must end at index 0.
    bool loads;
};

// Writes the files once, in its constructor; afterwards the threads share it as const and need no
// lock for it. Each directory and domain adds nine combinations in a row, seven that load and two
// that don't, which makes 2 * 2 * 9 = 36.
struct catalog_tree {
    temp_dir directories[directory_count];
    std::vector<combination> combinations;

    catalog_tree() {
        for (int directory = 0; directory < directory_count; ++directory) {
            for (int domain = 0; domain < domain_count; ++domain) {
                for (int language = 0; language < loadable_count; ++language) {
                    write(directory, domain, language, false);
                    combinations.push_back(
                        {directory, domain, language, loadable_languages[language], true});
                }
                // The refused file holds the messages of language 0, so it differs from a loadable
                // one in its format and name, not in being empty.
                write(directory, domain, 0, true);
                combinations.push_back({directory, domain, -1, refused_language, false});
                combinations.push_back({directory, domain, -1, missing_language, false});
            }
        }
    }

    void write(int directory, int domain, int language, bool refused) {
        const std::string name = refused ? refused_language : loadable_languages[language];
        std::vector<mo_message> messages;
        for (int i = 0; i < messages_per_domain; ++i) {
            // Leaves the message out of the file altogether, so a lookup must report it absent
            // rather than return an empty translation.
            if (!translated(language, i)) continue;
            messages.push_back(
                {msgid(domain, i), translation_of(name, directory, domain, msgid(domain, i))});
        }
        directories[directory].write_catalog(name, domains[domain],
                                             write_mo(sorted_messages(messages), refused));
    }

    std::string directory(int index) const { return directories[index].path(); }
};

// Lies outside the indices and slot numbers, which start at 0, so "never selected" can't be
// confused with index 0.
constexpr int not_seen = -2;

// What one thread saw; compared across threads once they have all finished.
struct thread_record {
    // Summed over the threads at the end: 1 for a catalog that loads, and as many as the
    // selections for one that fails.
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

    // Failures collect in the thread's own record, without a lock, and are reported by the main
    // thread after the join. The cap keeps a broken table, which could fail on 40 lookups per
    // selection, from flooding the output.
    void fail(const std::string& what) {
        if (failures.size() < 20) failures.push_back(what);
    }
};

// One simulated request thread: what its per-thread state holds, the shared
// registry behind the shared mutex.
class request_thread {
public:
    request_thread(const catalog_tree& tree, catalog_registry& registry, registry_mutex& mutex,
                   thread_record& record)
        : tree_(tree), registry_(registry), mutex_(mutex), record_(record) {}
    ~request_thread() { end_request(); }

    // The request's end: the catalogs it selected go.
    void end_request() {
        // A catalog selected several times in one request stands in held_ several times and is
        // released as often, because every selection brings its own reference. Removing duplicates
        // here would leave references behind.
        for (catalog* c : held_) release_catalog(c);
        // Without this the next end_request, or the destructor, would release the same references
        // again.
        held_.clear();
    }

    // Selects combination k and checks the result in steps: load attempts, slot, closing message,
    // index, and last the lookups, which need a loaded catalog.
    void select(size_t k) {
        const combination& c = tree_.combinations[k];
        const std::string directory = tree_.directory(c.directory);
        const char* domain = domains[c.domain];
        log_messages messages;
        locale_selection selection = locked_select(directory, domain, c.name, messages);
        int64_t index = selection.lang_slot;
        ++record_.selections[k];
        // The space at the end closes the name, so a longer name that starts with the same letters
        // doesn't count.
        const std::string attempt = "Attempting to load: language " + c.name + " ";
        for (const log_message& m : messages) {
            if (m.text.compare(0, attempt.size(), attempt) == 0) ++record_.attempts[k];
        }
        const std::string what = c.name + " in " + directory + " " + domain;
        // Numbers the pair of directory and domain from 0 to 3: directory 1 with "admin" gives 1 *
        // 2 + 1 = 3. The slot number itself depends on which thread came first, so the check is
        // that it stays the same.
        check_slot(selection, c.directory * domain_count + c.domain, what);
        check_closing_message(messages, selection, c.name, directory, domain, what);

        // A wrong index ends the check here, before the selected catalog is dereferenced below.
        if (c.loads ? index < 1 : index != 0) {
            record_.fail(what + ": index " + std::to_string(index));
            return;
        }
        // A reference into the record, so the assignment further down stores the index for the
        // next selection and for the comparison across threads. Failed languages store 0.
        int64_t& seen = record_.index_seen[k];
        if (seen != not_seen && seen != index) {
            record_.fail(what + ": index " + std::to_string(index) + " after " +
                         std::to_string(seen));
        }
        seen = index;
        if (index != 0) check_lookups(c, *selection.selected, what);
    }

    // "en" must get index 0 without a file being tried, yet it still belongs to a slot, which has
    // to be the one other selections of this directory and domain saw.
    void select_english(int directory, int domain) {
        const std::string path = tree_.directory(directory);
        log_messages messages;
        locale_selection selection = locked_select(path, domains[domain], "en", messages);
        const std::string what = std::string("en in ") + path + " " + domains[domain];
        if (selection.lang_slot != 0)
            record_.fail(what + ": index " + std::to_string(selection.lang_slot));
        check_slot(selection, directory * domain_count + domain, what);
        // The closing message is the one message expected; a load attempt would add another.
        if (messages.size() != 1) record_.fail(what + ": a file was tried");
        check_closing_message(messages, selection, "en", path, domains[domain], what);
    }

private:
    locale_selection locked_select(const std::string& directory, const char* domain,
                                   const std::string& locale, log_messages& messages) {
        locale_selection selection =
            select_in_registry(registry_, mutex_, directory.c_str(), domain, locale.c_str(),
                               load_settings{}, messages);
        // The reference is kept until end_request, which is what lets check_lookups read the
        // tables after the mutex is released. A selection without a catalog has nothing to
        // release.
        if (selection.selected != nullptr) held_.push_back(selection.selected);
        return selection;
    }

    void check_slot(const locale_selection& selection, int pair, const std::string& what) {
        int& seen = record_.slot_seen[static_cast<size_t>(pair)];
        if (seen != not_seen && seen != selection.domain_slot) {
            record_.fail(what + ": slot " + std::to_string(selection.domain_slot) + " after " +
                         std::to_string(seen));
        }
        seen = selection.domain_slot;
    }

    void check_closing_message(const log_messages& messages, const locale_selection& selection,
                               const std::string& language, const std::string& directory,
                               const char* domain, const std::string& what) {
        // Built from the returned selection, so the log and the result must agree on both numbers.
        // A failed language is still named as requested, with index 0: "Locale set to: xx (0) in
        // (2) ...".
        const std::string expected =
            "Locale set to: " + language + " (" + std::to_string(selection.lang_slot) + ") in (" +
            std::to_string(selection.domain_slot) + ") " + directory + "\n" + domain;
        if (messages.empty() || messages.back().text != expected) {
            record_.fail(what + ": closing message " +
                         (messages.empty() ? std::string("missing") : messages.back().text));
        }
    }

    // Reads the selected catalog's tables without the mutex, while other
    // threads may be loading and growing the registry. Every msgid of the
    // domain: its translation where this language has one, else absent.
    void check_lookups(const combination& c, const catalog& selected, const std::string& what) {
        lookup_tables tables = tables_of(selected);
        if (tables.index == nullptr) record_.fail(what + ": no msgid index");
        for (int i = 0; i < messages_per_domain; ++i) {
            const std::string id = msgid(c.domain, i);
            int32_t found = find_exact(tables, id.data(), static_cast<uint32_t>(id.size()));
            ++record_.lookups;
            // "fr" is language 1 and leaves out multiples of 3, so message 3 must be absent there,
            // while "de", which leaves out multiples of 2, has it. Finding it under "fr" would
            // mean another language's table was read.
            if (!translated(c.language, i)) {
                if (found != -1) record_.fail(what + ": found untranslated " + id);
                continue;
            }
            if (found < 0) {
                record_.fail(what + ": not found: " + id);
                continue;
            }
            std::string got(whole_translation(tables, found));
            // Compares whole strings, so the part after an embedded NUL counts too.
            if (got != translation_of(c.name, c.directory, c.domain, id)) {
                record_.fail(what + ": " + id + " -> " + got);
            }
        }
    }

    const catalog_tree& tree_;
    catalog_registry& registry_;
    registry_mutex& mutex_;
    thread_record& record_;
    std::vector<catalog*> held_;
};

// Round r: every thread waits at the barrier, then each group of threads
// makes the first selection of one combination all at once, then the thread
// goes on with selections of combinations first selected in earlier rounds
// and of "en" (which loads nothing); each round is one request.
void run_thread(int thread, const catalog_tree& tree, catalog_registry& registry,
                registry_mutex& mutex, thread_gate& barrier, thread_record& record) {
    request_thread requests(tree, registry, mutex, record);
    // A fixed seed per thread repeats the same picks in every repetition and run; what varies is
    // how the threads interleave.
    std::mt19937 random(static_cast<uint32_t>(thread) * 7919u + 17u);
    const size_t combinations = tree.combinations.size();
    // Rounded up, so an odd number of combinations still gets a last round. With 36 combinations
    // there are 18 rounds.
    const size_t rounds = (combinations + racing_groups - 1) / racing_groups;
    for (size_t round = 0; round < rounds; ++round) {
        // Every thread must pass the gate equally often, or the others would wait for it forever;
        // the round count therefore comes from the shared tree. Passing it also means that all
        // threads have finished the round before.
        gate_pass(barrier);
        // In round 3, thread 5 takes 3 * 2 + 5 % 2 = 7, together with threads 1, 3 and 7, while
        // the even threads race for 6. The two are usually languages of one slot, which then grows
        // from both sides.
        size_t first = round * racing_groups + static_cast<size_t>(thread % racing_groups);
        // False for the second group in the last round when the number of combinations is odd.
        if (first < combinations) requests.select(first);
        size_t earlier = round * racing_groups;
        for (int i = 0; i < mixed_selections_per_round; ++i) {
            // Picks 0 to earlier - 1 are combinations from finished rounds; the value earlier
            // itself stands for "en". In round 0 earlier is 0, so all twelve picks are "en".
            size_t pick = random() % (earlier + 1);
            if (pick == earlier) {
                requests.select_english(static_cast<int>(random() % directory_count),
                                        static_cast<int>(random() % domain_count));
            } else {
                requests.select(pick);
            }
        }
        requests.end_request();
    }
}

// Compares what the threads recorded with each other and with the registry. It must run after the
// join, since it reads both without a lock.
void check_registry_after(const catalog_tree& tree, const catalog_registry& registry,
                          const std::vector<thread_record>& records) {
    const size_t combinations = tree.combinations.size();
    std::set<int> slots;
    for (int pair = 0; pair < directory_count * domain_count; ++pair) {
        int slot = records[0].slot_seen[static_cast<size_t>(pair)];
        for (const thread_record& r : records) {
            // No thread is left with not_seen here: the nine combinations of a pair are
            // consecutive, so both the even and the odd group make first selections in it.
            EXPECT_EQ(r.slot_seen[static_cast<size_t>(pair)], slot) << "pair " << pair;
        }
        slots.insert(slot);
    }
    // Which pair got which number is open, but four pairs must have four different slots. Two
    // pairs sharing one would make the set smaller.
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3}));
    ASSERT_EQ(registry.slots.size(), static_cast<size_t>(directory_count * domain_count));

    for (size_t k = 0; k < combinations; ++k) {
        const combination& c = tree.combinations[k];
        SCOPED_TRACE(c.name + " in directory " + std::to_string(c.directory) + " " +
                     domains[c.domain]);
        int attempts = 0;
        int selections = 0;
        int64_t index = not_seen;
        for (const thread_record& r : records) {
            attempts += r.attempts[k];
            selections += r.selections[k];
            // A thread outside the racing group meets this combination by random pick alone, so it
            // may never have selected it.
            if (r.index_seen[k] == not_seen) continue;
            if (index == not_seen) index = r.index_seen[k];
            EXPECT_EQ(r.index_seen[k], index) << "threads disagree on the language index";
        }
        EXPECT_GE(selections, thread_count / racing_groups);
        if (c.loads) {
            // The attempts of all threads are added up, so the three that raced and lost must have
            // got the catalog without an attempt of their own in their messages.
            EXPECT_EQ(attempts, 1) << "a catalog is read once per slot and language";
            int slot =
                records[0].slot_seen[static_cast<size_t>(c.directory * domain_count + c.domain)];
            const domain_slot* s = nullptr;
            // Searched by number, because the number is what the threads recorded.
            for (const auto& entry : registry.slots) {
                if (entry.second->number == slot) s = entry.second.get();
            }
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(find_language(*s, c.name.c_str()), static_cast<uint32_t>(index));
        } else {
            EXPECT_EQ(attempts, selections) << "a failed language is tried on every selection";
        }
    }
    for (const auto& slot : registry.slots) {
        // The seven loaded languages plus one for index 0, which "en" and failed selections
        // report. Refused and missing languages must not add an entry, however often they were
        // tried.
        EXPECT_EQ(language_count(*slot.second), static_cast<uint32_t>(loadable_count + 1));
    }
}

TEST(RegistryStress, ParallelSelectionsLoadEachCatalogOnceAndLookupsSeeTheirOwnTables) {
    const catalog_tree tree;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        SCOPED_TRACE("repetition " + std::to_string(repetition));
        catalog_registry registry;
        standard_registry_mutex mutex;
        thread_gate barrier;
        barrier.parties = thread_count;
        // Sized before the threads start and not resized later, since each thread holds a
        // reference to its element.
        std::vector<thread_record> records(thread_count, thread_record(tree.combinations.size()));
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            // std::thread copies its arguments; the reference wrappers make all threads work on
            // the same registry, mutex and barrier.
            threads.emplace_back(run_thread, t, std::cref(tree), std::ref(registry),
                                 std::ref(mutex), std::ref(barrier),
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
        // 2 * 2 * 7 = 28 catalogs. The requests have released theirs, so these are the ones the
        // registry itself keeps, and clearing it must bring the count to 0.
        EXPECT_EQ(live_catalogs(), directory_count * domain_count * loadable_count)
            << "one catalog per file once every request has ended";
        clear_registry(registry);
        EXPECT_EQ(live_catalogs(), 0);
    }
}

// Two versions of one catalog, each message's translation naming its
// version, so a request that saw both, or a table of neither, shows.
const int version_messages = 200;

// Version 0 holds messages 0 to 198 and version 1 holds 0 to 199. A translation reads like "v1
// message 7".
mo_bytes catalog_version(int version) {
    std::vector<mo_message> messages;
    for (int i = 0; i < version_messages; ++i) {
        // Version 1 holds one message more: another size, another table.
        if (version == 0 && i == version_messages - 1) continue;
        std::string id = "message " + std::to_string(i);
        messages.push_back({id, "v" + std::to_string(version) + " " + id});
    }
    return write_mo(sorted_messages(messages));
}

TEST(RegistryStress, CatalogsReplacedWhileRequestsTranslateAreFreedWhenReleased) {
    temp_dir dir;
    const mo_bytes versions[] = {catalog_version(0), catalog_version(1)};
    const std::string path = dir.write_catalog("de", "ui", versions[0]);
    // Written beside the catalog, so the rename stays within one directory and readers never open
    // a half-written file under the real name.
    const std::string next = path + ".next";
    catalog_registry registry;
    standard_registry_mutex mutex;
    std::atomic<bool> writing{true};
    std::atomic<int> replacements{0};
    // One element per reader, created up front, so the readers write without a lock and the main
    // thread reads after the join.
    std::vector<std::vector<std::string>> failures(thread_count);
    std::vector<uint64_t> requests(thread_count, 0);
    std::atomic<int> reloads{0};

    std::thread writer([&] {
        // Version 0 is already in place, so round 1 starts with version 1 and each round changes
        // the content. Round 200 ends on version 0.
        for (int round = 1; round <= 200; ++round) {
            temp_dir::write_file(next, versions[round % 2]);
            // Windows refuses to replace a file some reader holds open at
            // that moment (wine always, Windows unless every reader shares
            // deletion): a deployment tries again.
            std::error_code refused;
            for (int attempt = 0; attempt < 1000; ++attempt) {
                std::filesystem::rename(next, path, refused);
                if (!refused) break;
                std::this_thread::yield();
            }
            ASSERT_FALSE(refused) << refused.message();
            {
                std::lock_guard<registry_mutex> lock(mutex);
                // Comes after the rename: a mark set earlier could be used up by a request that
                // still examined the old file.
                mark_every_catalog(registry);
            }
            replacements.fetch_add(1);
            std::this_thread::yield();
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < thread_count; ++t) {
        readers.emplace_back([&, t] {
            auto fail = [&](const std::string& what) {
                if (failures[t].size() < 10) failures[t].push_back(what);
            };
            // The second condition gives a reader that starts after the last replacement one
            // request all the same.
            while (writing || requests[t] == 0) {
                log_messages messages;
                locale_selection selection = select_in_registry(
                    registry, mutex, dir.path().c_str(), "ui", "de", load_settings{}, messages);
                ++requests[t];
                for (const log_message& m : messages) {
                    if (m.text == "Reloaded gettext file for: de") reloads.fetch_add(1);
                }
                // A reload must keep the language's index: "de" stays 1 through all replacements.
                if (selection.lang_slot != 1) {
                    fail("index " + std::to_string(selection.lang_slot));
                    continue;
                }
                lookup_tables tables = tables_of(*selection.selected);
                std::string version;
                // Looks up 0, 7, ... 196, all of which both versions hold. Message 199, missing
                // from version 0, is not among them, so a failed lookup is a real failure.
                for (int i = 0; i < version_messages; i += 7) {
                    std::string id = "message " + std::to_string(i);
                    int32_t found = find_exact(tables, id.data(), static_cast<uint32_t>(id.size()));
                    if (found < 0) {
                        fail("missing " + id);
                        continue;
                    }
                    std::string got(whole_translation(tables, found));
                    std::string seen = got.substr(0, 2);
                    if (version.empty()) version = seen;
                    // The first translation found sets the request's version, "v0" or "v1". Later
                    // ones must carry the same version, and the rest of the text must belong to
                    // the msgid asked for.
                    if (seen != version || got != seen + " " + id) fail("mixed: " + got);
                }
                // Released after the last lookup, since the tables belong to the catalog, which
                // may already have been replaced and live on this reference alone.
                release_catalog(selection.selected);
            }
        });
    }
    writer.join();
    for (std::thread& t : readers) t.join();
    for (int t = 0; t < thread_count; ++t) {
        for (const std::string& failure : failures[t])
            ADD_FAILURE() << "thread " << t << ": " << failure;
        EXPECT_GT(requests[t], 0u);
    }
    EXPECT_EQ(replacements.load(), 200);
    // No exact count is possible: several replacements can fall between two selections and are
    // then covered by one reload.
    EXPECT_GT(reloads.load(), 0) << "requests saw replaced files";
    // The one left is the registry's current catalog.
    EXPECT_EQ(live_catalogs(), 1) << "every replaced catalog freed";
    clear_registry(registry);
    EXPECT_EQ(live_catalogs(), 0);
}

}  // namespace
