// Threaded host for the qzgettext module: embeds the thread-safe engine,
// loads the module through the ini (so module start preloads a catalog
// root), and runs the request script on many threads at once. Fails when
// any request gets a wrong result or does not finish, when a catalog file
// is read more or less than once per slot and language, when the engine
// reports leaked request memory, or when memory or open descriptors grow
// with the number of requests.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host_options.h"
#include "load_checks.h"
#include "process_usage.h"
#include "request_outcome.h"
#include "stderr_capture.h"
#include "thread_gate.h"
#include "threaded_sapi.h"

namespace {

constexpr size_t sample_limit = 20;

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
    std::string script;
    thread_gate* opening_gate;  // passed by the steady threads' first requests
};

void keep_sample(thread_result& result, const std::string& text) {
    if (result.samples.size() < sample_limit) {
        result.samples.push_back(text);
    }
}

void run_requests(const run_plan& plan, int thread, int first, int last, thread_result& result) {
    for (int request = first; request < last; ++request) {
        result.sink.output.clear();
        const int status =
            engine_run_request(plan.script.c_str(), thread, request, plan.options->leak_canary);
        const request_outcome outcome = read_request_output(result.sink.output);
        ++result.requests;
        result.checks += outcome.checks;
        result.wrong += outcome.wrong;
        for (const std::string& line : outcome.wrong_lines) {
            keep_sample(result, "thread " + std::to_string(thread) + " request " +
                                    std::to_string(request) + ": " + line);
        }
        if (status != 0 || !outcome.complete) {
            ++result.failed_requests;
            keep_sample(result, "thread " + std::to_string(thread) + " request " +
                                    std::to_string(request) +
                                    " did not finish; output: " + result.sink.output);
        }
    }
}

// A long-lived request thread. The gate lines every thread up before its
// first request and holds them still while the host measures memory; in
// the first request, the opening gate lets the script make each of its
// first selections on all threads at the same moment.
void steady_thread(const run_plan& plan, int thread, thread_gate& gate, thread_result& result) {
    engine_thread_attach();
    engine_set_sink(&result.sink);
    engine_set_gate(plan.opening_gate);
    gate_pass(gate);
    run_requests(plan, thread, 0, 1, result);
    engine_set_gate(nullptr);
    gate_leave(*plan.opening_gate);
    run_requests(plan, thread, 1, plan.options->warmup, result);
    gate_pass(gate);  // warmed up: measured now
    gate_pass(gate);
    run_requests(plan, thread, plan.options->warmup, plan.options->requests, result);
    gate_pass(gate);  // done: measured again
    gate_pass(gate);
    engine_set_sink(nullptr);
    engine_thread_detach();
}

// A thread that starts after everything is loaded, runs a few requests
// and ends, as servers replace their threads.
void late_thread(const run_plan& plan, int thread, thread_result& result) {
    engine_thread_attach();
    engine_set_sink(&result.sink);
    const int first = plan.options->requests;
    run_requests(plan, thread, first, first + plan.options->churn_requests, result);
    engine_set_sink(nullptr);
    engine_thread_detach();
}

std::string ini_quoted(const std::string& text) { return "\"" + text + "\""; }

std::string engine_settings(const host_options& options, const run_grid& grid) {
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
           "error_reporting=-1\n"
           "display_errors=0\n"
           "display_startup_errors=0\n"
           "log_errors=1\n"
           "html_errors=0\n"
           "output_buffering=0\n"
           "max_execution_time=0\n"
           "report_memleaks=1\n"
           "variables_order=EGPCS\n";
}

void print_usage(const char* when, const process_usage& use) {
    std::printf("process %s: resident %ld KiB, C heap in use %zu bytes, %ld open descriptors\n",
                when, use.resident_kib, use.heap_in_use, use.open_descriptors);
}

int check_usage(const host_options& options, const process_usage& before,
                const process_usage& after) {
    int faults = 0;
    const long resident_growth = after.resident_kib - before.resident_kib;
    const long heap_growth =
        static_cast<long>(after.heap_in_use) - static_cast<long>(before.heap_in_use);
    std::printf(
        "memory growth over %d requests per thread: resident %+ld KiB (limit %ld), "
        "C heap %+ld bytes (limit %ld)\n",
        options.requests - options.warmup, resident_growth, options.resident_growth_kib,
        heap_growth, options.heap_growth_bytes);
    if (before.resident_kib < 0 || after.resident_kib < 0) {
        std::printf("FAULT: resident size unreadable\n");
        ++faults;
    }
    if (resident_growth > options.resident_growth_kib) {
        std::printf("FAULT: resident memory grows with the number of requests\n");
        ++faults;
    }
    if (heap_growth > options.heap_growth_bytes) {
        std::printf("FAULT: C heap grows with the number of requests\n");
        ++faults;
    }
    if (before.open_descriptors < 0 || after.open_descriptors != before.open_descriptors) {
        std::printf("FAULT: open descriptors %ld after warm-up, %ld at the end\n",
                    before.open_descriptors, after.open_descriptors);
        ++faults;
    }
    return faults;
}

