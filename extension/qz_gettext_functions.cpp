// PHP's gettext functions served per request (qzgettext.gettextFunctions):
// the same signatures, argument checks, exceptions and results as PHP
// 8.2's gettext extension, with what glibc keeps per process (the text
// domain, bindings, codesets, the locale) kept per request instead.
// Lookups take no lock, as qzgettext's do.

#include "qz_gettext_functions.h"

#include <clocale>
#include <cstring>
#include <optional>

#include "qz_engine_strings.h"
#include "qz_function_takeover.h"
#include "qz_gettext_domains.h"
#include "qz_lookup.h"
#include "qz_request_locale.h"
#include "core/plural_rule.h"

namespace {

// PHP's own limits, which it checks before calling the C library.
constexpr size_t max_domain_length = 1024;
constexpr size_t max_message_length = 4096;

bool too_long(uint32_t argument, size_t length, size_t limit) {
    if (EXPECTED(length <= limit)) return false;
    zend_argument_value_error(argument, "is too long");
    return true;
}

// A domain as the C library sees it, up to its first NUL: the string itself
// when it holds none (the usual case), else a new one.
class c_domain {
public:
    explicit c_domain(zend_string* domain) {
        size_t length = c_string_length(domain);
        name_ = length == ZSTR_LEN(domain) ? zend_string_copy(domain)
                                           : zend_string_init(ZSTR_VAL(domain), length, 0);
    }
    ~c_domain() { zend_string_release(name_); }
    c_domain(const c_domain&) = delete;
    c_domain& operator=(const c_domain&) = delete;
    zend_string* get() const { return name_; }

private:
    zend_string* name_;
};

constexpr auto messages = qz::locale_category::messages;

// What a lookup of `domain` (null: the default one) in `category`
// translates with, or null.
inline const request_selection* translating(zend_string* domain, qz::locale_category category) {
    thread_state* state = current_thread_state();
    const domain_entry* entry = domain == nullptr && category == messages
                                    ? gettext_default_entry(state)
                                    : gettext_entry(state, domain, category);
    return entry->selection.lang_slot != 0 ? &entry->selection : nullptr;
}

// gettext(), dgettext(), dcgettext(): the translation of the message as the
// C library sees it (up to a NUL), or the message whole.
void translate(zval* return_value, zend_string* domain, zend_string* message,
               qz::locale_category category) {
    const request_selection* selection = translating(domain, category);
    if (selection != nullptr) {
        const char* translation;
        size_t length = c_string_length(message);
        if (EXPECTED(length == ZSTR_LEN(message))) {
            translation = find_key(*selection, message);
        } else {
            zend_string* key = zend_string_init(ZSTR_VAL(message), length, 0);
            translation = find_key(*selection, key);
            zend_string_release(key);
        }
        if (translation != nullptr) {
            return_translation_at(return_value, translation, selection->copies);
            return;
        }
    }
    RETURN_STR_COPY(message);
}

// ngettext() and its domain forms: the form for `count` by the catalog's
// plural rule; untranslated, the singular for 1 and the plural otherwise.
// Their texts are C strings: each up to its first NUL.
void translate_plural(zval* return_value, zend_string* domain, const char* singular,
                      const char* plural, zend_long count, qz::locale_category category) {
    const auto n = static_cast<unsigned long>(count);
    const request_selection* selection = translating(domain, category);
    if (selection != nullptr) {
        found_message found = find_singular(*selection, singular, std::strlen(singular), nullptr);
        if (found.entry >= 0) {
            return_translation(return_value,
                               qz::translation_form(*found.tables, found.entry,
                                                    qz::plural_form(found.catalog->plural, n)),
                               selection->copies);
            return;
        }
    }
    RETURN_STRING(n == 1 ? singular : plural);
}

}  // namespace

ZEND_FUNCTION(qz_textdomain) {
    zend_string* domain = nullptr;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "S!", &domain) == FAILURE) RETURN_THROWS();
    thread_state* state = current_thread_state();
    // "" and "0" ask, as in PHP, which hands the C library no name for them.
    if (domain != nullptr && ZSTR_LEN(domain) != 0 && !zend_string_equals_literal(domain, "0")) {
        if (too_long(1, ZSTR_LEN(domain), max_domain_length)) RETURN_THROWS();
        c_domain name(domain);
        set_gettext_default_domain(state, name.get());
    }
    RETURN_STR_COPY(gettext_default_domain(state));
}

