#pragma once

#include <cstdio>

// The next character of a stream read as text, the way the Windows C run
// time's text mode reads it: a carriage return directly followed by a line
// feed reads as one line feed, and a Ctrl-Z (0x1A) ends the input. EOF at the
// end of the input or after a read error; the stream's error indicator
// (ferror) tells the two apart.
//
// On Windows standard input is in text mode and the C run time does this
// itself; elsewhere the program does it, so that one input gives the same
// header on every platform.
int read_text_char(std::FILE* stream);
