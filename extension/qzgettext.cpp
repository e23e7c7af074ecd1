// The module frame: entry points, function table, settings, information
// block. The work itself lives in the qz_* files and the core library.

#include "qz_cache_directory.h"
#include "qz_catalog_status.h"
#include "qz_functions.h"
#include "qz_gettext_functions.h"
#include "qz_load_settings.h"
#include "qz_locale_functions.h"
#include "qz_log.h"
#include "qz_registry_lock.h"
#include "qz_request_locale.h"
#include "qz_settings.h"
#include "qz_engine_strings.h"
#include "qz_thread_state.h"
#include "qz_zend.h"
#include "core/preload.h"

#include <cstring>

#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
extern "C" {
ZEND_TSRMLS_CACHE_DEFINE()
}
#endif

#include "qzgettext_arginfo.h"

// The first eight functions are declared to the engine without parameters,
// as they always were: each parses its own arguments (the stub shows what
// it takes, and a test checks that against what it refuses), so they share
// one record without the stub's. An engine built for debugging checks every
// call against the record first and takes any argument beyond those
// declared for an error the function failed to raise, so there the record
// declares one untyped variadic parameter.
ZEND_BEGIN_ARG_INFO_EX(arginfo_parsed_by_function, 0, 0, 0)
#if ZEND_DEBUG
    ZEND_ARG_VARIADIC_INFO(0, arguments)
#endif
ZEND_END_ARG_INFO()

// clang-format off
static const zend_function_entry qzgettext_functions[] = {
    ZEND_FE(qzgettext, arginfo_parsed_by_function)
    ZEND_FE(qzsetlocale, arginfo_parsed_by_function)
    ZEND_FE(qzwfopen, arginfo_parsed_by_function)
    ZEND_FE(qzwstat, arginfo_parsed_by_function)
    ZEND_FE(qzwopendir, arginfo_parsed_by_function)
    ZEND_FE(qzwcreatedirectory, arginfo_parsed_by_function)
    ZEND_FE(qzwreaddir, arginfo_parsed_by_function)
    ZEND_FE(qzwclosedir, arginfo_parsed_by_function)
    ZEND_FE(qzngettext, arginfo_qzngettext)
    ZEND_FE(qzpgettext, arginfo_qzpgettext)
    ZEND_FE(qznpgettext, arginfo_qznpgettext)
    ZEND_FE(qzreloadcatalogs, arginfo_qzreloadcatalogs)
    ZEND_FE(qztextdomain, arginfo_qztextdomain)
    ZEND_FE(qzbindtextdomain, arginfo_qzbindtextdomain)
    ZEND_FE(qzdgettext, arginfo_qzdgettext)
    ZEND_FE(qzdngettext, arginfo_qzdngettext)
    ZEND_FE(qzdpgettext, arginfo_qzdpgettext)
    ZEND_FE(qzdnpgettext, arginfo_qzdnpgettext)
    ZEND_FE(qzcatalogstatus, arginfo_qzcatalogstatus)
    ZEND_FE_END
};
// clang-format on

// Registered by module start, each bound to its field of the globals.
PHP_INI_BEGIN()
    STD_PHP_INI_ENTRY("qzgettext.preloadDirectory", "locale/", PHP_INI_ALL, OnUpdateString,
                      preload_directory, zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.preloadLanguages", "zh,ko,ja", PHP_INI_ALL, OnUpdateString,
                      preload_languages, zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.preloadDomain", "ui", PHP_INI_ALL, OnUpdateString, preload_domain,
                      zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.logLevel", "1", PHP_INI_ALL, on_update_plain_long, log_level,
                      zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.checkModified", "0", PHP_INI_ALL, on_update_plain_long,
                      check_modified, zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.unusedAfter", "600", PHP_INI_ALL, on_update_plain_long,
                      unused_after, zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.catalogLimit", "256M", PHP_INI_ALL, on_update_byte_size,
                      catalog_limit, zend_qzgettext_globals, qzgettext_globals)
    STD_PHP_INI_ENTRY("qzgettext.localeFallback", "0", PHP_INI_ALL, OnUpdateBool, locale_fallback,
                      zend_qzgettext_globals, qzgettext_globals)
    // One for the process: catalogs are shared by every request.
    STD_PHP_INI_ENTRY("qzgettext.codeset", "", PHP_INI_SYSTEM, OnUpdateString, codeset,
                      zend_qzgettext_globals, qzgettext_globals)
    // PHP's gettext functions, setlocale() and putenv() served per request.
    STD_PHP_INI_ENTRY("qzgettext.gettextFunctions", "0", PHP_INI_SYSTEM, OnUpdateBool,
                      gettext_functions, zend_qzgettext_globals, qzgettext_globals)
    // The folder the server's processes share; empty: the user's own under
    // the system's temporary folder.
    STD_PHP_INI_ENTRY("qzgettext.cacheDirectory", "", PHP_INI_SYSTEM, OnUpdateString,
                      cache_directory, zend_qzgettext_globals, qzgettext_globals)
