#include "qz_catalog_directory.h"
#include "qz_domains.h"
#include "qz_functions.h"
#include "qz_thread_state.h"

// qzsetlocale(locale, domain, directory): the language index in force for
// the rest of the request (0 untranslated), false when the directory cannot
// be canonicalised. The domain becomes the request's default one.
PHP_FUNCTION(qzsetlocale) {
    char* locale;
    size_t locale_len;
    zend_string* domain;
    char* directory;
    size_t directory_len;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "sSs", &locale, &locale_len, &domain, &directory,
                              &directory_len) == FAILURE) {
        RETURN_THROWS();
    }

    // The locale text changes even when the selection then fails: lookups
    // name it in their messages.
    thread_state* state = current_thread_state();
    efree(state->locale);
    state->locale = estrndup(locale, locale_len);
    state->locale_len = static_cast<uint32_t>(locale_len);

    zend_string* canonical = canonical_catalog_directory(directory, directory_len);
    zend_long index = select_default_domain(state, domain, canonical);
    if (canonical != nullptr) zend_string_release(canonical);
    if (index < 0) RETURN_FALSE;
    RETURN_LONG(index);
}
