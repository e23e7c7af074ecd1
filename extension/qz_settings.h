#pragma once

#include "qz_zend.h"

// The module's settings as typed globals, one copy per thread in a
// thread-safe engine. The engine writes each field through its setting's
// update handler whenever the setting changes (php.ini, ini_set(), the
// restore at request end), so a read is a plain load of the value in force.
// clang-format off
ZEND_BEGIN_MODULE_GLOBALS(qzgettext)
    char* preload_directory;
    char* preload_languages;
    char* preload_domain;
    zend_long log_level;
    zend_long check_modified;  // seconds; 0: never
    zend_long unused_after;    // seconds
    zend_ulong catalog_limit;  // bytes; 0: no limit
    bool locale_fallback;
    char* codeset;  // "": translations as stored
    bool gettext_functions;  // PHP's gettext functions, setlocale(), putenv() served
    char* cache_directory;  // "": the user's own under the temporary folder
ZEND_END_MODULE_GLOBALS(qzgettext)
// clang-format on

ZEND_EXTERN_MODULE_GLOBALS(qzgettext)

#define QZG(field) ZEND_MODULE_GLOBALS_ACCESSOR(qzgettext, field)

// Integer settings read as the engine's zend_ini_long() reads a value
// (strtol, any base, no quantity suffix, no warning), as they always were.
ZEND_INI_MH(on_update_plain_long);

// A size with K, M or G, as memory_limit takes it; anything else is refused
// with the engine's own warning.
ZEND_INI_MH(on_update_byte_size);
