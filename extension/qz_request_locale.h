#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "qz_zend.h"
#include "core/request_locale.h"

// The locale of the running request, as gettext lookups read it, kept per
// request instead of per process: what the request's own setlocale() and
// putenv() calls set, over the process's locale and environment as they
// were when the module started (in a build without threads, when the
// request started: nothing else runs then).

// The languages a gettext lookup of `category` (LC_MESSAGES, or another
// LC_* constant given to dcgettext) uses in the current request, decided
// as glibc decides it but per request: "C" when the category's locale is
// "C" or "POSIX" (untranslated; LANGUAGE ignored), else LANGUAGE's list
// when set and not empty, else the category's locale name. A text in
// LANGUAGE syntax (names separated by ':'), owned by the request's state,
// valid until the next setlocale()/putenv() of the request. "C" for a
// category no lookup can read (LC_ALL, unknown numbers).
std::string_view qz_request_languages(int category);
std::string_view qz_request_languages(qz::locale_category category);

// The category a script's LC_* value names (GNU libintl's 1729 for
// LC_MESSAGES where the C library has none, as PHP's gettext takes it
// there); nullopt for LC_ALL and numbers no category has.
std::optional<qz::locale_category> qz_locale_category_of(zend_long value);

// Changes whenever a setlocale() or putenv() of the request may have
// changed any category's answer, and at every request start: entries
// selected under another value select again. A value is never given twice
// in a process. Read inline: every gettext lookup asks.
#ifdef ZTS
extern ts_rsrc_id request_locale_generation_id;

inline uint64_t qz_request_locale_generation() {
#ifdef ZEND_ENABLE_STATIC_TSRMLS_CACHE
    return *TSRMG_BULK_STATIC(request_locale_generation_id, uint64_t*);
#else
    return *TSRMG_BULK(request_locale_generation_id, uint64_t*);
#endif
}
#else
extern uint64_t request_locale_generation_value;

inline uint64_t qz_request_locale_generation() { return request_locale_generation_value; }
#endif

// Module start and stop; the state of each thread with it.
void request_locale_startup();
void request_locale_shutdown();

// Request start, and the request's very end (its code and output done):
// the thread's C locale goes back to the process's.
void request_locale_activate();
void request_locale_deactivate();

// What PHP's setlocale() and putenv() do for the request, when the module
// serves them (qz_locale_functions.cpp).

// setlocale(category, NULL): the name of the thread's locale (the
// process's until the request changes it), or null for an unknown category.
const char* request_locale_name(zend_long category);

// setlocale(category, name) for the request's thread alone: "" reads the
// request's environment. The C library's answer (valid until the thread's
// next locale call), or null when it refused the name or category.
const char* request_setlocale(zend_long category, const char* name);

// A name the C library refused by the whole call still selects catalogs:
// translation needs no locale installed on the system.
void request_setlocale_refused(zend_long category, std::string_view name);

// putenv(assignment) succeeded.
void request_putenv(std::string_view assignment);

// In a thread-safe build, putenv() of a variable that decides a locale
// stays in the request, and the process's environment is left alone: every
// thread shares it, and the C library, the server and other modules read it
// without PHP's lock while PHP's putenv() rewrites it (Apache children
// crashed reading PATH). True when the request kept `assignment` this way.
bool request_keeps_putenv(std::string_view assignment);

// What the request's own putenv() made of a variable it keeps: nothing (ask
// the process), a value, or unset.
enum class kept_variable { not_kept, set, unset };
kept_variable request_kept_variable(std::string_view name, std::string_view& value);

// getenv()'s array of every variable, with those the request keeps.
void request_apply_kept_variables(zval* variables);
