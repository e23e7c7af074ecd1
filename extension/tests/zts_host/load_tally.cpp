/*
 * Turns one thread's log lines into load counts by holding attempts and reloads back until a later
 * line names their slot. tally_log_line sorts a line by the marker it holds: attempt, failure and
 * reload lines touch only the pending lists, and a selection line moves those into the counts
 * through settle_attempts. No selection follows the module start, so tally_end_startup has to run
 * before the first request's lines and files the attempts under the caller's key. tally_merge
 * joins finished tallies. Nothing here locks, so two threads must not share a tally.
 */
#include "load_tally.h"

#include <cstdlib>

namespace {

// The limit holds per tally and again after a merge: 25 unexpected lines give a count of 25 and 20
// kept texts.
constexpr size_t sample_limit = 20;

// Counted always, kept only as a sample: a run that goes wrong on every
// request must not grow the host's own memory without bound.
void note_unexpected(load_tally& tally, const std::string& text) {
    ++tally.unexpected;
    if (tally.unexpected_samples.size() < sample_limit) {
        tally.unexpected_samples.push_back(text);
    }
}

const std::string preload_list_marker = "Attempting to load: languages ";
const std::string attempt_marker = "Attempting to load: language ";
const std::string not_found_marker = "Failed to open gettext file for: ";
const std::string selected_marker = "Locale set to: ";
const std::string reloaded_marker = "Reloaded gettext file for: ";
// A d-form's first use selects its domain at level 3: the lookup's own
// traces come with the selection's.
const std::string lookup_markers[] = {"key is ", "Using locale ", "Failed to find ",
                                      "Invalid directoryDomain"};

// The text after `marker`, or false when the line does not hold it.
bool text_after(const std::string& line, const std::string& marker, std::string& rest) {
    // The marker may stand anywhere in the line, so text the log puts before it does no harm.
    // `rest` keeps its old value when the marker is absent.
    const size_t at = line.find(marker);
    if (at == std::string::npos) {
        return false;
    }
    rest = line.substr(at + marker.size());
    return true;
}

// Without a blank, find gives npos and substr then returns the whole text.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

// Reads a decimal number at `at` and moves past it; false when none.
bool read_number(const std::string& text, size_t& at, long& number) {
    const char* start = text.c_str() + at;
    char* end = nullptr;
    // strtol leaves `end` at `start` when it finds no digits, which tells a missing number from a
    // real 0.
    number = std::strtol(start, &end, 10);
    if (end == start) {
        return false;
    }
    at += static_cast<size_t>(end - start);
    return true;
}

bool read_literal(const std::string& text, size_t& at, const char* literal) {
    const std::string expected(literal);
    if (text.compare(at, expected.size(), expected) != 0) {
        return false;
    }
    at += expected.size();
    return true;
}

// "<locale> (<index>) in (<slot>) <key> in <file> on line <n>"
bool parse_selection(const std::string& rest, std::string& locale, long& index, long& slot,
                     std::string& key) {
    size_t at = rest.find(" (");
    if (at == std::string::npos) {
        return false;
    }
    locale = rest.substr(0, at);
    at += 2;
    if (!read_number(rest, at, index) || !read_literal(rest, at, ") in (") ||
        !read_number(rest, at, slot) || !read_literal(rest, at, ") ")) {
        return false;
    }
    // Searched from the back, because the directory inside the key may itself hold " in ". A match
    // before `at` would belong to the part already read, and the length below would wrap around.
    const size_t place = rest.rfind(" in ");
    if (place == std::string::npos || place < at) {
        return false;
    }
    key = rest.substr(at, place - at);
    return true;
}

// A locale given as a list (qzgettext.localeFallback) settles the attempts
// of each name in it.
bool names_language(const std::string& locale, const std::string& language) {
    // Compares whole names only: "de:fr" is tried as characters 0 to 1 and 3 to 4, so "d" matches
    // neither. After the last name `start` becomes size + 1, which ends the loop.
    size_t start = 0;
    while (start <= locale.size()) {
        size_t end = locale.find(':', start);
        if (end == std::string::npos) end = locale.size();
        if (locale.compare(start, end - start, language) == 0) return true;
        start = end + 1;
    }
    return false;
}

void settle_attempts(load_tally& tally, const std::string& key, const std::string& locale,
                     const std::string& line) {
    // An attempt that the selected locale does not name is noted, not counted, yet the clear below
    // still drops it, so that it cannot be charged to the next selection's slot.
    for (const load_attempt& attempt : tally.pending) {
        if (!names_language(locale, attempt.language)) {
            note_unexpected(tally, "attempt for " + attempt.language + " settled by: " + line);
            continue;
        }
        ++(attempt.failed ? tally.failed : tally.loads)[{key, attempt.language}];
    }
    tally.pending.clear();
    for (const std::string& language : tally.pending_reloads) {
        if (!names_language(locale, language)) {
            note_unexpected(tally, "reload of " + language + " settled by: " + line);
            continue;
        }
        ++tally.reloads;
    }
    tally.pending_reloads.clear();
}

}  // namespace

