#pragma once

// The engine's headers are C: give them C linkage from our C++ sources, so
// that the handlers and the thread-local cache we define match what the
// engine declares.
extern "C" {
#ifdef HAVE_CONFIG_H
#include "config.h"
#endif
#include "php.h"
#include "php_ini.h"
#include "ext/standard/info.h"
#include "php_qzgettext.h"
}