ZEND_FUNCTION(qz_gettext) {
    zend_string* message;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STR(message)
    ZEND_PARSE_PARAMETERS_END();
    if (too_long(1, ZSTR_LEN(message), max_message_length)) RETURN_THROWS();
    translate(return_value, nullptr, message, messages);
}

ZEND_FUNCTION(qz_dgettext) {
    zend_string* domain;
    zend_string* message;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "SS", &domain, &message) == FAILURE) RETURN_THROWS();
    if (too_long(1, ZSTR_LEN(domain), max_domain_length) ||
        too_long(2, ZSTR_LEN(message), max_message_length)) {
        RETURN_THROWS();
    }
    c_domain name(domain);
    translate(return_value, name.get(), message, messages);
}

ZEND_FUNCTION(qz_dcgettext) {
    zend_string* domain;
    zend_string* message;
    zend_long category;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "SSl", &domain, &message, &category) == FAILURE) {
        RETURN_THROWS();
    }
    if (too_long(1, ZSTR_LEN(domain), max_domain_length) ||
        too_long(2, ZSTR_LEN(message), max_message_length)) {
        RETURN_THROWS();
    }
    // A category no catalog folder is named for: the C library finds
    // nothing. PHP returns the message for LC_ALL without asking it.
    const std::optional<qz::locale_category> read = qz_locale_category_of(category);
    if (!read) RETURN_STR_COPY(message);
    c_domain name(domain);
    translate(return_value, name.get(), message, *read);
}

ZEND_FUNCTION(qz_ngettext) {
    char* singular;
    size_t singular_length;
    char* plural;
    size_t plural_length;
    zend_long count;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "ssl", &singular, &singular_length, &plural,
                              &plural_length, &count) == FAILURE) {
        RETURN_THROWS();
    }
    if (too_long(1, singular_length, max_message_length) ||
        too_long(2, plural_length, max_message_length)) {
        RETURN_THROWS();
    }
    translate_plural(return_value, nullptr, singular, plural, count, messages);
}

ZEND_FUNCTION(qz_dngettext) {
    zend_string* domain;
    char* singular;
    size_t singular_length;
    char* plural;
    size_t plural_length;
    zend_long count;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "Sssl", &domain, &singular, &singular_length,
                              &plural, &plural_length, &count) == FAILURE) {
        RETURN_THROWS();
    }
    if (too_long(1, ZSTR_LEN(domain), max_domain_length) ||
        too_long(2, singular_length, max_message_length) ||
        too_long(3, plural_length, max_message_length)) {
        RETURN_THROWS();
    }
    c_domain name(domain);
    translate_plural(return_value, name.get(), singular, plural, count, messages);
}

ZEND_FUNCTION(qz_dcngettext) {
    zend_string* domain;
    char* singular;
    size_t singular_length;
    char* plural;
    size_t plural_length;
    zend_long count;
    zend_long category;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "Sssll", &domain, &singular, &singular_length,
                              &plural, &plural_length, &count, &category) == FAILURE) {
        RETURN_THROWS();
    }
    if (too_long(1, ZSTR_LEN(domain), max_domain_length) ||
        too_long(2, singular_length, max_message_length) ||
        too_long(3, plural_length, max_message_length)) {
        RETURN_THROWS();
    }
    if (category == LC_ALL) RETURN_STRING(singular);
    const std::optional<qz::locale_category> read = qz_locale_category_of(category);
    if (!read) RETURN_STRING(count == 1 ? singular : plural);
    c_domain name(domain);
    translate_plural(return_value, name.get(), singular, plural, count, *read);
}

ZEND_FUNCTION(qz_bindtextdomain) {
    zend_string* domain;
    zend_string* directory = nullptr;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "SS!", &domain, &directory) == FAILURE) {
        RETURN_THROWS();
    }
    if (too_long(1, ZSTR_LEN(domain), max_domain_length)) RETURN_THROWS();
    if (ZSTR_VAL(domain)[0] == '\0') {
        zend_argument_value_error(1, "cannot be empty");
        RETURN_THROWS();
    }
    thread_state* state = current_thread_state();
    c_domain name(domain);
    if (directory == nullptr) RETURN_STR_COPY(gettext_directory_of(state, name.get()));
    // Resolved as PHP resolves it: "" and "0" name the working directory.
    char resolved[MAXPATHLEN];
    if (ZSTR_LEN(directory) != 0 && !zend_string_equals_literal(directory, "0")) {
        if (VCWD_REALPATH(ZSTR_VAL(directory), resolved) == nullptr) RETURN_FALSE;
    } else if (VCWD_GETCWD(resolved, MAXPATHLEN) == nullptr) {
        RETURN_FALSE;
    }
    zend_string* bound = zend_string_init(resolved, std::strlen(resolved), 0);
    bind_gettext_directory(state, name.get(), bound);
    RETURN_STR(bound);
}

