#include "qz_log.h"

void emit_startup_messages(const qz::log_messages& messages) {
    for (const qz::log_message& message : messages) {
        if (log_enabled(message.level)) {
            php_error_docref(nullptr, E_WARNING, "%s", message.text.c_str());
        }
    }
}

namespace {
struct pending_message {
    int level;
    zend_string* text;
};
}  // namespace

void emit_request_messages(qz::log_messages& messages) {
    if (messages.empty()) {
        return;
    }
    // A warning may run a script's error handler, and a fatal error there
    // leaves this frame without unwinding it. Move the texts into request
    // memory first, which the engine reclaims in that case, and free the
    // heap copies before anything is raised.
    size_t count = messages.size();
    auto* pending = static_cast<pending_message*>(safe_emalloc(count, sizeof(pending_message), 0));
    for (size_t i = 0; i < count; ++i) {
        pending[i].level = messages[i].level;
        pending[i].text = zend_string_init(messages[i].text.data(), messages[i].text.size(), 0);
    }
    qz::log_messages().swap(messages);

    for (size_t i = 0; i < count; ++i) {
        if (log_enabled(pending[i].level)) {
            php_error_docref(nullptr, E_WARNING, "%s", ZSTR_VAL(pending[i].text));
        }
        zend_string_release(pending[i].text);
    }
    efree(pending);
}
