#pragma once

#include "qz_settings.h"
#include "core/log_message.h"

// Levelled diagnostics: a message of level n is raised as a warning only
// when qzgettext.logLevel, read at that very moment, is at least n.

inline zend_long log_level() { return QZG(log_level); }

inline bool log_enabled(int level) { return log_level() >= level; }

// Raises, in order, each collected message whose level the setting allows
// at the moment it is reached. Messages are texts carrying script data, so
// each is passed as an argument of a fixed format.
void emit_request_messages(qz::log_messages& messages);
void emit_startup_messages(const qz::log_messages& messages);
