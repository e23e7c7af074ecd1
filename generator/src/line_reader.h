#pragma once

#include <cstdint>
#include <cstdio>

// One read holds at most this many characters, plus a terminating zero.
constexpr uint32_t line_piece_max = 4094;
constexpr uint32_t line_buffer_size = 4096;

// Reads the next piece of a line into `buffer` (line_buffer_size bytes): up
// to and including a line feed, or line_piece_max characters, whichever
// comes first. Returns the number of characters stored, 0 at the end of the
// input; buffer[result] is 0. Input is read as text (see read_text_char).
// The count covers every byte read, so a zero byte inside a line does not
// hide the line feed that ends it.
uint32_t read_line_piece(std::FILE* stream, char* buffer);
