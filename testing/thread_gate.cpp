/*
 * A round opens, under the mutex, when the last party arrives or a departure leaves enough
 * waiting.
 */
#include "thread_gate.h"

static void open_round(thread_gate& gate) {
    gate.waiting = 0;
    ++gate.round;
    gate.arrived.notify_all();
}

void gate_pass(thread_gate& gate) {
    std::unique_lock<std::mutex> lock(gate.mutex);
    const unsigned long round = gate.round;
    if (++gate.waiting >= gate.parties) {
        open_round(gate);
        return;
    }
    // Comparing rounds, not counts, withstands spurious wakeups and a next round already filling.
    gate.arrived.wait(lock, [&] { return gate.round != round; });
}

void gate_leave(thread_gate& gate) {
    std::lock_guard<std::mutex> lock(gate.mutex);
    --gate.parties;
    if (gate.waiting > 0 && gate.waiting >= gate.parties) {
        open_round(gate);
    }
}
