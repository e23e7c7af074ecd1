/*
 * Turns the command line and the grid file into the plain structs the host runs from, and refuses
 * bad input before any engine starts. parse_host_options tries each argument against the named
 * options, then against a table of whole-number options, and checks at the end the rules that span
 * several options. read_run_grid fills a run_grid from name=value lines and fails when a required
 * entry is empty. Both print the reason and return -1 on failure; the struct may then be partly
 * filled, and main exits without using it.
 */
#include "host_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Matches name=value only when '=' comes right after the name, so "--warmup" does not claim
// "--warmup-rounds=2": the character at that position is '-'. The equal prefix proves the argument
// is at least that long, which makes the index valid. On success value points into argument and
// may be an empty string; otherwise it is left alone.
bool option_value(const char* argument, const char* name, const char*& value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=') {
        return false;
    }
    value = argument + length + 1;
    return true;
}

// The whole text must be a decimal number: "12x" stops at 'x' and an empty text consumes nothing,
// so both fail. number is written even on failure, so callers store it only after a true result.
bool read_count(const char* text, long minimum, long& number) {
    char* end = nullptr;
    number = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && number >= minimum;
}

// Empty items are dropped: "de,,fr" gives de and fr, and an empty text gives an empty list.
std::vector<std::string> split_list(const std::string& text, char separator = ',') {
    std::vector<std::string> items;
    size_t start = 0;
    // start may equal the size, after a trailing separator or for an empty text; that last pass
    // finds no item and moves start past the end, which stops the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            items.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return items;
}

// Ties an option name to the int field it sets and the smallest value it accepts. The growth
// limits are long fields, so they cannot go in this table and are read in parse_host_options.
struct count_option {
    const char* name;
    long minimum;
    int host_options::*field;
};

const count_option count_options[] = {
    {"--threads", 1, &host_options::threads},
    {"--requests", 1, &host_options::requests},
    {"--warmup", 1, &host_options::warmup},
    {"--seconds", 0, &host_options::seconds},
    {"--churn-threads", 0, &host_options::churn_threads},
    {"--churn-requests", 1, &host_options::churn_requests},
    {"--warmup-rounds", 0, &host_options::warmup_rounds},
    {"--replace-rounds", 0, &host_options::replace_rounds},
    {"--replace-pause-ms", 0, &host_options::replace_pause_ms},
    {"--engine-runs", 1, &host_options::engine_runs},
};

// Whether `argument` is one of the count options, valid; false otherwise.
bool read_count_option(const char* argument, host_options& options) {
    for (const count_option& option : count_options) {
        const char* value = nullptr;
        long number = 0;
        if (option_value(argument, option.name, value)) {
            if (!read_count(value, option.minimum, number)) {
                // A known name with a bad number, such as --threads=0, ends the search here and is
                // reported just like an unknown name.
                return false;
            }
            options.*option.field = static_cast<int>(number);
            return true;
        }
    }
    return false;
}

}  // namespace

int parse_host_options(int argc, char** argv, host_options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = nullptr;
        long number = 0;
        bool understood = true;
        if (option_value(argument, "--module", value)) {
            options.module = value;
        } else if (option_value(argument, "--work", value)) {
            options.work = value;
        } else if (option_value(argument, "--resident-growth-kib", value) &&
                   read_count(value, 0, number)) {
            options.resident_growth_kib = number;
        } else if (option_value(argument, "--heap-growth-bytes", value) &&
                   read_count(value, 0, number)) {
            // When a number is malformed, or an --ini value has no '=' of its own, the branch does
            // not match and the argument falls through to the count table, which does not know the
            // name and so rejects it.
            options.heap_growth_bytes = number;
        } else if (option_value(argument, "--ini", value) && std::strchr(value, '=') != nullptr) {
            options.ini_lines.push_back(value);
        } else if (std::strcmp(argument, "--leak-canary") == 0) {
            options.leak_canary = true;
        } else if (std::strcmp(argument, "--keep-module-loaded") == 0) {
            options.keep_module_loaded = true;
        } else {
            understood = read_count_option(argument, options);
        }
        if (!understood) {
            std::printf("unknown or invalid argument: %s\n", argument);
            return -1;
        }
    }
    if (options.module.empty() || options.work.empty()) {
        std::printf("--module and --work are required\n");
        return -1;
    }
    // The measured phase continues at request number warmup and stops before requests, so with
    // both at 200 it would run nothing. With --seconds the clock ends that phase and the
    // comparison does not matter.
    if (options.seconds == 0 && options.warmup >= options.requests) {
        std::printf("--warmup must be below --requests\n");
        return -1;
    }
    if (options.warmup_rounds % 2 != 0 || options.replace_rounds % 2 != 0) {
        // Even: every file holds its first version again when memory is measured.
        std::printf("--warmup-rounds and --replace-rounds must be even\n");
        return -1;
    }
    return 0;
}

int read_run_grid(const std::string& path, run_grid& grid) {
    std::ifstream file(path);
    if (!file) {
        std::printf("cannot read %s\n", path.c_str());
        return -1;
    }
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        // Split at the first '=', so a value may contain more of them.
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // Root and replace lines add up over the file, in file order; for the other names a later
        // line overrides an earlier one.
        if (name == "root") {
            grid.roots.push_back(value);
        } else if (name == "languages") {
            grid.languages = split_list(value);
        } else if (name == "aliases") {
            grid.aliases = split_list(value);
        } else if (name == "replace") {
            // Tabs separate the paths, so a comma in a path does not split it. The first path is
            // the target and the rest are its versions, hence at least two.
            const std::vector<std::string> paths = split_list(value, '\t');
            if (paths.size() >= 2) {
                grid.replaced.push_back(replaced_file{
                    paths[0], std::vector<std::string>(paths.begin() + 1, paths.end())});
            }
        } else if (name == "domains") {
            grid.domains = split_list(value);
        } else if (name == "missing") {
            grid.missing = value;
        } else if (name == "preloaded") {
            grid.preloaded = split_list(value);
        } else if (name == "preload_domain") {
            grid.preload_domain = value;
        }
    }
    // Later code takes roots[0] without checking, so an empty list must stop here. Aliases and
    // files to replace are optional.
    if (grid.roots.empty() || grid.languages.empty() || grid.domains.empty() ||
        grid.missing.empty() || grid.preloaded.empty() || grid.preload_domain.empty()) {
        std::printf("%s is incomplete\n", path.c_str());
        return -1;
    }
    return 0;
}

std::vector<std::string> catalog_names(const run_grid& grid) {
    std::vector<std::string> names = grid.languages;
    names.insert(names.end(), grid.aliases.begin(), grid.aliases.end());
    return names;
}
