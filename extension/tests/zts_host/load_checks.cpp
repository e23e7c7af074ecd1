/*
 * Judges a finished run from the tally of the engine's log lines, merged over all threads.
 * check_loads builds one key per root and domain, joined by a newline as in the tally, prints a
 * table of the loads, and then compares slot numbers, language indices, load counts, reloads and
 * failed attempts with what the grid predicts. Each helper returns its number of faults and
 * carries on after one, so a single run shows every mismatch. The sum goes back to the caller, and
 * 0 means the log agrees with the grid.
 */
#include "load_checks.h"

#include <cstdio>
#include <set>

namespace {

// Returns 1 so that callers can add the result to their count. The format may use one or two %s;
// printf ignores an argument the format does not use.
int fault(const char* format, const std::string& a, const std::string& b = std::string()) {
    std::printf("FAULT: ");
    std::printf(format, a.c_str(), b.c_str());
    std::printf("\n");
    return 1;
}

// Puts a key on one output line: root "/a" and domain "shop" print as "/a | shop".
std::string printable_key(const std::string& key) {
    std::string text = key;
    const size_t newline = text.find('\n');
    if (newline != std::string::npos) {
        text.replace(newline, 1, " | ");
    }
    return text;
}

// Checks both directions: each expected key has exactly one slot number, and no key outside the
// expected ones was logged. A key that no request ever selected is a fault too, so the requests
// must cover every root and domain.
int check_slots(const load_tally& tally, const std::vector<std::string>& keys,
                const std::string& preload_key) {
    int faults = 0;
    std::set<long> numbers;
    for (const std::string& key : keys) {
        const auto found = tally.slot_numbers.find(key);
        if (found == tally.slot_numbers.end() || found->second.size() != 1) {
            faults += fault("slot %s: not exactly one slot number", printable_key(key));
            continue;
        }
        const long number = *found->second.begin();
        // insert reports false when an earlier key already took the number.
        if (!numbers.insert(number).second) {
            faults += fault("slot %s: number shared with another key", printable_key(key));
        }
        // True when just one side holds: the preload key with slot 3 is a fault, and so is another
        // key with slot 0.
        if ((key == preload_key) != (number == 0)) {
            faults += fault("slot %s: slot 0 belongs to the preload alone", printable_key(key));
        }
    }
    for (const auto& [key, seen] : tally.slot_numbers) {
        bool known = false;
        for (const std::string& expected : keys) {
            known = known || key == expected;
        }
        if (!known) {
            faults += fault("unexpected slot key %s", printable_key(key));
        }
    }
    return faults;
}

// Within one slot, every name with a catalog must keep a single index from 1 on that no other name
// has. This holds for aliases as well: they share a catalog but not an index.
int check_indices(const load_tally& tally, const run_grid& grid, const std::string& key,
                  const std::string& preload_key) {
    int faults = 0;
    std::set<long> used;
    for (const std::string& language : catalog_names(grid)) {
        const auto found = tally.indices.find({key, language});
        if (found == tally.indices.end() || found->second.size() != 1 ||
            *found->second.begin() < 1) {
            faults += fault("%s in %s: not exactly one language index from 1 on", language,
                            printable_key(key));
            continue;
        }
        const long index = *found->second.begin();
        if (!used.insert(index).second) {
            faults +=
                fault("%s in %s: index shared with another name", language, printable_key(key));
        }
        // Preloaded languages take their indices in list order: with "de,fr" preloaded, de must
        // have 1 and fr 2. Only the preload's own slot is held to this.
        if (key == preload_key) {
            for (size_t p = 0; p < grid.preloaded.size(); ++p) {
                if (grid.preloaded[p] == language && index != static_cast<long>(p) + 1) {
                    faults +=
                        fault("%s in %s: preloaded language moved", language, printable_key(key));
                }
            }
        }
    }
    // Index 0 stands for no translation. These two need not have been selected in every slot, so a
    // missing entry is no fault, but any other index is.
    for (const std::string& untranslated : {std::string("en"), grid.missing}) {
        const auto found = tally.indices.find({key, untranslated});
        if (found != tally.indices.end() &&
            (found->second.size() != 1 || *found->second.begin() != 0)) {
            faults += fault("%s in %s: selected with an index other than 0", untranslated,
                            printable_key(key));
        }
    }
    return faults;
}

void print_load_table(const load_tally& tally, const run_grid& grid,
                      const std::vector<std::string>& keys) {
    const std::vector<std::string> names = catalog_names(grid);
    std::printf("names loaded per slot (linked names share the file's catalog):\n  %-6s", "slot");
    for (const std::string& language : names) {
        std::printf(" %4s", language.c_str());
    }
    std::printf(" %4s  key\n", grid.missing.c_str());
    for (const std::string& key : keys) {
        const auto number = tally.slot_numbers.find(key);
        // -1 marks a key without a slot number; check_slots reports it as a fault.
        const long slot = number != tally.slot_numbers.end() && !number->second.empty()
                              ? *number->second.begin()
                              : -1;
        std::printf("  %-6ld", slot);
        for (const std::string& language : names) {
            const auto count = tally.loads.find({key, language});
            std::printf(" %4ld", count != tally.loads.end() ? count->second : 0L);
        }
        const auto failed = tally.failed.find({key, grid.missing});
        // Three failed attempts print as "-3", none as "0". The temporary string lives until the
        // printf call ends, so its c_str() stays valid.
        std::printf(
            " %4s  %s\n",
            failed != tally.failed.end() ? ("-" + std::to_string(failed->second)).c_str() : "0",
            printable_key(key).c_str());
    }
    std::printf("  (the last column counts failed attempts at the missing language)\n");
}

}  // namespace

