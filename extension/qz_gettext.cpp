#include <cstdint>

#include "qz_functions.h"
#include "qz_log.h"
#include "qz_thread_state.h"
#include "core/find_message.h"
#include "core/msgid_index.h"

// qzgettext(key): the translation of `key` in the request's selection, or
// the key itself. The hot path takes no lock and allocates only the result
// (a found translation); the key comes back as the same string.
PHP_FUNCTION(qzgettext)
{
    zend_string* key;
    ZEND_PARSE_PARAMETERS_START(1, 1)
        Z_PARAM_STR(key)
    ZEND_PARSE_PARAMETERS_END();

    if (log_enabled(3)) {
        php_error_docref(nullptr, E_WARNING, "key is %s, keylen is %d", ZSTR_VAL(key),
                         static_cast<int>(ZSTR_LEN(key)));
    }

    const thread_state* state = current_thread_state();
    if (state->domain_slot == -1) {
        if (log_enabled(2)) {
            php_error_docref(nullptr, E_WARNING, "Invalid directoryDomain");
        }
        RETURN_STR_COPY(key);
    }
    if (state->lang_slot == 0) {
        RETURN_STR_COPY(key);
    }
    if (log_enabled(3)) {
        php_error_docref(nullptr, E_WARNING, "Using locale %d in directoryDomain %d",
                         static_cast<int>(state->lang_slot), static_cast<int>(state->domain_slot));
    }

    // Read the tables only now: a handler run by the warning above may have
    // selected again, and the table fields always belong together.
    int32_t found = -1;
    if (ZSTR_LEN(key) <= UINT32_MAX) {
        auto key_length = static_cast<uint32_t>(ZSTR_LEN(key));
        found = state->lookup_index != nullptr
                    ? find_indexed_message(*state->lookup_index, ZSTR_VAL(key), key_length)
                    : find_message(ZSTR_VAL(key), key_length, state->message_count,
                                   state->msgids);
    }
    if (found < 0) {
        if (log_enabled(2)) {
            php_error_docref(nullptr, E_WARNING, "Failed to find %s in locale %s", ZSTR_VAL(key),
                             state->locale);
        }
        RETURN_STR_COPY(key);
    }

    const catalog_entry& translation = state->msgstrs[found];
    if (translation.length == 0) {
        RETURN_EMPTY_STRING();
    }
    RETURN_STRINGL(translation.bytes, translation.length);
}
