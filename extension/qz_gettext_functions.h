#pragma once

// PHP's gettext functions served per request, when
// qzgettext.gettextFunctions is On. At module start: the handlers of PHP's
// gettext extension, when it is loaded, become the module's (its function
// entries stay); the functions it lacks are registered as the module's
// own. Module stop gives the handlers back.
void gettext_functions_startup(int module_type);
void gettext_functions_shutdown();

// The information block's row for them.
void gettext_functions_info();