int check_requests(const host_options& options, const std::vector<thread_result>& results) {
    long requests = 0;
    long failed = 0;
    long checks = 0;
    long wrong = 0;
    size_t shown = 0;
    for (const thread_result& result : results) {
        requests += result.requests;
        failed += result.failed_requests;
        checks += result.checks;
        wrong += result.wrong;
        for (const std::string& sample : result.samples) {
            if (shown++ < sample_limit) {
                std::printf("  %s\n", sample.c_str());
            }
        }
    }
    const long planned = static_cast<long>(options.threads) * options.requests +
                         static_cast<long>(options.churn_threads) * options.churn_requests;
    std::printf("threads: %d steady x %d requests + %d late x %d requests\n", options.threads,
                options.requests, options.churn_threads, options.churn_requests);
    std::printf("requests run: %ld of %ld, unfinished: %ld\n", requests, planned, failed);
    std::printf("checked results: %ld, wrong results: %ld\n", checks, wrong);
    int faults = 0;
    if (requests != planned || failed != 0 || wrong != 0 || checks == 0) {
        std::printf("FAULT: requests unfinished or results wrong\n");
        ++faults;
    }
    return faults;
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
    // Requests name one root relative to the work folder.
    if (chdir(options.work.c_str()) != 0) {
        std::printf("cannot enter %s\n", options.work.c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    thread_gate opening_gate;
    opening_gate.parties = options.threads;
    run_plan plan{&options, options.work + "/request.php", &opening_gate};

    stderr_capture capture;
    if (stderr_capture_start(capture) != 0) {
        std::printf("cannot capture standard error\n");
        return 2;
    }
    engine_sink startup_sink;
    engine_set_sink(&startup_sink);
    if (engine_start(engine_settings(options, grid)) != 0) {
        engine_set_sink(nullptr);
        std::printf("engine start failed\n%s", stderr_capture_stop(capture).c_str());
        return 2;
    }
    tally_end_startup(startup_sink.tally, grid.roots[0] + "\n" + grid.preload_domain);

    std::vector<thread_result> results(
        static_cast<size_t>(options.threads + options.churn_threads));
    thread_gate gate;
    gate.parties = options.threads + 1;
    std::vector<std::thread> threads;
    for (int t = 0; t < options.threads; ++t) {
        threads.emplace_back(steady_thread, std::cref(plan), t, std::ref(gate),
                             std::ref(results[static_cast<size_t>(t)]));
    }
    gate_pass(gate);  // every thread starts its first request now
    gate_pass(gate);  // warm-up finished
    const process_usage before = process_usage_now();
    gate_pass(gate);
    gate_pass(gate);  // all requests finished
    const process_usage after = process_usage_now();
    gate_pass(gate);
    for (std::thread& thread : threads) {
        thread.join();
    }
    threads.clear();
    for (int t = options.threads; t < options.threads + options.churn_threads; ++t) {
        threads.emplace_back(late_thread, std::cref(plan), t,
                             std::ref(results[static_cast<size_t>(t)]));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    engine_stop();
    engine_set_sink(nullptr);
    const std::string engine_errors = stderr_capture_stop(capture);

    int faults = check_requests(options, results);
    load_tally tally = startup_sink.tally;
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
    faults += check_usage(options, before, after);
    if (!engine_errors.empty()) {
        std::printf("engine's standard error (%zu bytes), beginning:\n%s\n", engine_errors.size(),
                    engine_errors.substr(0, 1500).c_str());
        const bool leaks = engine_errors.find("leak") != std::string::npos ||
                           engine_errors.find("Freeing") != std::string::npos;
        std::printf("FAULT: %s\n", leaks ? "request memory leaks reported by the engine"
                                         : "the engine wrote to standard error");
        ++faults;
    }
    std::printf("RESULT: %s (%d faults)\n", faults == 0 ? "PASS" : "FAIL", faults);
    return faults == 0 ? 0 : 1;
}
