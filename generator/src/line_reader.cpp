#include "line_reader.h"

#include "text_input.h"

uint32_t read_line_piece(std::FILE* stream, char* buffer) {
    uint32_t length = 0;
    while (length < line_piece_max) {
        int c = read_text_char(stream);
        if (c == EOF) break;
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    return length;
}
