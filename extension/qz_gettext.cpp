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

// The engine keeps a string's hash with it, and the msgid indexes are keyed
// by that hash: a literal key costs no hashing at all.
static const char* find_key_in(const qz::lookup_tables& tables, zend_string* key) {
    if (ZSTR_LEN(key) > UINT32_MAX) return nullptr;
    uint64_t hash = tables.index != nullptr ? zend_string_hash_val(key) : 0;
    return qz::find_translation(tables, hash, ZSTR_VAL(key), static_cast<uint32_t>(ZSTR_LEN(key)));
}

// A key not in the first catalog of a locale chain, from the first of the
// others that holds it.
static zend_never_inline const char* find_key_in_fallbacks(const request_selection& selection,
                                                           zend_string* key) {
    for (uint32_t i = 0; i < selection.fallback_count; ++i) {
        const char* translation = find_key_in(selection.fallbacks[i].tables, key);
        if (translation != nullptr) return translation;
    }
    return nullptr;
}

static inline const char* find_key(const request_selection& selection, zend_string* key) {
    const char* translation = find_key_in(selection.tables, key);
    if (translation != nullptr || selection.fallback_count == 0) return translation;
    return find_key_in_fallbacks(selection, key);
}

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

// Where a message was found: its entry in the catalog of the selection's
// chain that holds it.
struct found_message {
    const qz::lookup_tables* tables = nullptr;
    const qz::catalog* catalog = nullptr;
    int32_t entry = -1;
};

// The entry of a singular in one catalog: through the msgid index by the
// engine's hash of `whole` (the singular as a whole engine string) when
// there is both, else by the catalog's own search.
static inline int32_t find_singular_in(const qz::lookup_tables& tables, zend_string* whole,
                                       const char* singular, uint32_t length) {
    return whole != nullptr && tables.index != nullptr
               ? qz::find_by_singular(tables, zend_string_hash_val(whole), singular, length)
               : qz::find_by_singular(tables, singular, length);
}

// A singular not in the first catalog of a locale chain, in the first of the
// others that holds it.
static zend_never_inline found_message find_singular_in_fallbacks(
    const request_selection& selection, zend_string* whole, const char* singular, uint32_t length) {
    for (uint32_t i = 0; i < selection.fallback_count; ++i) {
        const fallback_catalog& fallback = selection.fallbacks[i];
        int32_t entry = find_singular_in(fallback.tables, whole, singular, length);
        if (entry >= 0) return found_message{&fallback.tables, fallback.catalog, entry};
    }
    return found_message{};
}

// The entry of a singular (a context key or an ngettext singular), which
// holds no NUL: a plain msgid or a plural entry, as gettext finds it, in the
// first catalog of the chain that holds one.
static zend_always_inline found_message find_singular_entry(lookup& current, const char* singular,
                                                            size_t length, zend_string* whole) {
    found_message found;
    if (UNEXPECTED(length > UINT32_MAX)) return found;
    auto length32 = static_cast<uint32_t>(length);
    const request_selection& selection = *current.selection;
    found.entry = find_singular_in(selection.tables, whole, singular, length32);
    if (EXPECTED(found.entry >= 0)) {
        found.tables = &selection.tables;
        found.catalog = selection.selected;
        return found;
    }
    if (selection.fallback_count != 0) {
        found = find_singular_in_fallbacks(selection, whole, singular, length32);
        if (found.entry >= 0) return found;
    }
    report_missing(current, singular);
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
