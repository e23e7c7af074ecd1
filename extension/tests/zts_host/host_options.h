#pragma once

#include <string>
#include <vector>

// Command line of the threaded host:
//   --module=<qzgettext.so> --work=<folder made by setup.php>
//   [--threads=8] [--requests=1000] [--warmup=200]
//   [--churn-threads=8] [--churn-requests=4]
//   [--resident-growth-kib=N] [--heap-growth-bytes=N] [--leak-canary]
// Each of `threads` threads runs `requests` requests; memory is measured
// after the first `warmup` of them and again at the end. Then `churn`
// threads start late, run a few requests each and end.
struct host_options {
    std::string module;
    std::string work;
    int threads = 8;
    int requests = 1000;
    int warmup = 200;
    int churn_threads = 8;
    int churn_requests = 4;
    long resident_growth_kib = 1024;
    long heap_growth_bytes = 65536;
    bool leak_canary = false;
};

// 0 when every argument was understood; otherwise prints why.
int parse_host_options(int argc, char** argv, host_options& options);

// What setup.php wrote into <work>/grid.txt: the catalog roots (canonical,
// the first one preloaded), languages, domains, the language without any
// catalog, and the preload list and domain.
struct run_grid {
    std::vector<std::string> roots;
    std::vector<std::string> languages;
    std::vector<std::string> domains;
    std::string missing;
    std::vector<std::string> preloaded;
    std::string preload_domain;
};

// 0 when the file was read and names everything.
int read_run_grid(const std::string& path, run_grid& grid);
