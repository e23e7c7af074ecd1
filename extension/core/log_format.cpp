/*
 * Formats in two passes, one to measure and one to write, so no fixed buffer cuts a message.
 */
#include "log_format.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

namespace qz {

void append_message(log_messages& messages, int level, const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // The measuring pass uses up its list, so it gets a copy.
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length >= 0) {
        try {
            std::string text(static_cast<size_t>(length), '\0');
            // "abc" measures 3 and is written with size 4: the NUL lands on the string's own
            // terminator.
            std::vsnprintf(&text[0], text.size() + 1, format, arguments);
            messages.push_back(log_message{level, std::move(text)});
        } catch (const std::bad_alloc&) {
        }
    }
    va_end(arguments);
}

}  // namespace qz
