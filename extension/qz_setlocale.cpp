#include <cstring>

#include "qz_functions.h"
#include "qz_log.h"
#include "qz_registry_lock.h"
#include "qz_thread_state.h"
#include "core/locale_selection.h"

// Selection under the registry lock; the messages come back collected.
// An allocation failure inside must not unwind through the engine's C
// frames (nor leave the lock held), so it ends as a failed selection.
static int64_t select_locked(const char* canonical_directory, const char* domain,
                             const char* locale, locale_selection& selection,
                             log_messages& messages)
{
    int64_t index;
    registry_lock();
    try {
        index = select_in_registry(the_registry, canonical_directory, domain, locale, selection,
                                   messages);
    } catch (...) {
        index = -1;
    }
    registry_unlock();
    return index;
}

// qzsetlocale(locale, domain, directory): the language index in force for
// the rest of the request (0 untranslated), false when the directory cannot
// be canonicalised.
PHP_FUNCTION(qzsetlocale)
{
    char* locale;
    size_t locale_len;
    char* domain;
    size_t domain_len;
    char* directory;
    size_t directory_len;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "sss", &locale, &locale_len, &domain, &domain_len,
                              &directory, &directory_len) == FAILURE) {
        RETURN_THROWS();
    }

    // The locale text changes even when the selection then fails: lookups
    // name it in their messages.
    thread_state* state = current_thread_state();
    efree(state->locale);
    state->locale = estrndup(locale, locale_len);
    state->locale_len = static_cast<uint32_t>(locale_len);

    // No canonicalisation of an empty path (it would mean the current
    // directory only by accident), nor of one that a NUL byte would cut short.
    if (directory_len == 0 || memchr(directory, '\0', directory_len) != nullptr) {
        state->domain_slot = -1;
        RETURN_FALSE;
    }
    char* canonical = static_cast<char*>(emalloc(MAXPATHLEN));
    if (VCWD_REALPATH(directory, canonical) == nullptr) {
        efree(canonical);
        state->domain_slot = -1;
        RETURN_FALSE;
    }

    locale_selection selection{};
    log_messages messages;
    int64_t index = select_locked(canonical, domain, locale, selection, messages);
    efree(canonical);

    if (index < 0) {
        state->domain_slot = -1;
    } else {
        state->domain_slot = selection.domain_slot;
        state->lang_slot = selection.lang_slot;
        if (selection.lang_slot != 0) {
            state->message_count = selection.message_count;
            state->msgids = selection.msgids;
            state->msgstrs = selection.msgstrs;
            state->lookup_index = selection.lookup_index;
        }
    }

    // Only now, with the lock released and the selection complete, may a
    // warning run an error handler, which may well select again.
    emit_request_messages(messages);

    if (index < 0) {
        RETURN_FALSE;
    }
    RETURN_LONG(static_cast<zend_long>(index));
}
