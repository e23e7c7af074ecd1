#include "qz_thread_state.h"

#include "qz_dir_handle.h"

#ifdef ZTS
ts_rsrc_id state_id;

// The record is fully written by every request start; nothing to do before.
static void thread_state_construct(void*) {}
#else
thread_state the_thread_state;
#endif

void thread_state_allocate() {
#ifdef ZTS
    ts_allocate_id(&state_id, sizeof(thread_state), thread_state_construct, nullptr);
#endif
}

void thread_state_free() {
#ifdef ZTS
    ts_free_id(state_id);
    state_id = 0;
#endif
}

void thread_state_reset() {
    thread_state* state = current_thread_state();
    state->domain_slot = -1;
    state->locale = estrndup("en", 2);
    state->locale_len = 2;
    state->selected = nullptr;
    state->held = nullptr;
    state->held_count = 0;
    state->held_capacity = 0;
    state->plural_warned = nullptr;
    state->next_dir_id = 1;
    state->dir_handles = nullptr;
    state->log_level_setting = static_cast<zend_ini_entry*>(zend_hash_str_find_ptr(
        EG(ini_directives), "qzgettext.logLevel", sizeof("qzgettext.logLevel") - 1));
}

void thread_state_release() {
    thread_state* state = current_thread_state();
    close_dir_handles(state->dir_handles);
    if (state->locale != nullptr) efree(state->locale);
    state->locale = nullptr;
    state->selected = nullptr;
    state->domain_slot = -1;
    for (uint32_t i = 0; i < state->held_count; ++i) qz::release_catalog(state->held[i]);
    if (state->held != nullptr) efree(state->held);
    state->held = nullptr;
    state->held_count = 0;
    state->held_capacity = 0;
}

void thread_state_reserve_hold(thread_state* state) {
    if (state->held_count < state->held_capacity) return;
    uint32_t capacity = state->held_capacity == 0 ? 4 : state->held_capacity * 2;
    state->held =
        static_cast<qz::catalog**>(safe_erealloc(state->held, capacity, sizeof(qz::catalog*), 0));
    state->held_capacity = capacity;
}

void thread_state_select(thread_state* state, qz::catalog* selected) noexcept {
    bool already_held = false;
    for (uint32_t i = 0; i < state->held_count && !already_held; ++i) {
        already_held = state->held[i] == selected;
    }
    if (already_held) {
        qz::release_catalog(selected);
    } else {
        state->held[state->held_count++] = selected;
    }
    state->selected = selected;
    state->tables = qz::tables_of(*selected);
}
