#pragma once

#include <cstddef>

// A second reading of a Plural-Forms rule, written apart from the core's to
// cross-check it: C string functions over the header as GNU gettext uses
// them, and a recursive-descent evaluator that computes the value while it
// parses, one function per precedence level.

enum class reference_outcome {
    read,
    no_nplurals,  // no "nplurals="
    no_plural,    // no "plural=" (checked first when both are missing)
    no_number,    // "nplurals=" not followed by digits
    syntax,       // the expression does not parse
    too_deep,     // nests past reference_deepest
};

// Parentheses, '!' and '?:' branches; above the core's bound, so that this
// reading accepts everything the core accepts.
constexpr int reference_deepest = 256;

struct reference_reading {
    reference_outcome outcome;
    unsigned long nplurals;    // as strtoul gives it; from no_number on
    size_t expression_length;  // up to ';', '\n' or the end; from no_number on
    unsigned long value;       // the expression's value for n; read only
};

// `header` ends at its first NUL.
reference_reading reference_read(const char* header, unsigned long n);
