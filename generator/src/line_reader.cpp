/*
 * Gathers characters up to a line feed, the piece limit or the end of input; a last line without a
 * line feed is still returned.
 */
#include "line_reader.h"

#include "text_input.h"

read_outcome read_line_piece(std::FILE* stream, char* buffer, uint32_t* length) {
    uint32_t n = 0;
    while (n < line_piece_max) {
        int c = read_text_char(stream);
        if (c == EOF) {
            if (std::ferror(stream)) return read_failed;
            break;
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    *length = n;
    return n == 0 ? read_end : read_piece;
}