ZEND_FUNCTION(qz_bind_textdomain_codeset) {
    zend_string* domain;
    char* codeset = nullptr;
    size_t codeset_length;
    if (zend_parse_parameters(ZEND_NUM_ARGS(), "Ss!", &domain, &codeset, &codeset_length) ==
        FAILURE) {
        RETURN_THROWS();
    }
    if (too_long(1, ZSTR_LEN(domain), max_domain_length)) RETURN_THROWS();
    // The C library binds nothing to an empty domain.
    if (ZSTR_VAL(domain)[0] == '\0') RETURN_FALSE;
    thread_state* state = current_thread_state();
    c_domain name(domain);
    if (codeset == nullptr) {
        zend_string* bound = bound_codeset(state->gettext_domains, name.get());
        if (bound == nullptr) RETURN_FALSE;
        RETURN_STR_COPY(bound);
    }
    zend_string* bound = zend_string_init(codeset, std::strlen(codeset), 0);
    bind_gettext_codeset(state, name.get(), bound);
    RETURN_STR(bound);
}

#include "qz_gettext_functions_arginfo.h"

namespace {

// clang-format off
const zend_function_entry served_functions[] = {
    ZEND_RAW_FENTRY("textdomain", ZEND_FN(qz_textdomain), arginfo_textdomain, 0)
    ZEND_RAW_FENTRY("gettext", ZEND_FN(qz_gettext), arginfo_gettext, 0)
    ZEND_RAW_FENTRY("_", ZEND_FN(qz_gettext), arginfo__, 0)
    ZEND_RAW_FENTRY("dgettext", ZEND_FN(qz_dgettext), arginfo_dgettext, 0)
    ZEND_RAW_FENTRY("dcgettext", ZEND_FN(qz_dcgettext), arginfo_dcgettext, 0)
    ZEND_RAW_FENTRY("bindtextdomain", ZEND_FN(qz_bindtextdomain), arginfo_bindtextdomain, 0)
    ZEND_RAW_FENTRY("ngettext", ZEND_FN(qz_ngettext), arginfo_ngettext, 0)
    ZEND_RAW_FENTRY("dngettext", ZEND_FN(qz_dngettext), arginfo_dngettext, 0)
    ZEND_RAW_FENTRY("dcngettext", ZEND_FN(qz_dcngettext), arginfo_dcngettext, 0)
    ZEND_RAW_FENTRY("bind_textdomain_codeset", ZEND_FN(qz_bind_textdomain_codeset),
                    arginfo_bind_textdomain_codeset, 0)
};
// clang-format on

constexpr size_t served_count = sizeof(served_functions) / sizeof(served_functions[0]);

// The functions of PHP's gettext extension whose handlers are ours now.
taken_over_function taken[served_count];
// Whether any of them is the module's own.
bool registered_any = false;

}  // namespace

void gettext_functions_startup(int module_type) {
    gettext_domains_startup();
    for (size_t i = 0; i < served_count; ++i) {
        const zend_function_entry& served = served_functions[i];
        if (take_over_function(taken[i], served.fname, served.handler)) continue;
        // PHP's gettext is not loaded (or lacks this one): the function is
        // the module's own.
        const zend_function_entry one[] = { served, ZEND_FE_END };
        registered_any = zend_register_functions(nullptr, one, nullptr, module_type) == SUCCESS ||
                         registered_any;
    }
}

void gettext_functions_info() {
    // Without PHP's gettext, this module is what gives the script gettext:
    // the row PHP's gettext would show, said of the module.
    if (registered_any) {
        php_info_print_table_row(2, "GetText Support", "enabled (per request, by qzgettext)");
    } else {
        php_info_print_table_row(2, "gettext functions", "served per request");
    }
}

void gettext_functions_shutdown() {
    for (taken_over_function& function : taken) give_back_function(function);
    registered_any = false;
    gettext_domains_shutdown();
}
