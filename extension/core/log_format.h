#pragma once

#include "log_message.h"

#if defined(__GNUC__) || defined(__clang__)
#define QZ_PRINTF_FORMAT(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))
#else
#define QZ_PRINTF_FORMAT(format_index, first_argument)
#endif

namespace qz {

// Formats a message printf-style and appends it. When the heap is exhausted
// the message is dropped: a diagnostic must never take the process down.
void append_message(log_messages& messages, int level, const char* format, ...) noexcept
    QZ_PRINTF_FORMAT(3, 4);

}  // namespace qz
