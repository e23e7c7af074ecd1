#pragma once

#include <cstdint>
#include <cstdio>

// One read holds at most this many characters, plus a terminating zero.
constexpr uint32_t line_piece_max = 4094;
constexpr uint32_t line_buffer_size = 4096;

enum read_outcome { read_piece, read_end, read_failed };

// Reads the next piece of a line into `buffer` (line_buffer_size bytes): up
// to and including a line feed, or line_piece_max characters, whichever
// comes first. read_piece with *length characters stored and
// buffer[*length] = 0; read_end at the end of the input; read_failed after a
// read error, which ends the input (what was read of the piece before it is
// dropped). Input is read as text (see read_text_char). The length counts
// every byte read, so a zero byte inside a line does not hide the line feed
// that ends it.
read_outcome read_line_piece(std::FILE* stream, char* buffer, uint32_t* length);
