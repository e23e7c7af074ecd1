#pragma once

#include "qz_thread_state.h"
#include "core/log_message.h"

// Levelled diagnostics: a message of level n is raised as a warning only
// when qzgettext.logLevel, read at that very moment, is at least n.

// The setting's current value, parsed the way zend_ini_long parses it.
inline zend_long log_level_value(const zend_ini_entry* setting) {
    if (setting == nullptr || setting->value == nullptr) {
        return 0;
    }
    // The usual value is one digit: read it without a call.
    const zend_string* value = setting->value;
    if (ZSTR_LEN(value) == 1 && ZSTR_VAL(value)[0] >= '0' && ZSTR_VAL(value)[0] <= '9') {
        return ZSTR_VAL(value)[0] - '0';
    }
    return ZEND_STRTOL(ZSTR_VAL(value), nullptr, 0);
}

// During a request: through the entry found at request start.
inline zend_long log_level() { return log_level_value(current_thread_state()->log_level_setting); }

inline bool log_enabled(int level) { return log_level() >= level; }

// Outside a request (module start): through the engine's lookup by name.
bool startup_log_enabled(int level);

// Raises, in order, each collected message whose level the setting allows
// at the moment it is reached. Messages are texts carrying script data, so
// each is passed as an argument of a fixed format.
void emit_request_messages(qz::log_messages& messages);
void emit_startup_messages(const qz::log_messages& messages);
