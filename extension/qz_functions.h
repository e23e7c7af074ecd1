#pragma once

#include "qz_zend.h"

// Handlers of the module's PHP functions, with the engine's C linkage. Each
// parses its own arguments.
extern "C" {
PHP_FUNCTION(qzgettext);
PHP_FUNCTION(qzsetlocale);
PHP_FUNCTION(qzwfopen);
PHP_FUNCTION(qzwstat);
PHP_FUNCTION(qzwopendir);
PHP_FUNCTION(qzwcreatedirectory);
PHP_FUNCTION(qzwreaddir);
PHP_FUNCTION(qzwclosedir);
PHP_FUNCTION(qzngettext);
PHP_FUNCTION(qzpgettext);
PHP_FUNCTION(qznpgettext);
PHP_FUNCTION(qzreloadcatalogs);
PHP_FUNCTION(qzcatalogstatus);
PHP_FUNCTION(qztextdomain);
PHP_FUNCTION(qzbindtextdomain);
PHP_FUNCTION(qzdgettext);
PHP_FUNCTION(qzdngettext);
PHP_FUNCTION(qzdpgettext);
PHP_FUNCTION(qzdnpgettext);
}
