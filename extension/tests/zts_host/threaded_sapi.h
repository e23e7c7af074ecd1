#pragma once

#include <string>

#include "load_tally.h"
#include "thread_gate.h"

// A minimal server module over the thread-safe engine, driven the way a
// threaded web server drives it: the engine starts once on the main
// thread, every request thread takes a thread resource of its own and
// runs whole requests on it (request start, script, request end), and
// gives the resource back when it ends.

// Where the engine's callbacks put what they receive on one thread: the
// running request's output, and the log lines (warnings included).
struct engine_sink {
    std::string output;
    load_tally tally;
};

// Sends the calling thread's engine callbacks to `sink` (null: nowhere).
void engine_set_sink(engine_sink* sink);

// The gate that the script function qz_host_gate() passes on the calling
// thread (null: the function returns false at once). Scripts call it to
// make their next step on all threads at the same moment.
void engine_set_gate(thread_gate* gate);

// Main thread: thread-safe resource manager, server module, engine
// and extensions, configured by `ini_entries` (php.ini syntax, no php.ini
// file is read). 0 on success.
int engine_start(const std::string& ini_entries);

// Main thread, after every request thread has ended. The engine may be
// started again afterwards, as a server restarted in place does.
void engine_stop();

// On each request thread: take a thread resource / give it back.
void engine_thread_attach();
void engine_thread_detach();

// Runs `script` as one request on the calling thread; the script sees
// `thread`, `request` and `phase` as $_SERVER['QZ_THREAD'], ['QZ_REQUEST']
// and ['QZ_PHASE'].
// With `leak_canary`, the request also leaves a block of request memory
// unreleased, which the debug engine must report at request end.
// 0 when the request started and the script ran to its end.
int engine_run_request(const char* script, int thread, int request, int phase, bool leak_canary);

// A request that runs no script, as a server's next request on the thread
// starts: the module lets go then of what the thread's previous request
// held to its very end. 0 when it started.
int engine_run_empty_request();