void tally_log_line(load_tally& tally, const std::string& line) {
    std::string rest;
    if (text_after(line, preload_list_marker, rest)) {
        return;
    }
    if (text_after(line, attempt_marker, rest)) {
        const std::string language = first_word(rest);
        size_t at = language.size() + 1;
        long index = -1;
        if (!read_number(rest, at, index)) {
            note_unexpected(tally, line);
        }
        // Entered as loaded; a failure line that follows flips the flag before the selection
        // settles the attempt.
        tally.pending.push_back(load_attempt{language, index, false});
        return;
    }
    if (text_after(line, not_found_marker, rest)) {
        // A failure report belongs to the newest attempt. If the language differs or nothing is
        // pending, no attempt is marked as failed.
        if (tally.pending.empty() || tally.pending.back().language != first_word(rest)) {
            note_unexpected(tally, line);
            return;
        }
        tally.pending.back().failed = true;
        return;
    }
    if (text_after(line, reloaded_marker, rest)) {
        tally.pending_reloads.push_back(first_word(rest));
        return;
    }
    // These lines leave the pending lists alone, so they may come between an attempt and its
    // selection.
    for (const std::string& marker : lookup_markers) {
        if (text_after(line, marker, rest)) return;
    }
    if (text_after(line, selected_marker, rest)) {
        std::string locale;
        std::string key;
        long index = 0;
        long slot = 0;
        // A selection that cannot be read settles nothing: the pending entries wait for the next
        // one, or are reported by tally_merge.
        if (!parse_selection(rest, locale, index, slot, key)) {
            note_unexpected(tally, line);
            return;
        }
        ++tally.selections;
        settle_attempts(tally, key, locale, line);
        // Both are sets, so a repeated number adds nothing, while a second, different number for
        // the same key stays visible.
        tally.indices[{key, locale}].insert(index);
        tally.slot_numbers[key].insert(slot);
        return;
    }
    note_unexpected(tally, line);
}

void tally_end_startup(load_tally& tally, const std::string& preload_key) {
    for (const load_attempt& attempt : tally.pending) {
        // With no selection line to report the index, it is taken from the attempt itself.
        const slot_language where{preload_key, attempt.language};
        if (attempt.failed) {
            ++tally.failed[where];
        } else {
            ++tally.loads[where];
            tally.indices[where].insert(attempt.index);
        }
    }
    // Slot 0 is recorded only if the module start tried at least one language; failed attempts
    // count too.
    if (!tally.pending.empty()) {
        tally.slot_numbers[preload_key].insert(0);
    }
    tally.pending.clear();
}

void tally_merge(load_tally& into, const load_tally& from) {
    for (const auto& [where, count] : from.loads) {
        into.loads[where] += count;
    }
    for (const auto& [where, count] : from.failed) {
        into.failed[where] += count;
    }
    into.reloads += from.reloads;
    for (const auto& [where, seen] : from.indices) {
        into.indices[where].insert(seen.begin(), seen.end());
    }
    for (const auto& [key, seen] : from.slot_numbers) {
        into.slot_numbers[key].insert(seen.begin(), seen.end());
    }
    into.selections += from.selections;
    // Entries still pending in a finished tally were never tied to a slot, so each becomes an
    // unexpected entry of `into`.
    for (const load_attempt& attempt : from.pending) {
        note_unexpected(into, "attempt never settled: " + attempt.language);
    }
    for (const std::string& language : from.pending_reloads) {
        note_unexpected(into, "reload never settled: " + language);
    }
    // The count is added in full while the samples stop at the limit.
    into.unexpected += from.unexpected;
    for (const std::string& sample : from.unexpected_samples) {
        if (into.unexpected_samples.size() < sample_limit) {
            into.unexpected_samples.push_back(sample);
        }
    }
}
