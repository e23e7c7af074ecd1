/*
 * Declares the extension's module entry, its version and, in thread-safe shared builds, the TSRMLS
 * cache.
 */
#pragma once

extern zend_module_entry qzgettext_module_entry;
#define phpext_qzgettext_ptr &qzgettext_module_entry

#define PHP_QZGETTEXT_VERSION "1.1"

#if defined(ZTS) && defined(COMPILE_DL_QZGETTEXT)
ZEND_TSRMLS_CACHE_EXTERN()
#endif
