#pragma once

#include <condition_variable>
#include <mutex>

// A reusable barrier: each of `parties` threads calls gate_pass, and none
// returns before all of them have arrived: threads start together, and can be
// held still while the process is measured.
struct thread_gate {
    std::mutex mutex;
    std::condition_variable arrived;
    int parties = 0;
    int waiting = 0;
    unsigned long round = 0;
};

void gate_pass(thread_gate& gate);

// The calling thread will not pass again: later rounds wait for one party
// fewer. A thread whose script stopped early leaves, so that the others
// are not held forever.
void gate_leave(thread_gate& gate);
