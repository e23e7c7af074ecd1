#include "qz_thread_state.h"

#include "qz_dir_handle.h"

#ifdef ZTS
ts_rsrc_id state_id;

// The record is fully written by every request start; nothing to do before.
static void thread_state_construct(void*) {}
#else
thread_state the_thread_state;
#endif

void thread_state_allocate()
{
#ifdef ZTS
    ts_allocate_id(&state_id, sizeof(thread_state), thread_state_construct, nullptr);
#endif
}

void thread_state_reset()
{
    thread_state* state = current_thread_state();
    state->domain_slot = -1;
    state->locale = estrndup("en", 2);
    state->locale_len = 2;
    state->next_dir_id = 1;
    state->dir_handles = nullptr;
    state->log_level_setting = static_cast<zend_ini_entry*>(
        zend_hash_str_find_ptr(EG(ini_directives), "qzgettext.logLevel",
                               sizeof("qzgettext.logLevel") - 1));
}

void thread_state_release()
{
    thread_state* state = current_thread_state();
    efree(state->locale);
    state->locale = nullptr;
    close_dir_handles(state->dir_handles);
}
