// qztextdomain and qzbindtextdomain: the request's default text domain and
// where each domain's catalogs are, as gettext's textdomain and
// bindtextdomain set them, for this request only.

#include "qz_catalog_directory.h"
#include "qz_domains.h"
#include "qz_functions.h"
#include "qz_log.h"
#include "core/catalog_name.h"

// qztextdomain(?string $domain = null): sets the default domain when given;
// the default domain in force ("" while there is none).
PHP_FUNCTION(qztextdomain) {
    zend_string* domain = nullptr;
    ZEND_PARSE_PARAMETERS_START(0, 1)
        Z_PARAM_OPTIONAL
        Z_PARAM_STR_OR_NULL(domain)
    ZEND_PARSE_PARAMETERS_END();

    thread_state* state = current_thread_state();
    if (domain != nullptr) set_default_domain(state, domain);
    if (state->domains.default_domain == nullptr) RETURN_EMPTY_STRING();
    RETURN_STR_COPY(state->domains.default_domain);
}

// qzbindtextdomain(string $domain, ?string $directory = null): binds the
// domain to the canonical directory for the rest of the request and returns
// it; with no directory, the one the domain reads catalogs from. False when
// the directory cannot be canonicalised (or the domain names no catalog).
PHP_FUNCTION(qzbindtextdomain) {
    zend_string* domain;
    zend_string* directory = nullptr;
    ZEND_PARSE_PARAMETERS_START(1, 2)
        Z_PARAM_STR(domain)
        Z_PARAM_OPTIONAL
        Z_PARAM_STR_OR_NULL(directory)
    ZEND_PARSE_PARAMETERS_END();

    thread_state* state = current_thread_state();
    if (!domain_is_valid(domain)) {
        warn_invalid_domain(domain);
        RETURN_FALSE;
    }
    if (directory == nullptr) {
        zend_string* bound = directory_of_domain(state, domain);
        if (bound == nullptr) RETURN_FALSE;
        RETURN_STR_COPY(bound);
    }
    zend_string* canonical = canonical_catalog_directory(ZSTR_VAL(directory), ZSTR_LEN(directory));
    if (canonical == nullptr) RETURN_FALSE;
    if (!qz::directory_names_catalogs(ZSTR_VAL(canonical))) {
        if (log_enabled(1)) {
            php_error_docref(nullptr, E_WARNING, "Invalid directory name: %s", ZSTR_VAL(canonical));
        }
        zend_string_release(canonical);
        RETURN_FALSE;
    }
    bind_domain(state, domain, canonical);
    RETURN_STR(canonical);
}
