#pragma once

#include "qz_zend.h"

// A function of another extension whose handler the module replaces at
// its start, and puts back at its stop: the function's entry stays, so
// that reflection, disable_functions and callers see it as before.
struct taken_over_function {
    zend_internal_function* function = nullptr;
    zif_handler original = nullptr;
};

// Replaces the handler of the internal function `name`, when there is one.
// At module start, before the engine copies the function table for the
// threads it starts.
bool take_over_function(taken_over_function& taken, const char* name, zif_handler replacement);

void give_back_function(taken_over_function& taken);

// The function's own handler, for a replacement that builds on it.
inline void call_original(const taken_over_function& taken, INTERNAL_FUNCTION_PARAMETERS) {
    taken.original(INTERNAL_FUNCTION_PARAM_PASSTHRU);
}
