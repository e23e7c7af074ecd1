#include "qz_thread_state.h"

#include "qz_dir_handle.h"

#include <cstring>

#ifdef ZTS
ts_rsrc_id state_id;

// Every request start writes the record; only the held catalogs carry
// over from one request to the next, and none are held before the first.
static void thread_state_construct(void* record) { std::memset(record, 0, sizeof(thread_state)); }

// The thread ends, or the module stops (the engine calls this for every
// thread's record then, on the stopping thread).
static void thread_state_destruct(void* record) {
    qz::free_holds(static_cast<thread_state*>(record)->held);
}
#else
thread_state the_thread_state;
#endif

void thread_state_allocate() {
#ifdef ZTS
    ts_allocate_id(&state_id, sizeof(thread_state), thread_state_construct, thread_state_destruct);
#endif
}

void thread_state_free() {
#ifdef ZTS
    ts_free_id(state_id);
    state_id = 0;
#else
    qz::free_holds(the_thread_state.held);
#endif
}

void thread_state_reset() {
    thread_state* state = current_thread_state();
    // The previous request of this thread is over, to its very last step.
    qz::release_holds(state->held);
    state->locale = estrndup("en", 2);
    state->locale_len = 2;
    domain_table_start(state->domains, 0);
    domain_table_start(state->gettext_domains, 1);
    state->plural_warned = nullptr;
    state->next_dir_id = 1;
    state->dir_handles = nullptr;
}

void thread_state_release() {
    thread_state* state = current_thread_state();
    close_dir_handles(state->dir_handles);
    if (state->locale != nullptr) efree(state->locale);
    state->locale = nullptr;
    domain_table_forget(state->domains);
    domain_table_forget(state->gettext_domains);
}

bool thread_state_reserve_holds(thread_state* state, uint32_t more) {
    return qz::reserve_holds(state->held, more);
}
