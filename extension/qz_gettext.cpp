// The lookup functions: qzgettext, gettext's plural and context forms, and
// the forms of each in another text domain. None takes a lock, and none
// copies a translation but from a selection that hands out copies: each
// reads the tables of the catalog the request selected and holds.

#include <cstdint>
#include <cstring>

#include "qz_functions.h"
#include "qz_log.h"
#include "qz_lookup.h"
#include "core/message_lookup.h"
#include "core/plural_rule.h"

// The translation of `key` in `domain` (null: the default domain), or the
// key itself.
static inline void gettext_in(zval* return_value, zend_string* domain, zend_string* key) {
    lookup current = begin_lookup(domain, ZSTR_VAL(key), ZSTR_LEN(key));
    const char* translation =
        current.selection == nullptr ? nullptr : find_key(*current.selection, key);
    if (translation == nullptr) {
        if (current.selection != nullptr) report_missing(current, ZSTR_VAL(key));
        RETURN_STR_COPY(key);
    }
    return_translation_at(return_value, translation, current.selection->copies);
}

// qzgettext(key): the translation of `key` in the request's selection, or
// the key itself.
PHP_FUNCTION(qzgettext) {
    zend_string* key;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STR(key)
    ZEND_PARSE_PARAMETERS_END();
    gettext_in(return_value, nullptr, key);
}

// qzdgettext(domain, key): qzgettext in another text domain.
PHP_FUNCTION(qzdgettext) {
    zend_string* domain;
    zend_string* key;
    ZEND_PARSE_PARAMETERS_START(2, 2)
        Z_PARAM_STR(domain)
        Z_PARAM_STR(key)
    ZEND_PARSE_PARAMETERS_END();
    gettext_in(return_value, domain, key);
}

// The key of a message with a context: the context, byte 4, the msgid, as
// catalogs store it, each cut at a NUL as gettext's C interface sees them.
// Short keys are built on the stack.
class context_key {
public:
    context_key(const zend_string* context, const zend_string* msgid) {
        size_t context_length = c_string_length(context);
        size_t msgid_length = c_string_length(msgid);
        length_ = context_length + 1 + msgid_length;
        bytes_ = length_ < sizeof(inline_) ? inline_ : static_cast<char*>(emalloc(length_ + 1));
        std::memcpy(bytes_, ZSTR_VAL(context), context_length);
        bytes_[context_length] = '\x04';
        std::memcpy(bytes_ + context_length + 1, ZSTR_VAL(msgid), msgid_length);
        bytes_[length_] = '\0';
    }
    ~context_key() {
        if (bytes_ != inline_) efree(bytes_);
    }
    context_key(const context_key&) = delete;
    context_key& operator=(const context_key&) = delete;

    const char* bytes() const { return bytes_; }
    size_t length() const { return length_; }

private:
    size_t length_;
    char* bytes_;
    char inline_[256];
};

// The entry of a singular (a context key or an ngettext singular), which
// holds no NUL: a plain msgid or a plural entry, as gettext finds it, in the
// first catalog of the chain that holds one.
static zend_always_inline found_message find_singular_entry(lookup& current, const char* singular,
                                                            size_t length, zend_string* whole) {
    found_message found = find_singular(*current.selection, singular, length, whole);
    if (found.entry < 0) report_missing(current, singular);
    return found;
}

// The entry of a message in a context, found as gettext finds it;
// `current` receives what the lookup in `domain` found to translate with.
static found_message find_in_context(zend_string* domain, const context_key& key, lookup& current) {
    current = begin_lookup(domain, key.bytes(), key.length());
    return current.selection == nullptr
               ? found_message{}
               : find_singular_entry(current, key.bytes(), key.length(), nullptr);
}

// The translation of msgid in a context, as gettext's pgettext gives it, or
// the msgid.
static void pgettext_in(zval* return_value, zend_string* domain, zend_string* context,
                        zend_string* msgid) {
    context_key key(context, msgid);
    lookup current;
    found_message found = find_in_context(domain, key, current);
    if (found.entry < 0) {
        return_c_string(return_value, msgid);
        return;
    }
    return_translation(return_value, qz::translation_form(*found.tables, found.entry, 0),
                       current.selection->copies);
}

// qzpgettext(context, msgid): the translation of msgid in that context.
PHP_FUNCTION(qzpgettext) {
    zend_string* context;
    zend_string* msgid;
    ZEND_PARSE_PARAMETERS_START(2, 2)
        Z_PARAM_STR(context)
        Z_PARAM_STR(msgid)
    ZEND_PARSE_PARAMETERS_END();
    pgettext_in(return_value, nullptr, context, msgid);
}

