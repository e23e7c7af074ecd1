// PHP's setlocale(), putenv() and getenv(), served per request when
// qzgettext.gettextFunctions is on: the same arguments, checks, warnings
// and return values as PHP 8.2's (ext/standard), but a setlocale() changes
// the locale of the request's thread alone, and both feed the request's
// locale that gettext lookups read (qz_request_locale.cpp).

#include "qz_locale_functions.h"

#include <clocale>
#include <cstring>
#include <string_view>

#include "qz_function_takeover.h"
#include "qz_request_locale.h"

extern "C" {
#include "SAPI.h"
#include "ext/standard/basic_functions.h"
}

namespace {

taken_over_function setlocale_function;
taken_over_function putenv_function;
taken_over_function getenv_function;

// The first name of the call the C library refused, which selects catalogs
// when no name is accepted.
struct refused_name {
    zend_string* name = nullptr;

    ~refused_name() {
        if (name != nullptr) zend_string_release(name);
    }
    void remember(zend_string* refused) {
        if (name == nullptr) name = zend_string_copy(refused);
    }
};

#ifdef PHP_WIN32
// PHP's own rule, kept for compatibility: names of the form ab_CD or
// ab_CD.<anything> are not tried, but for uk_UA and us_US (Windows would
// read the others as other locales than the script means).
bool refused_by_php_on_windows(const zend_string* locale) {
    const char* p = ZSTR_VAL(locale);
    return ZSTR_LEN(locale) >= 5 && p[2] == '_' && p[0] >= 'a' && p[0] <= 'z' && p[1] >= 'a' &&
           p[1] <= 'z' && p[3] >= 'A' && p[3] <= 'Z' && p[4] >= 'A' && p[4] <= 'Z' &&
           (p[5] == '\0' || p[5] == '.') &&
           !(p[0] == 'u' && (p[1] == 'k' || p[1] == 's') && p[3] == 'U' &&
             (p[4] == 'K' || p[4] == 'S') && p[5] == '\0');
}
#endif

// One name, as PHP's try_setlocale_str() tries it.
zend_string* try_setlocale_string(zend_long category, zend_string* locale, refused_name& refused) {
    if (zend_string_equals_literal(locale, "0")) {
        const char* answer = request_locale_name(category);
        return answer != nullptr ? zend_string_init(answer, strlen(answer), 0) : nullptr;
    }
    if (ZSTR_LEN(locale) >= 255) {
        php_error_docref(nullptr, E_WARNING, "Specified locale name is too long");
        return nullptr;
    }
#ifdef PHP_WIN32
    if (refused_by_php_on_windows(locale)) {
        refused.remember(locale);
        return nullptr;
    }
#endif
    const char* answer = request_setlocale(category, ZSTR_VAL(locale));
    if (answer == nullptr) {
        refused.remember(locale);
        return nullptr;
    }
    // PHP keeps the name of the character classes' locale for PCRE's
    // tables; "C" is kept as none.
    const size_t length = strlen(answer);
    if (category == LC_CTYPE || category == LC_ALL) {
        zend_update_current_locale();
        if (BG(ctype_string) != nullptr) zend_string_release_ex(BG(ctype_string), 0);
        if (length == 1 && answer[0] == 'C') {
            BG(ctype_string) = nullptr;
            return ZSTR_CHAR('C');
        }
        BG(ctype_string) = zend_string_equals_cstr(locale, answer, length)
                               ? zend_string_copy(locale)
                               : zend_string_init(answer, length, 0);
        return zend_string_copy(BG(ctype_string));
    }
    if (zend_string_equals_cstr(locale, answer, length)) return zend_string_copy(locale);
    return zend_string_init(answer, length, 0);
}

zend_string* try_setlocale_value(zend_long category, zval* locale, refused_name& refused) {
    zend_string* temporary;
    zend_string* text = zval_try_get_tmp_string(locale, &temporary);
    if (text == nullptr) return nullptr;
    zend_string* result = try_setlocale_string(category, text, refused);
    zend_tmp_string_release(temporary);
    return result;
}

ZEND_FUNCTION(qz_request_setlocale) {
    zend_long category;
    zval* arguments = nullptr;
    uint32_t argument_count = 0;

    ZEND_PARSE_PARAMETERS_START(2, -1)
        Z_PARAM_LONG(category)
        Z_PARAM_VARIADIC('+', arguments, argument_count)
    ZEND_PARSE_PARAMETERS_END();

    refused_name refused;
    for (uint32_t i = 0; i < argument_count; ++i) {
        if (Z_TYPE(arguments[i]) == IS_ARRAY) {
            zval* element;
            ZEND_HASH_FOREACH_VAL(Z_ARRVAL(arguments[i]), element) {
                zend_string* result = try_setlocale_value(category, element, refused);
                if (EG(exception)) RETURN_THROWS();
                if (result != nullptr) RETURN_STR(result);
            }
            ZEND_HASH_FOREACH_END();
        } else {
            zend_string* result = try_setlocale_value(category, &arguments[i], refused);
            if (EG(exception)) RETURN_THROWS();
            if (result != nullptr) RETURN_STR(result);
        }
    }
    if (refused.name != nullptr) {
        request_setlocale_refused(category,
                                  std::string_view(ZSTR_VAL(refused.name), ZSTR_LEN(refused.name)));
    }
    RETURN_FALSE;
}

// PHP's own putenv() does the work (and undoes it at the request's end),
// and the request's locale learns what it set; in a thread-safe build the
// variables that decide a locale stay in the request instead.
ZEND_FUNCTION(qz_request_putenv) {
    char* setting;
    size_t setting_length;

    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STRING(setting, setting_length)
    ZEND_PARSE_PARAMETERS_END();

    const std::string_view assignment(setting, setting_length);
    // PHP's own refuses what is no assignment, with its error.
    if (setting_length != 0 && setting[0] != '=' && request_keeps_putenv(assignment)) {
        RETURN_TRUE;
    }
    call_original(putenv_function, INTERNAL_FUNCTION_PARAM_PASSTHRU);
    if (EG(exception) || Z_TYPE_P(return_value) != IS_TRUE) return;
    request_putenv(assignment);
}

// PHP's own getenv(), but for the variables the request keeps: the server's
// value first, as PHP's, then the request's.
ZEND_FUNCTION(qz_request_getenv) {
    char* name = nullptr;
    size_t name_length = 0;
    bool local_only = false;

    ZEND_PARSE_PARAMETERS_START(0, 2)
        Z_PARAM_OPTIONAL
        Z_PARAM_STRING_OR_NULL(name, name_length)
        Z_PARAM_BOOL(local_only)
    ZEND_PARSE_PARAMETERS_END();

    if (name != nullptr) {
        std::string_view value;
        const kept_variable kept = request_kept_variable({name, name_length}, value);
        if (kept != kept_variable::not_kept) {
            char* server_value = local_only ? nullptr : sapi_getenv(name, name_length);
            if (server_value != nullptr) {
                RETVAL_STRING(server_value);
                efree(server_value);
                return;
            }
            if (kept == kept_variable::unset) RETURN_FALSE;
            RETURN_STRINGL(value.data(), value.size());
        }
    }
    call_original(getenv_function, INTERNAL_FUNCTION_PARAM_PASSTHRU);
    if (name == nullptr && Z_TYPE_P(return_value) == IS_ARRAY) {
        request_apply_kept_variables(return_value);
    }
}

}  // namespace

void locale_functions_take_over() {
    take_over_function(setlocale_function, "setlocale", ZEND_FN(qz_request_setlocale));
    take_over_function(putenv_function, "putenv", ZEND_FN(qz_request_putenv));
#ifdef ZTS
    take_over_function(getenv_function, "getenv", ZEND_FN(qz_request_getenv));
#endif
}

void locale_functions_give_back() {
    give_back_function(getenv_function);
    give_back_function(putenv_function);
    give_back_function(setlocale_function);
}
