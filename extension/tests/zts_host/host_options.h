#pragma once

#include <string>
#include <vector>

// Command line of the threaded host:
//   --module=<qzgettext.so> --work=<folder made by setup.php>
//   [--threads=8] [--requests=1000] [--warmup=200] [--seconds=0]
//   [--churn-threads=8] [--churn-requests=4]
//   [--warmup-rounds=0] [--replace-rounds=0] [--replace-pause-ms=20]
//   [--engine-runs=1] [--keep-module-loaded]
//   [--resident-growth-kib=N] [--heap-growth-bytes=N] [--leak-canary]
//   [--ini=<name>=<value>]...
// Each of `threads` threads runs `warmup` requests, then memory is measured,
// then requests up to `requests` in all (or for `seconds` when that is not
// 0), and memory is measured again. Then `churn` threads start late, run a
// few requests each and end. With catalog files to replace (grid.txt), the
// phases last as long as the replacements instead: `warmup-rounds` rounds
// before the first measurement, `replace-rounds` before the second, each
// round replacing every file with its next version. The whole run, engine
// start to engine stop, is repeated `engine-runs` times in one process;
// with `keep-module-loaded` the engine does not unload the module at its
// stop, as when the module is compiled into the server: the module's own
// stop must then leave nothing behind for the next start to find.
struct host_options {
    std::string module;
    std::string work;
    int threads = 8;
    int requests = 1000;
    int warmup = 200;
    int seconds = 0;
    int churn_threads = 8;
    int churn_requests = 4;
    int warmup_rounds = 0;
    int replace_rounds = 0;
    int replace_pause_ms = 20;
    int engine_runs = 1;
    long resident_growth_kib = 1024;
    long heap_growth_bytes = 65536;
    bool leak_canary = false;
    bool keep_module_loaded = false;
    std::vector<std::string> ini_lines;
};

// Whether the run replaces catalog files while requests translate.
inline bool replaces_catalogs(const host_options& options) {
    return options.warmup_rounds + options.replace_rounds > 0;
}

// 0 when every argument was understood; otherwise prints why.
int parse_host_options(int argc, char** argv, host_options& options);

// A catalog file the host replaces during the run, and the files of its
// versions, the first of which is in place at the start.
struct replaced_file {
    std::string target;
    std::vector<std::string> versions;
};

// What setup.php wrote into <work>/grid.txt: the catalog roots (canonical,
// the first one preloaded), languages, other names linked to them,
// domains, the language without any catalog, the preload list and domain,
// and the files to replace.
struct run_grid {
    std::vector<std::string> roots;
    std::vector<std::string> languages;
    std::vector<std::string> aliases;
    std::vector<std::string> domains;
    std::string missing;
    std::vector<std::string> preloaded;
    std::string preload_domain;
    std::vector<replaced_file> replaced;
};

// Every name a request may select with a catalog behind it: the languages
// and their aliases.
std::vector<std::string> catalog_names(const run_grid& grid);

// 0 when the file was read and names everything.
int read_run_grid(const std::string& path, run_grid& grid);
