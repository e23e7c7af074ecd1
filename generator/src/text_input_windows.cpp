#include "text_input.h"

// Standard input is in text mode: the C run time turns CR LF into LF.
int read_text_char(std::FILE* stream) { return std::getc(stream); }
