dnl The qzgettext module for phpize builds (and in-tree ext/qzgettext).
dnl C++17: the Zend glue here, the host-independent core and the platform
dnl layer's stand-ins for the Windows calls. Only get_module is exported.

PHP_ARG_ENABLE([qzgettext],
  [whether to enable qzgettext support],
  [AS_HELP_STRING([--enable-qzgettext], [Enable qzgettext: gettext-style catalogs shared by all request threads])],
  [no])

if test "$PHP_QZGETTEXT" != "no"; then
  PHP_REQUIRE_CXX()
  PHP_CXX_COMPILE_STDCXX([17], [mandatory], [QZGETTEXT_STDCXX])

  qzgettext_glue="qzgettext.cpp qz_thread_state.cpp qz_log.cpp qz_registry_lock.cpp qz_setlocale.cpp qz_engine_strings.cpp qz_lookup.cpp qz_gettext.cpp qz_reload.cpp qz_wide_path.cpp qz_file_functions.cpp qz_dir_handle.cpp qz_dir_functions.cpp"
  qzgettext_core="core/catalog.cpp core/catalog_file.cpp core/catalog_name.cpp core/catalog_path.cpp core/catalog_registry.cpp core/find_message.cpp core/language_list.cpp core/language_load.cpp core/locale_selection.cpp core/log_format.cpp core/message_lookup.cpp core/mo_loader.cpp core/msgid_index.cpp core/plural_expression.cpp core/plural_rule.cpp core/preload.cpp core/string_table.cpp"
  qzgettext_platform="platform/path_copy.cpp platform/utf_convert.cpp platform/win32_layer_posix.cpp platform/find_file_posix.cpp platform/file_handle_posix.cpp platform/stand_in_posix.cpp"

  PHP_NEW_EXTENSION(qzgettext, $qzgettext_glue $qzgettext_core $qzgettext_platform, $ext_shared,,
    [-DZEND_ENABLE_STATIC_TSRMLS_CACHE=1 $QZGETTEXT_STDCXX -fvisibility=hidden -I@ext_srcdir@ -I@ext_srcdir@/core -I@ext_srcdir@/platform], cxx)
  PHP_ADD_BUILD_DIR([$ext_builddir/core])
  PHP_ADD_BUILD_DIR([$ext_builddir/platform])
  PHP_ADD_LIBRARY(stdc++, 1, QZGETTEXT_SHARED_LIBADD)
  PHP_SUBST(QZGETTEXT_SHARED_LIBADD)
fi
