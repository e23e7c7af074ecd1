#pragma once

#include <cstdio>

// The next character of a stream read as text: a carriage return directly
// followed by a line feed reads as one line feed. EOF at the end of the
// input or after a read error.
//
// On Windows the C run time's text mode already does this for standard
// input; elsewhere the program does it itself, so that one input gives the
// same result on every platform.
int read_text_char(std::FILE* stream);