int check_loads(const load_tally& tally, const run_grid& grid) {
    std::vector<std::string> keys;
    for (const std::string& root : grid.roots) {
        for (const std::string& domain : grid.domains) {
            keys.push_back(root + "\n" + domain);
        }
    }
    const std::string preload_key = grid.roots[0] + "\n" + grid.preload_domain;
    print_load_table(tally, grid, keys);

    const std::vector<std::string> names = catalog_names(grid);
    int faults = check_slots(tally, keys, preload_key);
    for (const std::string& key : keys) {
        for (const std::string& language : names) {
            const auto count = tally.loads.find({key, language});
            // Exactly one load per name, even when files are replaced: reloads are judged
            // separately below.
            if (count == tally.loads.end() || count->second != 1) {
                faults +=
                    fault("%s in %s: name not loaded exactly once", language, printable_key(key));
            }
        }
        faults += check_indices(tally, grid, key, preload_key);
    }
    long loads = 0;
    for (const auto& entry : tally.loads) {
        loads += entry.second;
    }
    // The loop above looks only at expected pairs; the total also catches loads under any other
    // key or name. With 4 keys and 3 names it must be 12.
    if (loads != static_cast<long>(keys.size() * names.size())) {
        faults += fault("%s names loaded in all, more than one load per slot and name",
                        std::to_string(loads));
    }
    const long reloads = tally.reloads;
    std::printf("reloads logged (a name moved to its changed file's new catalog): %ld\n", reloads);
    // Reloads must occur exactly when there are files to replace: without any, a reload means an
    // unchanged file was read again; with some, zero reloads means the new versions never reached
    // the requests.
    if (grid.replaced.empty() && reloads != 0) {
        faults += fault("%s files read again though none changed", std::to_string(reloads));
    }
    if (!grid.replaced.empty() && reloads == 0) {
        faults += fault("files replaced, but none was read again%s", "");
    }
    long missing_attempts = 0;
    for (const auto& [where, count] : tally.failed) {
        // Only the language without a catalog may fail to load.
        if (where.second != grid.missing) {
            faults += fault("%s in %s: failed to load", where.second, printable_key(where.first));
        }
        missing_attempts += count;
    }
    if (missing_attempts == 0) {
        faults += fault("the missing language %s was never attempted", grid.missing);
    }
    return faults;
}
