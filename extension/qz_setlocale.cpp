#include <chrono>
#include <cstring>

#include "qz_functions.h"
#include "qz_log.h"
#include "qz_open_basedir.h"
#include "qz_registry_lock.h"
#include "qz_engine_strings.h"
#include "qz_thread_state.h"
#include "core/locale_selection.h"

static constexpr char check_modified_name[] = "qzgettext.checkModified";

// Seconds on a clock that never goes back, for the file examination interval.
static int64_t monotonic_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Selection under the registry lock; the messages come back collected.
// An allocation failure inside must not unwind through the engine's C
// frames (nor leave the lock held), so it ends as a failed selection.
static bool select_locked(const char* canonical_directory, const char* domain, const char* locale,
                          const qz::load_settings& settings, qz::locale_selection& selection,
                          qz::log_messages& messages) {
    bool selected = true;
    registry_lock();
    try {
        selection = qz::select_in_registry(the_registry, canonical_directory, domain, locale,
                                           settings, messages);
    } catch (...) {
        selected = false;
    }
    registry_unlock();
    return selected;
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
        state->domain_slot = -1;
        RETURN_FALSE;
    }
    char* canonical = static_cast<char*>(emalloc(MAXPATHLEN));
    if (VCWD_REALPATH(directory, canonical) == nullptr) {
        efree(canonical);
        state->domain_slot = -1;
        RETURN_FALSE;
    }

    qz::load_settings settings;
    settings.now = monotonic_seconds();
    settings.check_interval =
        zend_ini_long(check_modified_name, sizeof(check_modified_name) - 1, 0);
    settings.translation_layout = engine_string_layout();
    settings.hasher = engine_hash;
    thread_state_reserve_hold(state);

    qz::locale_selection selection;
    qz::log_messages messages;
    bool selected = select_locked(canonical, domain, locale, settings, selection, messages);
    efree(canonical);

    if (!selected) {
        state->domain_slot = -1;
    } else {
        state->domain_slot = selection.domain_slot;
        state->lang_slot = selection.lang_slot;
        if (selection.selected != nullptr) thread_state_select(state, selection.selected);
    }

    // Only now, with the lock released and the selection complete, may a
    // warning run an error handler, which may well select again.
    emit_request_messages(messages);

    if (!selected) RETURN_FALSE;
    RETURN_LONG(static_cast<zend_long>(selection.lang_slot));
}
