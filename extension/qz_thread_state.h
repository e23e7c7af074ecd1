#ifndef QZ_THREAD_STATE_H
#define QZ_THREAD_STATE_H

#include <cstdint>

#include "qz_zend.h"
#include "core/catalog_entry.h"
#include "core/msgid_index.h"

struct dir_handle;

// Per-thread, per-request record. The request start resets the first group;
// lang_slot, message_count, msgids, msgstrs and lookup_index are written by a
// locale selection and read only while domain_slot is not -1.
struct thread_state {
    int32_t domain_slot;              // -1: nothing selected in this request
    char* locale;                     // request memory, owned
    uint32_t locale_len;
    uint32_t lang_slot;               // 0: untranslated
    uint32_t message_count;
    const catalog_entry* msgids;      // registry tables: never moved or freed
    const catalog_entry* msgstrs;
    const msgid_index* lookup_index;  // null: binary search of msgids
    dir_handle* dir_handles;          // open listings, newest first
    int32_t next_dir_id;
    // qzgettext.logLevel of this thread's settings table, found once per
    // request so that level checks parse the current value without a
    // hash lookup.
    zend_ini_entry* log_level_setting;
};

#ifdef ZTS
extern ts_rsrc_id state_id;

inline thread_state* current_thread_state()
{
#ifdef ZEND_ENABLE_STATIC_TSRMLS_CACHE
    return TSRMG_BULK_STATIC(state_id, thread_state*);
#else
    return TSRMG_BULK(state_id, thread_state*);
#endif
}
#else
extern thread_state the_thread_state;

inline thread_state* current_thread_state()
{
    return &the_thread_state;
}
#endif

// Module start and request start/end. The request end also closes the
// listings the script left open.
void thread_state_allocate();
void thread_state_reset();
void thread_state_release();

#endif
