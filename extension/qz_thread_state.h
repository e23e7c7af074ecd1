#pragma once

#include <cstdint>

#include "qz_zend.h"
#include "core/catalog.h"
#include "core/message_lookup.h"

struct dir_handle;

// Per-thread, per-request record. The request start resets the first group;
// lang_slot, tables and selected are written by a locale selection and read
// only while domain_slot is not -1.
struct thread_state {
    int32_t domain_slot;  // -1: nothing selected in this request
    char* locale;         // request memory, owned
    uint32_t locale_len;
    uint32_t lang_slot;        // 0: untranslated
    qz::lookup_tables tables;  // of `selected`
    const qz::catalog* selected;
    // Every catalog this request selected, each with a reference held until
    // the request ends: the strings it returned live in those catalogs, and
    // the script may keep them in its variables to the end.
    qz::catalog** held;  // request memory
    uint32_t held_count;
    uint32_t held_capacity;
    // The catalog whose unusable plural rule this request was last warned of.
    const qz::catalog* plural_warned;
    dir_handle* dir_handles;  // open listings, newest first
    int32_t next_dir_id;
    // qzgettext.logLevel of this thread's settings table, found once per
    // request so that level checks parse the current value without a
    // hash lookup.
    zend_ini_entry* log_level_setting;
};

#ifdef ZTS
extern ts_rsrc_id state_id;

inline thread_state* current_thread_state() {
#ifdef ZEND_ENABLE_STATIC_TSRMLS_CACHE
    return TSRMG_BULK_STATIC(state_id, thread_state*);
#else
    return TSRMG_BULK(state_id, thread_state*);
#endif
}
#else
extern thread_state the_thread_state;

inline thread_state* current_thread_state() { return &the_thread_state; }
#endif

// Module start and stop; request start.
void thread_state_allocate();
void thread_state_free();
void thread_state_reset();

// The request's end, once the engine has destroyed its variables (which may
// hold strings of the catalogs it selected) and no code of the request can
// run any more: code still runs after the modules' own request ends (a
// session's save handler, at the session module's). Closes the listings
// left open, frees the locale text and lets go of the catalogs.
void thread_state_release();

// Room for one more held catalog, made before a selection so that taking
// its reference cannot fail afterwards.
void thread_state_reserve_hold(thread_state* state);

// Makes `selected` the request's catalog; the state takes the reference the
// selection handed over (keeping one per catalog however often selected).
// Needs the room thread_state_reserve_hold made.
void thread_state_select(thread_state* state, qz::catalog* selected) noexcept;
