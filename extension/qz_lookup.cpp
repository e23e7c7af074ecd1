/*
 * Carries a gettext lookup from its traces to the script's return value. begin_traced_lookup
 * settles which selection translates, the fallback searches walk the rest of a locale chain once
 * its first catalog has missed, and the return functions hand over the bytes found. A warning can
 * run script code, so the log level is read again after each one and the selection after the last.
 */
#include "qz_lookup.h"

#include <cstring>

#include "qz_engine_strings.h"

lookup begin_traced_lookup(zend_string* domain, const char* key, size_t key_length,
                           zend_long level) {
    lookup current{nullptr, level};
    if (current.level >= 3) {
        // A key holding a NUL prints only up to it, while keylen counts every byte: "a\0b" is
        // traced as a, with 3.
        php_error_docref(nullptr, E_WARNING, "key is %s, keylen is %d", key,
                         static_cast<int>(key_length));
        current.level = log_level();
    }
    thread_state* state = current_thread_state();
    const domain_entry* entry = entry_for(state, domain);
    if (entry == nullptr) return current;
    const request_selection& selection = entry->selection;
    if (!selection.made) {
        if (current.level >= 2) {
            php_error_docref(nullptr, E_WARNING, "Invalid directoryDomain");
            current.level = log_level();
        }
    } else if (selection.lang_slot != 0 && current.level >= 3) {
        php_error_docref(nullptr, E_WARNING, "Using locale %d in directoryDomain %d",
                         static_cast<int>(selection.lang_slot),
                         static_cast<int>(selection.domain_slot));
        current.level = log_level();
    }
    // The handler of a warning above may have selected again: the lookup
    // translates with the selection in force once the traces are out.
    entry = entry_for(state, domain);
    if (entry != nullptr && entry->selection.lang_slot != 0) current.selection = &entry->selection;
    return current;
}

void report_missing(lookup& current, const char* key) {
    if (current.level >= 2) {
        php_error_docref(nullptr, E_WARNING, "Failed to find %s in locale %s", key,
                         current_thread_state()->locale);
        current.level = log_level();
    }
}

void return_translation_at(zval* return_value, const char* bytes, bool copy) {
    // Emptiness is told by the address, so this test comes before the pointer is taken for an
    // engine string's text.
    if (bytes == qz::no_bytes) {
        RETURN_EMPTY_STRING();
    }
    zend_string* translation = engine_string(bytes);
    if (UNEXPECTED(copy)) {
        RETURN_STRINGL(bytes, ZSTR_LEN(translation));
    }
    // Interned strings are not reference counted: the script's value keeps nothing alive, so these
    // bytes must outlast it.
    RETURN_INTERNED_STR(translation);
}

void return_translation(zval* return_value, std::string_view translation, bool copy) {
    // Only the start is passed on and the length is read back from the engine string, so an empty
    // view must point at qz::no_bytes.
    return_translation_at(return_value, translation.data(), copy);
}

size_t c_string_length(const zend_string* text) {
    // For "ab\0cd", 5 bytes long, this gives 2.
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

const char* find_key_in_fallbacks(const request_selection& selection, zend_string* key) {
    for (uint32_t i = 0; i < selection.fallback_count; ++i) {
        const char* translation = find_key_in(selection.fallbacks[i].tables, key);
        if (translation != nullptr) return translation;
    }
    return nullptr;
}

found_message find_singular_in_fallbacks(const request_selection& selection, zend_string* whole,
                                         const char* singular, uint32_t length) {
    for (uint32_t i = 0; i < selection.fallback_count; ++i) {
        const fallback_catalog& fallback = selection.fallbacks[i];
        int32_t entry = find_singular_in(fallback.tables, whole, singular, length);
        // An entry number means something only within its own catalog, so the tables go back with
        // it; 0 is a hit.
        if (entry >= 0) return found_message{&fallback.tables, fallback.catalog, entry};
    }
    return found_message{};
}
