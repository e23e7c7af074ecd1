// The module frame: entry points, function table, settings, information
// block. The work itself lives in the qz_* files and the core library.

#include "qz_functions.h"
#include "qz_log.h"
#include "qz_registry_lock.h"
#include "qz_thread_state.h"
#include "qz_zend.h"
#include "core/preload.h"

#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
extern "C" {
ZEND_TSRMLS_CACHE_DEFINE()
}
#endif

// Every function parses its own arguments, so all of them share one record:
// no required argument, no parameters, no return type. An engine built for
// debugging checks every call against the record first and takes any
// argument beyond those declared for an error the function failed to raise,
// so there the record declares one untyped variadic parameter instead.
ZEND_BEGIN_ARG_INFO_EX(arginfo_qz_any, 0, 0, 0)
#if ZEND_DEBUG
    ZEND_ARG_VARIADIC_INFO(0, arguments)
#endif
ZEND_END_ARG_INFO()

static const zend_function_entry qzgettext_functions[] = {
    ZEND_FE(qzgettext, arginfo_qz_any)
    ZEND_FE(qzsetlocale, arginfo_qz_any)
    ZEND_FE(qzwfopen, arginfo_qz_any)
    ZEND_FE(qzwstat, arginfo_qz_any)
    ZEND_FE(qzwopendir, arginfo_qz_any)
    ZEND_FE(qzwcreatedirectory, arginfo_qz_any)
    ZEND_FE(qzwreaddir, arginfo_qz_any)
    ZEND_FE(qzwclosedir, arginfo_qz_any)
    ZEND_FE_END
};

// Registered by module start. The module keeps no copy of their values: each
// use reads the current one.
PHP_INI_BEGIN()
    PHP_INI_ENTRY("qzgettext.preloadDirectory", "locale/", PHP_INI_ALL, nullptr)
    PHP_INI_ENTRY("qzgettext.preloadLanguages", "zh,ko,ja", PHP_INI_ALL, nullptr)
    PHP_INI_ENTRY("qzgettext.preloadDomain", "ui", PHP_INI_ALL, nullptr)
    PHP_INI_ENTRY("qzgettext.logLevel", "1", PHP_INI_ALL, nullptr)
PHP_INI_END()

static const char* setting_text(const char* name, size_t name_length)
{
    const char* value = zend_ini_string_ex(name, name_length, 0, nullptr);
    return value != nullptr ? value : "";
}

#define QZ_SETTING(name) setting_text(name, sizeof(name) - 1)

// Loads the configured languages of the configured directory and domain
// into the first registry slot, before any request can ask for them.
static void preload_configured_catalogs()
{
    log_messages messages;
    try {
        preload_catalogs(the_registry, QZ_SETTING("qzgettext.preloadDirectory"),
                         QZ_SETTING("qzgettext.preloadDomain"),
                         QZ_SETTING("qzgettext.preloadLanguages"), messages);
    } catch (...) {
        // Out of memory at start-up: the module still loads, with what it got.
    }
    emit_startup_messages(messages);
}

static PHP_MINIT_FUNCTION(qzgettext)
{
#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
    ZEND_TSRMLS_CACHE_UPDATE();
#endif
    thread_state_allocate();
    registry_mutex_create();
    REGISTER_INI_ENTRIES();
    preload_configured_catalogs();
    return SUCCESS;
}

static PHP_MSHUTDOWN_FUNCTION(qzgettext)
{
    UNREGISTER_INI_ENTRIES();
    registry_mutex_destroy();
    return SUCCESS;
}

static PHP_RINIT_FUNCTION(qzgettext)
{
#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
    ZEND_TSRMLS_CACHE_UPDATE();
#endif
    thread_state_reset();
    return SUCCESS;
}

static PHP_RSHUTDOWN_FUNCTION(qzgettext)
{
    thread_state_release();
    return SUCCESS;
}

static PHP_MINFO_FUNCTION(qzgettext)
{
    php_info_print_table_start();
    php_info_print_table_header(2, "qzgettext support", "enabled");
    php_info_print_table_end();
    DISPLAY_INI_ENTRIES();
}

zend_module_entry qzgettext_module_entry = {
    STANDARD_MODULE_HEADER,           // size, API number, debug, thread safety, ini, deps
    "qzgettext",                      // name
    qzgettext_functions,              // functions
    PHP_MINIT(qzgettext),             // module start
    PHP_MSHUTDOWN(qzgettext),         // module stop
    PHP_RINIT(qzgettext),             // request start
    PHP_RSHUTDOWN(qzgettext),         // request end
    PHP_MINFO(qzgettext),             // information block
    PHP_QZGETTEXT_VERSION,            // version
    STANDARD_MODULE_PROPERTIES        // no globals; started, type, handle, number, build id
};

#ifdef COMPILE_DL_QZGETTEXT
ZEND_GET_MODULE(qzgettext)
#endif