// qzdpgettext(domain, context, msgid): qzpgettext in another text domain.
PHP_FUNCTION(qzdpgettext) {
    zend_string* domain;
    zend_string* context;
    zend_string* msgid;
    ZEND_PARSE_PARAMETERS_START(3, 3)
        Z_PARAM_STR(domain)
        Z_PARAM_STR(context)
        Z_PARAM_STR(msgid)
    ZEND_PARSE_PARAMETERS_END();
    pgettext_in(return_value, domain, context, msgid);
}

// The form of the message found that its catalog's plural rule gives for
// n. A catalog whose rule could not be read counts with n != 1; the request
// is told so once for each catalog it uses.
static void return_plural_form(zval* return_value, const lookup& current,
                               const found_message& found, unsigned long n) {
    const qz::catalog* selected = found.catalog;
    const std::string_view translation =
        qz::translation_form(*found.tables, found.entry, qz::plural_form(selected->plural, n));
    // Returned before any warning: its handler may select again, and a
    // catalog whose translations are handed out as copies may go then.
    return_translation(return_value, translation, current.selection->copies);
    thread_state* state = current_thread_state();
    if (!selected->plural_problem.empty() && state->plural_warned != selected) {
        state->plural_warned = selected;
        if (current.level >= 1) {
            php_error_docref(nullptr, E_WARNING, "Plural-Forms unusable for: %s %s", state->locale,
                             selected->plural_problem.c_str());
        }
    }
}

// The form of the translation for n, as gettext's ngettext gives it;
// untranslated, the singular when n is 1 and the plural otherwise. n counts
// as the C interface's unsigned long.
static zend_always_inline void ngettext_in(zval* return_value, zend_string* domain,
                                           zend_string* singular, zend_string* plural,
                                           zend_long count) {
    const auto n = static_cast<unsigned long>(count);
    size_t length = c_string_length(singular);
    lookup current = begin_lookup(domain, ZSTR_VAL(singular), length);
    found_message found =
        current.selection == nullptr
            ? found_message{}
            : find_singular_entry(current, ZSTR_VAL(singular), length,
                                  length == ZSTR_LEN(singular) ? singular : nullptr);
    if (found.entry < 0) {
        return_c_string(return_value, n == 1 ? singular : plural);
        return;
    }
    return_plural_form(return_value, current, found, n);
}

// qzngettext(singular, plural, n)
PHP_FUNCTION(qzngettext) {
    zend_string* singular;
    zend_string* plural;
    zend_long count;
    ZEND_PARSE_PARAMETERS_START(3, 3)
        Z_PARAM_STR(singular)
        Z_PARAM_STR(plural)
        Z_PARAM_LONG(count)
    ZEND_PARSE_PARAMETERS_END();
    ngettext_in(return_value, nullptr, singular, plural, count);
}

// qzdngettext(domain, singular, plural, n): qzngettext in another domain.
PHP_FUNCTION(qzdngettext) {
    zend_string* domain;
    zend_string* singular;
    zend_string* plural;
    zend_long count;
    ZEND_PARSE_PARAMETERS_START(4, 4)
        Z_PARAM_STR(domain)
        Z_PARAM_STR(singular)
        Z_PARAM_STR(plural)
        Z_PARAM_LONG(count)
    ZEND_PARSE_PARAMETERS_END();
    ngettext_in(return_value, domain, singular, plural, count);
}

// qzngettext in a context.
static void npgettext_in(zval* return_value, zend_string* domain, zend_string* context,
                         zend_string* singular, zend_string* plural, zend_long count) {
    const auto n = static_cast<unsigned long>(count);
    context_key key(context, singular);
    lookup current;
    found_message found = find_in_context(domain, key, current);
    if (found.entry < 0) {
        return_c_string(return_value, n == 1 ? singular : plural);
        return;
    }
    return_plural_form(return_value, current, found, n);
}

// qznpgettext(context, singular, plural, n)
PHP_FUNCTION(qznpgettext) {
    zend_string* context;
    zend_string* singular;
    zend_string* plural;
    zend_long count;
    ZEND_PARSE_PARAMETERS_START(4, 4)
        Z_PARAM_STR(context)
        Z_PARAM_STR(singular)
        Z_PARAM_STR(plural)
        Z_PARAM_LONG(count)
    ZEND_PARSE_PARAMETERS_END();
    npgettext_in(return_value, nullptr, context, singular, plural, count);
}

// qzdnpgettext(domain, context, singular, plural, n): in another domain.
PHP_FUNCTION(qzdnpgettext) {
    zend_string* domain;
    zend_string* context;
    zend_string* singular;
    zend_string* plural;
    zend_long count;
    ZEND_PARSE_PARAMETERS_START(5, 5)
        Z_PARAM_STR(domain)
        Z_PARAM_STR(context)
        Z_PARAM_STR(singular)
        Z_PARAM_STR(plural)
        Z_PARAM_LONG(count)
    ZEND_PARSE_PARAMETERS_END();
    npgettext_in(return_value, domain, context, singular, plural, count);
}
