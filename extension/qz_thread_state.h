#pragma once

#include <cstdint>

#include "qz_domain_table.h"
#include "qz_zend.h"
#include "core/catalog.h"
#include "core/catalog_holds.h"

struct dir_handle;

// Per-thread, per-request record, reset by every request start but for the
// held catalogs.
struct thread_state {
    char* locale;  // request memory, owned: as the script last gave it
    uint32_t locale_len;
    // Its text domains: default, bindings, and what each translates with;
    // those of the qz functions, and those of PHP's gettext functions when
    // the module serves them (qzgettext.gettextFunctions).
    domain_table domains;
    domain_table gettext_domains;
    // Every catalog the request selected. Its strings are handed out
    // without a copy, and the engine may keep one beyond every module's
    // request end: a stream wrapper or filter registered under a
    // translation is destroyed among the very last steps of the request.
    // So the references go only when the thread starts its next request,
    // when the thread ends or when the module stops; but for newer versions
    // of a catalog the request holds, whose strings go out as copies and
    // which go once no selection of the request uses them. C heap.
    qz::catalog_holds held;
    // The catalog whose unusable plural rule this request was last warned of.
    const qz::catalog* plural_warned;
    dir_handle* dir_handles;  // open listings, newest first
    int32_t next_dir_id;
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

// Module start and stop (which lets go of every thread's catalogs);
// request start, which lets go of those of the thread's previous request.
void thread_state_allocate();
void thread_state_free();
void thread_state_reset();

// The request's end, once the engine has destroyed its variables and no
// code of the request can run any more: code still runs after the modules'
// own request ends (a session's save handler, at the session module's).
// Closes the listings left open, frees the locale text and lets go of the
// domains; the catalogs stay held (see `held`).
void thread_state_release();

// Room for `more` held catalogs, made before they are held so that taking
// their references cannot fail; false when the heap is exhausted.
bool thread_state_reserve_holds(thread_state* state, uint32_t more);