PHP_INI_END()

// Loads the configured languages of the configured directory and domain
// into the first registry slot, before any request can ask for them.
static void preload_configured_catalogs() {
    qz::load_settings settings = startup_load_settings();
    qz::log_messages messages;
    // Canonical, as a selection's directory is: a request that names the
    // folder in any spelling (a trailing slash, a link, "./") then finds
    // the preloaded slot instead of loading every language again.
    const char* configured = QZG(preload_directory);
    char canonical[MAXPATHLEN];
    const char* directory = configured[0] != '\0' && VCWD_REALPATH(configured, canonical) != nullptr
                                ? canonical
                                : configured;
    try {
        qz::preload_catalogs(the_registry, directory, QZG(preload_domain), QZG(preload_languages),
                             settings, messages);
    } catch (...) {
        // Out of memory at start-up: the module still loads, with what it got.
    }
    emit_startup_messages(messages);
}

// Every thread's copy starts empty; the engine then sets each field through
// its setting's update handler.
static void construct_globals(void* globals) {
#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
    ZEND_TSRMLS_CACHE_UPDATE();
#endif
    std::memset(globals, 0, sizeof(zend_qzgettext_globals));
}

static PHP_MINIT_FUNCTION(qzgettext) {
#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
    ZEND_TSRMLS_CACHE_UPDATE();
#endif
    translations_copied = type == MODULE_TEMPORARY;
    thread_state_allocate();
    registry_mutex_create();
    REGISTER_INI_ENTRIES();
    request_locale_startup();
    if (QZG(gettext_functions)) {
        locale_functions_take_over();
        gettext_functions_startup(type);
    }
    preload_configured_catalogs();
    return SUCCESS;
}

// The start in reverse: nothing of the module is left behind, so that an
// engine started again in the same process starts afresh.
static PHP_MSHUTDOWN_FUNCTION(qzgettext) {
    cache_directory_shutdown();
    qz::clear_registry(the_registry);
    if (QZG(gettext_functions)) gettext_functions_shutdown();
    locale_functions_give_back();
    request_locale_shutdown();
    UNREGISTER_INI_ENTRIES();
    registry_mutex_destroy();
    thread_state_free();
    return SUCCESS;
}

static PHP_RINIT_FUNCTION(qzgettext) {
#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
    ZEND_TSRMLS_CACHE_UPDATE();
#endif
    thread_state_reset();
    request_locale_activate();
    cache_directory_request_start();
    return SUCCESS;
}

// The request's end. Not at the module's own request end: other modules
// may run the script's code after it. The catalogs the request selected
// stay held until the thread's next request (see thread_state::held).
static ZEND_MODULE_POST_ZEND_DEACTIVATE_D(qzgettext) {
    thread_state_release();
    request_locale_deactivate();
    return SUCCESS;
}

static PHP_MINFO_FUNCTION(qzgettext) {
    php_info_print_table_start();
    php_info_print_table_header(2, "qzgettext support", "enabled");
    if (QZG(gettext_functions)) gettext_functions_info();
    print_catalog_totals();
    php_info_print_table_end();
    DISPLAY_INI_ENTRIES();
}

zend_module_entry qzgettext_module_entry = {
    STANDARD_MODULE_HEADER,         // size, API number, debug, thread safety, ini, deps
    "qzgettext",                    // name
    qzgettext_functions,            // functions
    PHP_MINIT(qzgettext),           // module start
    PHP_MSHUTDOWN(qzgettext),       // module stop
    PHP_RINIT(qzgettext),           // request start
    nullptr,                        // request end: see the post-deactivate step
    PHP_MINFO(qzgettext),           // information block
    PHP_QZGETTEXT_VERSION,          // version
    PHP_MODULE_GLOBALS(qzgettext),  // the settings: size, id
    construct_globals,              // their constructor
    nullptr,                        // and no destructor: they own nothing
    ZEND_MODULE_POST_ZEND_DEACTIVATE_N(qzgettext),  // the request's end, once its code is done
    STANDARD_MODULE_PROPERTIES_EX                   // started, type, handle, number, build id
};

#ifdef COMPILE_DL_QZGETTEXT
ZEND_GET_MODULE(qzgettext)
#endif
