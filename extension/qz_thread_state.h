#pragma once

#include <cstdint>

#include "qz_zend.h"
#include "core/catalog.h"
#include "core/catalog_holds.h"
#include "core/message_lookup.h"

struct dir_handle;

// A catalog of a locale chain after its first.
struct fallback_catalog {
    qz::lookup_tables tables;
    const qz::catalog* catalog;
};

// What lookups in one text domain translate with.
struct request_selection {
    bool made;            // reached the registry (else "Invalid directoryDomain")
    int32_t domain_slot;  // -1 when the names name no catalog
    uint32_t lang_slot;   // 0: untranslated; then `tables` and `selected` are unset
    qz::lookup_tables tables;
    const qz::catalog* selected;
    // The further catalogs of a locale chain (qzgettext.localeFallback), in
    // the order a message not in `selected` is looked for; request memory.
    fallback_catalog* fallbacks;
    uint32_t fallback_count;
};

// One text domain the request translates in, selected on its first use and
// again once the request's locale, directory or bindings changed.
struct domain_entry {
    zend_string* domain;  // a reference held; null in a free entry
    uint32_t generation;  // the request's generation it was selected in
    request_selection selection;
};

// Domains a request holds selected at once. A request that uses more, in
// turn, selects the ones it comes back to again (under the registry mutex):
// correct, and a bound on the table and the cost of finding an entry.
constexpr uint32_t domain_entry_limit = 32;

// Per-thread, per-request record, reset by every request start but for the
// held catalogs.
struct thread_state {
    char* locale;  // request memory, owned: as the script last gave it
    uint32_t locale_len;
    zend_string* directory;       // canonical, of the last qzsetlocale; null: none
    zend_string* default_domain;  // what undecorated lookups use; null: none
    HashTable* bindings;          // domain: canonical directory; null: none bound
    // Advances whenever the locale, the directory or a binding changes: an
    // entry of an older generation is selected again at its next use.
    uint32_t generation;
    domain_entry* current;  // the default domain's entry; null: to be found
    domain_entry domains[domain_entry_limit];
    uint32_t domain_count;  // entries in use: the first ones
    uint32_t next_replaced;
    // Every catalog the request selected. Its strings are handed out
    // without a copy, and the engine may keep one beyond every module's
    // request end: a stream wrapper or filter registered under a
    // translation is destroyed among the very last steps of the request.
    // So the references go only when the thread starts its next request,
    // when the thread ends or when the module stops. C heap.
    qz::catalog_holds held;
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

// Module start and stop (which lets go of every thread's catalogs);
// request start, which lets go of those of the thread's previous request.
void thread_state_allocate();
void thread_state_free();
void thread_state_reset();

// The request's end, once the engine has destroyed its variables and no
// code of the request can run any more: code still runs after the modules'
// own request ends (a session's save handler, at the session module's).
// Closes the listings left open and frees the locale text; the catalogs
// stay held (see `held`).
void thread_state_release();

// Room for `more` held catalogs, made before they are held so that taking
// their references cannot fail; false when the heap is exhausted.
bool thread_state_reserve_holds(thread_state* state, uint32_t more);

// Holds `selected`, whose reference the selection handed over (keeping one
// per catalog however often selected). Needs the room
// thread_state_reserve_holds made.
void thread_state_hold(thread_state* state, qz::catalog* selected) noexcept;
