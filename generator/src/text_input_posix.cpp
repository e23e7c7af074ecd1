#include "text_input.h"

namespace {

constexpr int end_of_file_mark = 0x1A;  // Ctrl-Z

}  // namespace

int read_text_char(std::FILE* stream) {
    int c = std::getc(stream);
    if (c == end_of_file_mark) {
        // Left in the stream, so every later read ends here too.
        std::ungetc(c, stream);
        return EOF;
    }
    if (c != '\r') return c;
    int next = std::getc(stream);
    if (next == '\n') return '\n';
    if (next != EOF)
        std::ungetc(next, stream);
    else if (std::ferror(stream))
        return EOF;  // the carriage return may have been half of a line end
    return '\r';
}
