#include <cstdint>
#include <cstring>

#include "qz_functions.h"
#include "qz_log.h"
#include "qz_lookup.h"
#include "core/message_lookup.h"
#include "core/plural_rule.h"

// qzgettext(key): the translation of `key` in the request's selection, or
// the key itself. The hot path takes no lock and allocates nothing: the
// translation and the key come back as the strings they are.
PHP_FUNCTION(qzgettext) {
    zend_string* key;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STR(key)
    ZEND_PARSE_PARAMETERS_END();

    const thread_state* state = translating_state(ZSTR_VAL(key), ZSTR_LEN(key));
    if (state == nullptr) RETURN_STR_COPY(key);
    int32_t found = -1;
    if (ZSTR_LEN(key) <= UINT32_MAX) {
        found = qz::find_exact(state->tables, ZSTR_VAL(key), static_cast<uint32_t>(ZSTR_LEN(key)));
    }
    if (found < 0) {
        report_missing(state, ZSTR_VAL(key));
        RETURN_STR_COPY(key);
    }
    return_translation(return_value, state->tables.translations[found]);
}

// The key of a message with a context: the context, byte 4, the msgid, as
// catalogs store it. Short keys are built on the stack.
class context_key {
public:
    context_key(const zend_string* context, const zend_string* msgid)
        : context_length_(c_string_length(context)), length_(0) {
        size_t msgid_length = c_string_length(msgid);
        length_ = context_length_ + 1 + msgid_length;
        bytes_ = length_ < sizeof(inline_) ? inline_ : static_cast<char*>(emalloc(length_ + 1));
        std::memcpy(bytes_, ZSTR_VAL(context), context_length_);
        bytes_[context_length_] = '\x04';
        std::memcpy(bytes_ + context_length_ + 1, ZSTR_VAL(msgid), msgid_length);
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
    size_t context_length_;
    size_t length_;
    char* bytes_;
    char inline_[256];
};

static int32_t find_context_entry(const thread_state* state, const context_key& key) {
    if (key.length() > UINT32_MAX) return -1;
    int32_t found =
        qz::find_by_singular(state->tables, key.bytes(), static_cast<uint32_t>(key.length()));
    if (found < 0) report_missing(state, key.bytes());
    return found;
}

// qzpgettext(context, msgid): the translation of msgid in that context, as
// gettext's pgettext gives it, or the msgid.
PHP_FUNCTION(qzpgettext) {
    zend_string* context;
    zend_string* msgid;
    ZEND_PARSE_PARAMETERS_START(2, 2)
        Z_PARAM_STR(context)
        Z_PARAM_STR(msgid)
    ZEND_PARSE_PARAMETERS_END();

    context_key key(context, msgid);
    const thread_state* state = translating_state(key.bytes(), key.length());
    int32_t found = state == nullptr ? -1 : find_context_entry(state, key);
    if (found < 0) {
        return_c_string(return_value, msgid);
        return;
    }
    return_translation_form(return_value, state->tables.translations[found], 0);
}

// The form of entry `found` that the selected catalog's plural rule gives
// for n. A catalog whose rule could not be read counts with n != 1; the
// request is told so once for each catalog it uses.
static void return_plural_form(zval* return_value, const thread_state* state, int32_t found,
                               unsigned long n) {
    // Taken before any warning: its handler may select again, and the
    // request holds this catalog to its end whatever it selects.
    const qz::catalog* selected = state->selected;
    const qz::catalog_entry translation = state->tables.translations[found];
    uint32_t form = qz::plural_form(selected->plural, n);
    if (!selected->plural_problem.empty() && state->plural_warned != selected) {
        current_thread_state()->plural_warned = selected;
        if (log_enabled(1)) {
            php_error_docref(nullptr, E_WARNING, "Plural-Forms unusable for: %s %s",
                             state->locale, selected->plural_problem.c_str());
        }
    }
    return_translation_form(return_value, translation, form);
}

// qzngettext(singular, plural, n): the form of the translation for n, as
// gettext's ngettext gives it; untranslated, the singular when n is 1 and
// the plural otherwise. n counts as the C interface's unsigned long.
PHP_FUNCTION(qzngettext) {
    zend_string* singular;
    zend_string* plural;
    zend_long count;
    ZEND_PARSE_PARAMETERS_START(3, 3)
        Z_PARAM_STR(singular)
        Z_PARAM_STR(plural)
        Z_PARAM_LONG(count)
    ZEND_PARSE_PARAMETERS_END();

    const auto n = static_cast<unsigned long>(count);
    size_t singular_length = c_string_length(singular);
    const thread_state* state = translating_state(ZSTR_VAL(singular), singular_length);
    int32_t found = -1;
    if (state != nullptr && singular_length <= UINT32_MAX) {
        found = qz::find_by_singular(state->tables, ZSTR_VAL(singular),
                                     static_cast<uint32_t>(singular_length));
        if (found < 0) report_missing(state, ZSTR_VAL(singular));
    }
    if (found < 0) {
        return_c_string(return_value, n == 1 ? singular : plural);
        return;
    }
    return_plural_form(return_value, state, found, n);
}

// qznpgettext(context, singular, plural, n): qzngettext in that context.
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

    const auto n = static_cast<unsigned long>(count);
    context_key key(context, singular);
    const thread_state* state = translating_state(key.bytes(), key.length());
    int32_t found = state == nullptr ? -1 : find_context_entry(state, key);
    if (found < 0) {
        return_c_string(return_value, n == 1 ? singular : plural);
        return;
    }
    return_plural_form(return_value, state, found, n);
}
