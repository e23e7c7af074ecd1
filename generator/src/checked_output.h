#pragma once

// Formatted output to standard output. A failed write (a full disk, a closed
// pipe) ends the program at once with "ERROR: Cannot write output" and exit
// code 1, so a cut header never ends in success.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void write_output(const char* format, ...);

// Flushes standard output; a failure ends the program as above.
void finish_output();
