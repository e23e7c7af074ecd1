// Threaded host for the qzgettext module: embeds the thread-safe engine,
// loads the module through the ini (so module start preloads a catalog
// root), and runs the request script on many threads at once, while
// another thread may replace catalog files. Fails when any request gets a
// wrong result or does not finish, when a name is loaded more or less than
// once per slot, when names that reach one file do not share its catalog,
// when the engine reports leaked request memory, or when memory or open
// descriptors grow with the number of requests, of replaced catalogs or of
// engine restarts.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "catalog_replacer.h"
#include "host_options.h"
#include "load_checks.h"
#include "process_usage.h"
#include "request_outcome.h"
#include "stderr_capture.h"
#include "thread_gate.h"
#include "threaded_sapi.h"

namespace {

constexpr size_t sample_limit = 20;

// QZ_THREAD of the requests the host makes itself: settle.php on the main
// thread, mark.php on the replacing thread.
constexpr int settling_thread = 1000;
constexpr int replacing_thread = 1001;

// QZ_PHASE: before the first measurement, between the two, late threads.
constexpr int warmup_phase = 1;
constexpr int measured_phase = 2;
constexpr int late_phase = 3;

struct thread_result {
    engine_sink sink;
    long requests = 0;
    long failed_requests = 0;
    long checks = 0;
    long wrong = 0;
    std::vector<std::string> samples;  // first wrong results and failures
};

struct run_plan {
    const host_options* options;
    std::string request_script;
    std::string settle_script;
    std::string mark_script;
    thread_gate* opening_gate;  // passed by the steady threads' first requests
    // Set when a phase is over, by the replacing thread after its rounds or
    // by the clock; phases of a fixed number of requests never set them.
    std::atomic<bool> warmup_over{false};
    std::atomic<bool> measured_over{false};
};

void keep_sample(thread_result& result, const std::string& text) {
    if (result.samples.size() < sample_limit) {
        result.samples.push_back(text);
    }
}

void run_one(const run_plan& plan, const std::string& script, int thread, int request, int phase,
             thread_result& result) {
    result.sink.output.clear();
    const int status =
        engine_run_request(script.c_str(), thread, request, phase, plan.options->leak_canary);
    const request_outcome outcome = read_request_output(result.sink.output);
    ++result.requests;
    result.checks += outcome.checks;
    result.wrong += outcome.wrong;
    const std::string where = "thread " + std::to_string(thread) + " request " +
                              std::to_string(request) + " (" + script + ")";
    for (const std::string& line : outcome.wrong_lines) {
        keep_sample(result, where + ": " + line);
    }
    if (status != 0 || !outcome.complete) {
        ++result.failed_requests;
        keep_sample(result, where + " did not finish; output: " + result.sink.output);
    }
}

// Requests from `first` until `last` or until `over` is set; the number of
// the next request.
int run_requests(const run_plan& plan, int thread, int first, int last, int phase,
                 const std::atomic<bool>& over, thread_result& result) {
    int request = first;
    for (; request < last && !over.load(); ++request) {
        run_one(plan, plan.request_script, thread, request, phase, result);
    }
    return request;
}

// Memory is measured while the request threads wait between requests. A
// request's catalogs stay held until its thread starts another request, so
// each thread starts one that does nothing first: what is measured is then
// what the registry and the requests under way hold.
void let_go_of_previous_request(thread_result& result) {
    if (engine_run_empty_request() != 0) {
        ++result.failed_requests;
        keep_sample(result, "an empty request did not start");
    }
}

// A long-lived request thread. The gate lines every thread up before its
// first request and holds them still while the host measures memory; in
// the first request, the opening gate lets the script make each of its
// first selections on all threads at the same moment.
void steady_thread(run_plan& plan, int thread, thread_gate& gate, thread_result& result) {
    const host_options& options = *plan.options;
    const bool replacing = replaces_catalogs(options);
    engine_thread_attach();
    engine_set_sink(&result.sink);
    engine_set_gate(plan.opening_gate);
    gate_pass(gate);
    run_one(plan, plan.request_script, thread, 0, warmup_phase, result);
    engine_set_gate(nullptr);
    gate_leave(*plan.opening_gate);
    int next = run_requests(plan, thread, 1, replacing ? INT_MAX : options.warmup, warmup_phase,
                            plan.warmup_over, result);
    let_go_of_previous_request(result);
    gate_pass(gate);  // warmed up: measured now
    gate_pass(gate);
    const bool open_ended = replacing || options.seconds > 0;
    run_requests(plan, thread, next, open_ended ? INT_MAX : options.requests, measured_phase,
                 plan.measured_over, result);
    let_go_of_previous_request(result);
    gate_pass(gate);  // done: measured again
    gate_pass(gate);
    engine_set_sink(nullptr);
    engine_thread_detach();
}

// Replaces every catalog file in rounds, and after every other round has
// every catalog examined at its next selection (mark.php); the other
// changes reach requests through the threads that examine files every
// second (qzgettext.checkModified), or at the next mark.
void replace_rounds(const run_plan& plan, catalog_replacer& replacer, int rounds, int phase,
                    thread_result& result) {
    for (int round = 0; round < rounds; ++round) {
        if (replace_round(replacer) != 0) {
            ++result.failed_requests;
            keep_sample(result, "catalog files could not be replaced");
            return;
        }
        if (replacer.rounds % 2 == 1) {
            run_one(plan, plan.mark_script, replacing_thread, static_cast<int>(replacer.rounds),
                    phase, result);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(plan.options->replace_pause_ms));
    }
}

// Passes the gate with the steady threads; its rounds end their phases.
void replacing_thread_main(run_plan& plan, catalog_replacer& replacer, thread_gate& gate,
                           thread_result& result) {
    engine_thread_attach();
    engine_set_sink(&result.sink);
    gate_pass(gate);
    replace_rounds(plan, replacer, plan.options->warmup_rounds, warmup_phase, result);
    plan.warmup_over = true;
    gate_pass(gate);
    gate_pass(gate);
    replace_rounds(plan, replacer, plan.options->replace_rounds, measured_phase, result);
    plan.measured_over = true;
    gate_pass(gate);
    gate_pass(gate);
    engine_set_sink(nullptr);
    engine_thread_detach();
}

// A thread that starts after everything is loaded, runs a few requests
// and ends, as servers replace their threads.
void late_thread(run_plan& plan, int thread, thread_result& result) {
    engine_thread_attach();
    engine_set_sink(&result.sink);
    const std::atomic<bool> never{false};
    const int first = plan.options->requests;
    run_requests(plan, thread, first, first + plan.options->churn_requests, late_phase, never,
                 result);
    engine_set_sink(nullptr);
    engine_thread_detach();
}

std::string ini_quoted(const std::string& text) { return "\"" + text + "\""; }

std::string engine_settings(const host_options& options, const run_grid& grid) {
    std::string added;
    for (const std::string& line : options.ini_lines) {
        added += line + "\n";
    }
    std::string preloaded;
    for (const std::string& language : grid.preloaded) {
        preloaded += (preloaded.empty() ? "" : ",") + language;
    }
    // Level 3 at module start shows the preload's load attempts; requests
    // raise it around their selections only.
    return "extension=" + ini_quoted(options.module) +
           "\n"
           "qzgettext.preloadDirectory=" +
           ini_quoted(grid.roots[0]) +
           "\n"
           "qzgettext.preloadDomain=" +
           ini_quoted(grid.preload_domain) +
           "\n"
           "qzgettext.preloadLanguages=" +
           ini_quoted(preloaded) +
           "\n"
           "qzgettext.logLevel=3\n"
           "qzgettext.codeset=UTF-8\n"
           // A folder of its own: another server's or test's reloads would
           // reach this one through the user's default folder.
           "qzgettext.cacheDirectory=" +
           ini_quoted(options.work + "/cache") +
           "\n"
           "error_reporting=-1\n"
           "display_errors=0\n"
           "display_startup_errors=0\n"
           "log_errors=1\n"
           "html_errors=0\n"
           "output_buffering=0\n"
           "max_execution_time=0\n"
           "report_memleaks=1\n"
           "variables_order=EGPCS\n" +
           added;
}

void print_usage(const char* when, const process_usage& use) {
    std::printf("process %s: resident %ld KiB, C heap in use %zu bytes, %ld open descriptors\n",
                when, use.resident_kib, use.heap_in_use, use.open_descriptors);
}

int check_growth(const char* over, const host_options& options, const process_usage& before,
                 const process_usage& after) {
    int faults = 0;
    const long resident_growth = after.resident_kib - before.resident_kib;
    const long heap_growth =
        static_cast<long>(after.heap_in_use) - static_cast<long>(before.heap_in_use);
    std::printf(
        "memory growth over %s: resident %+ld KiB (limit %ld), C heap %+ld bytes (limit %ld)\n",
        over, resident_growth, options.resident_growth_kib, heap_growth, options.heap_growth_bytes);
    if (before.resident_kib < 0 || after.resident_kib < 0) {
        std::printf("FAULT: resident size unreadable\n");
        ++faults;
    }
    if (resident_growth > options.resident_growth_kib) {
        std::printf("FAULT: resident memory grows over %s\n", over);
        ++faults;
    }
    if (heap_growth > options.heap_growth_bytes) {
        std::printf("FAULT: C heap grows over %s\n", over);
        ++faults;
    }
    if (before.open_descriptors < 0 || after.open_descriptors != before.open_descriptors) {
        std::printf("FAULT: open descriptors %ld before %s, %ld after\n", before.open_descriptors,
                    over, after.open_descriptors);
        ++faults;
    }
    return faults;
}

struct request_totals {
    long requests = 0;
    long failed = 0;
    long checks = 0;
    long wrong = 0;
};

request_totals add_up(const std::vector<thread_result>& results, size_t first, size_t last) {
    request_totals totals;
    size_t shown = 0;
    for (size_t i = first; i < last; ++i) {
        const thread_result& result = results[i];
        totals.requests += result.requests;
        totals.failed += result.failed_requests;
        totals.checks += result.checks;
        totals.wrong += result.wrong;
        for (const std::string& sample : result.samples) {
            if (shown++ < sample_limit) {
                std::printf("  %s\n", sample.c_str());
            }
        }
    }
    return totals;
}

// results: the steady threads, the late threads, then the host's own
// requests (main thread, replacing thread).
int check_requests(const host_options& options, const std::vector<thread_result>& results,
                   double seconds) {
    const size_t workers = static_cast<size_t>(options.threads + options.churn_threads);
    const request_totals run = add_up(results, 0, workers);
    const request_totals own = add_up(results, workers, results.size());
    const bool counted = options.seconds == 0 && !replaces_catalogs(options);
    const long planned = static_cast<long>(options.threads) * options.requests +
                         static_cast<long>(options.churn_threads) * options.churn_requests;
    std::printf("threads: %d steady + %d late x %d requests\n", options.threads,
                options.churn_threads, options.churn_requests);
    if (counted) {
        std::printf("requests run: %ld of %ld in %.1f s, unfinished: %ld\n", run.requests, planned,
                    seconds, run.failed);
    } else {
        std::printf("requests run: %ld in %.1f s, unfinished: %ld\n", run.requests, seconds,
                    run.failed);
    }
    std::printf("checked results: %ld, wrong results: %ld\n", run.checks, run.wrong);
    std::printf(
        "host's own requests (settle, mark): %ld, checked results: %ld, wrong: %ld, "
        "unfinished: %ld\n",
        own.requests, own.checks, own.wrong, own.failed);
    const bool all_run = counted ? run.requests == planned : run.requests > options.threads;
    if (!all_run || run.failed != 0 || run.wrong != 0 || run.checks == 0 || own.failed != 0 ||
        own.wrong != 0 || own.checks == 0) {
        std::printf("FAULT: requests unfinished or results wrong\n");
        return 1;
    }
    return 0;
}

// One engine run, start to stop, with every check; the number of faults.
int run_engine(const host_options& options, const run_grid& grid, catalog_replacer& replacer) {
    const auto started = std::chrono::steady_clock::now();
    run_plan plan;
    plan.options = &options;
    plan.request_script = options.work + "/request.php";
    plan.settle_script = options.work + "/settle.php";
    plan.mark_script = options.work + "/mark.php";
    thread_gate opening_gate;
    opening_gate.parties = options.threads;
    plan.opening_gate = &opening_gate;
    const bool replacing = replaces_catalogs(options);
    const long replaced_before = replacer.replacements;
    const long rounds_before = replacer.rounds;

    const size_t workers = static_cast<size_t>(options.threads + options.churn_threads);
    std::vector<thread_result> results(workers + 2);
    thread_result& main_result = results[workers];
    thread_result& replacing_result = results[workers + 1];

    engine_set_sink(&main_result.sink);
    if (engine_start(engine_settings(options, grid)) != 0) {
        engine_set_sink(nullptr);
        std::printf("FAULT: engine start failed\n");
        return 1;
    }
    tally_end_startup(main_result.sink.tally, grid.roots[0] + "\n" + grid.preload_domain);

    thread_gate gate;
    gate.parties = options.threads + 1 + (replacing ? 1 : 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < options.threads; ++t) {
        threads.emplace_back(steady_thread, std::ref(plan), t, std::ref(gate),
                             std::ref(results[static_cast<size_t>(t)]));
    }
    if (replacing) {
        threads.emplace_back(replacing_thread_main, std::ref(plan), std::ref(replacer),
                             std::ref(gate), std::ref(replacing_result));
    }
    // After each phase, with no other request running.
    auto settle = [&](int phase) {
        run_one(plan, plan.settle_script, settling_thread, phase, phase, main_result);
    };
    gate_pass(gate);  // every thread starts its first request now
    gate_pass(gate);  // warm-up finished
    settle(warmup_phase);
    const process_usage before = process_usage_now();
    gate_pass(gate);
    if (options.seconds > 0 && !replacing) {
        std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
        plan.measured_over = true;
    }
    gate_pass(gate);  // all requests finished
    settle(measured_phase);
    const process_usage after = process_usage_now();
    gate_pass(gate);
    for (std::thread& thread : threads) {
        thread.join();
    }
    threads.clear();
    for (int t = options.threads; t < options.threads + options.churn_threads; ++t) {
        threads.emplace_back(late_thread, std::ref(plan), t,
                             std::ref(results[static_cast<size_t>(t)]));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    settle(late_phase);

    engine_stop();
    engine_set_sink(nullptr);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int faults = check_requests(options, results, seconds);
    if (replacing) {
        std::printf("catalog files replaced: %ld in %ld rounds of %zu files\n",
                    replacer.replacements - replaced_before, replacer.rounds - rounds_before,
                    replacer.files.size());
    }
    load_tally tally;
    for (const thread_result& result : results) {
        tally_merge(tally, result.sink.tally);
    }
    std::printf("selections logged: %ld\n", tally.selections);
    for (const std::string& line : tally.unexpected_samples) {
        std::printf("  unexpected log line: %s\n", line.c_str());
    }
    if (tally.unexpected != 0) {
        std::printf("FAULT: %ld unexpected log lines\n", tally.unexpected);
        ++faults;
    }
    faults += check_loads(tally, grid);
    print_usage("after warm-up", before);
    print_usage("at the end", after);
    const std::string over =
        replacing ? std::to_string(replacer.replacements - replaced_before) +
                        " catalog replacements and their requests"
                  : std::to_string(options.threads) + " threads' requests after warm-up";
    faults += check_growth(over.c_str(), options, before, after);
    return faults;
}

int check_engine_errors(const std::string& errors) {
    if (errors.empty()) {
        return 0;
    }
    std::printf("engine's standard error (%zu bytes), beginning:\n%s\n", errors.size(),
                errors.substr(0, 1500).c_str());
    const bool leaks =
        errors.find("leak") != std::string::npos || errors.find("Freeing") != std::string::npos;
    std::printf("FAULT: %s\n", leaks ? "request memory leaks reported by the engine"
                                     : "the engine wrote to standard error");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    host_options options;
    if (parse_host_options(argc, argv, options) != 0) {
        return 2;
    }
    run_grid grid;
    if (read_run_grid(options.work + "/grid.txt", grid) != 0) {
        return 2;
    }
    catalog_replacer replacer;
    if (replaces_catalogs(options) &&
        (grid.replaced.empty() || replacer_prepare(replacer, grid.replaced) != 0)) {
        std::printf("rounds of replacements asked for, but no catalog files to replace\n");
        return 2;
    }
    // Requests name one root relative to the work folder.
    if (chdir(options.work.c_str()) != 0) {
        std::printf("cannot enter %s\n", options.work.c_str());
        return 2;
    }

    // The engine's own switch, read at its stop.
    if (options.keep_module_loaded && setenv("ZEND_DONT_UNLOAD_MODULES", "1", 1) != 0) {
        return 2;
    }

    int faults = 0;
    process_usage first_stopped{};
    for (int run = 1; run <= options.engine_runs; ++run) {
        std::printf("== engine run %d of %d\n", run, options.engine_runs);
        stderr_capture capture;
        if (stderr_capture_start(capture) != 0) {
            std::printf("cannot capture standard error\n");
            return 2;
        }
        const process_usage unstarted = process_usage_now();
        int run_faults = run_engine(options, grid, replacer);
        const process_usage stopped = process_usage_now();
        run_faults += check_engine_errors(stderr_capture_stop(capture));
        print_usage("before engine start", unstarted);
        print_usage("after engine stop", stopped);
        if (stopped.open_descriptors != unstarted.open_descriptors) {
            std::printf("FAULT: open descriptors %ld before engine start, %ld after its stop\n",
                        unstarted.open_descriptors, stopped.open_descriptors);
            ++run_faults;
        }
        if (run == 1) {
            first_stopped = stopped;
        } else {
            run_faults += check_growth("engine restarts", options, first_stopped, stopped);
        }
        std::printf("engine run %d: %s (%d faults)\n", run, run_faults == 0 ? "PASS" : "FAIL",
                    run_faults);
        faults += run_faults;
    }
    std::printf("RESULT: %s (%d faults)\n", faults == 0 ? "PASS" : "FAIL", faults);
    return faults == 0 ? 0 : 1;
}
