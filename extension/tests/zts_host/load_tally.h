#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Reads the module's level-3 traces out of the engine's log and counts,
// per registry slot key (canonical directory, line feed, domain) and
// language, how often a catalog file was read. A selection logs
// "Attempting to load: language ..." (and a failure report when the file
// is missing) and then "Locale set to: <locale> (<index>) in (<slot>)
// <key>", which names the slot; the preload at module start logs only the
// attempts. A selection that found the file changed and read it again logs
// "Reloaded gettext file for: <locale>" before it names the slot. One tally
// per thread: a thread's lines arrive in order.

using slot_language = std::pair<std::string, std::string>;  // slot key, language

struct load_attempt {
    std::string language;
    long index;
    bool failed;
};

struct load_tally {
    std::vector<load_attempt> pending;                // attempts not yet tied to a slot
    std::vector<std::string> pending_reloads;         // reloads not yet tied to a slot
    std::map<slot_language, long> loads;              // names loaded
    std::map<slot_language, long> failed;             // attempts at a missing file
    std::map<slot_language, std::set<long>> indices;  // language indices reported
    std::map<std::string, std::set<long>> slot_numbers;
    long selections = 0;
    // A count only: entries that first appear late would grow the host's
    // own heap while it measures the module's.
    long reloads = 0;
    long unexpected = 0;                          // log lines no request should cause
    std::vector<std::string> unexpected_samples;  // the first few of them
};

void tally_log_line(load_tally& tally, const std::string& line);

// Ties the module start's attempts to the preloaded slot's key.
void tally_end_startup(load_tally& tally, const std::string& preload_key);

void tally_merge(load_tally& into, const load_tally& from);
