#include "qz_lookup.h"

#include <cstring>

#include "qz_engine_strings.h"

lookup begin_traced_lookup(const char* key, size_t key_length, zend_long level) {
    lookup current{nullptr, level};
    if (current.level >= 3) {
        php_error_docref(nullptr, E_WARNING, "key is %s, keylen is %d", key,
                         static_cast<int>(key_length));
        current.level = log_level();
    }
    const thread_state* state = current_thread_state();
    if (!state->selection_made) {
        if (current.level >= 2) {
            php_error_docref(nullptr, E_WARNING, "Invalid directoryDomain");
            current.level = log_level();
        }
    } else if (state->lang_slot != 0 && current.level >= 3) {
        php_error_docref(nullptr, E_WARNING, "Using locale %d in directoryDomain %d",
                         static_cast<int>(state->lang_slot), static_cast<int>(state->domain_slot));
        current.level = log_level();
    }
    // The handler of a warning above may have selected again: the lookup
    // translates with the selection in force once the traces are out.
    if (state->lang_slot != 0) current.state = state;
    return current;
}

void report_missing(lookup& current, const char* key) {
    if (current.level >= 2) {
        php_error_docref(nullptr, E_WARNING, "Failed to find %s in locale %s", key,
                         current.state->locale);
        current.level = log_level();
    }
}

void return_translation_at(zval* return_value, const char* bytes) {
    if (bytes == qz::no_bytes) {
        RETURN_EMPTY_STRING();
    }
    zend_string* translation = engine_string(bytes);
    if (UNEXPECTED(translations_copied)) {
        RETURN_STRINGL(bytes, ZSTR_LEN(translation));
    }
    RETURN_INTERNED_STR(translation);
}

void return_translation(zval* return_value, const qz::catalog_entry& translation) {
    return_translation_at(return_value, qz::start_of(translation));
}

size_t c_string_length(const zend_string* text) {
    const void* nul = std::memchr(ZSTR_VAL(text), '\0', ZSTR_LEN(text));
    return nul == nullptr ? ZSTR_LEN(text)
                          : static_cast<size_t>(static_cast<const char*>(nul) - ZSTR_VAL(text));
}

void return_c_string(zval* return_value, zend_string* text) {
    size_t length = c_string_length(text);
    if (length == ZSTR_LEN(text)) {
        RETURN_STR_COPY(text);
    }
    RETURN_STRINGL(ZSTR_VAL(text), length);
}
