#include <cstring>

#include "qz_functions.h"
#include "qz_load_settings.h"
#include "qz_log.h"
#include "qz_open_basedir.h"
#include "qz_registry_lock.h"
#include "qz_engine_strings.h"
#include "qz_thread_state.h"
#include "core/locale_selection.h"

// Lookups until the next selection return their keys, with "Invalid
// directoryDomain" at level 2.
static void forget_selection(thread_state* state) {
    state->selection_made = false;
    state->domain_slot = -1;
    state->lang_slot = 0;
}

// The selection, which takes the registry's mutex; the messages come back
// collected. An allocation failure inside must not unwind through the
// engine's C frames, so it ends as a failed selection.
static bool select_catalog(const char* canonical_directory, const char* domain, const char* locale,
                           const qz::load_settings& settings, qz::locale_selection& selection,
                           qz::log_messages& messages) {
    try {
        selection = qz::select_in_registry(the_registry, the_registry_mutex(), canonical_directory,
                                           domain, locale, settings, messages);
        return true;
    } catch (...) {
        return false;
    }
}

// qzsetlocale(locale, domain, directory): the language index in force for
// the rest of the request (0 untranslated), false when the directory cannot
// be canonicalised.
PHP_FUNCTION(qzsetlocale) {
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
    // directory only by accident), of one that a NUL byte would cut short,
    // nor of one outside open_basedir (the engine warns).
    if (directory_len == 0 || memchr(directory, '\0', directory_len) != nullptr ||
        !open_basedir_allows(directory)) {
        forget_selection(state);
        RETURN_FALSE;
    }
    char* canonical = static_cast<char*>(emalloc(MAXPATHLEN));
    if (VCWD_REALPATH(directory, canonical) == nullptr) {
        efree(canonical);
        forget_selection(state);
        RETURN_FALSE;
    }

    qz::load_settings settings = current_load_settings();
    qz::locale_selection selection;
    qz::log_messages messages;
    bool selected = thread_state_reserve_hold(state) &&
                    select_catalog(canonical, domain, locale, settings, selection, messages);
    efree(canonical);

    if (!selected) {
        forget_selection(state);
    } else {
        state->selection_made = true;
        state->domain_slot = selection.domain_slot;
        state->lang_slot = selection.lang_slot;
        if (selection.selected != nullptr) thread_state_select(state, selection.selected);
    }

    // Only now, with the mutex released and the selection complete, may a
    // warning run an error handler, which may well select again.
    emit_request_messages(messages);

    if (!selected) RETURN_FALSE;
    RETURN_LONG(static_cast<zend_long>(selection.lang_slot));
}
