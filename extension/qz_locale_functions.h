#pragma once

// PHP's setlocale() and putenv() served per request, from module start to
// module stop (with qzgettext.gettextFunctions).
void locale_functions_take_over();
void locale_functions_give_back();
