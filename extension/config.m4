dnl The qzgettext module for phpize builds (and in-tree ext/qzgettext).
dnl C++17: the Zend glue here, the host-independent core and the platform
dnl layer's stand-ins for the Windows calls. Only get_module is exported.
dnl Built unless disabled, so that a plain ./configure (what PIE runs)
dnl builds it.

PHP_ARG_ENABLE([qzgettext],
  [whether to enable qzgettext support],
  [AS_HELP_STRING([--disable-qzgettext], [Do not build qzgettext: gettext-style catalogs shared by all request threads])],
  [yes])

if test "$PHP_QZGETTEXT" != "no"; then
  PHP_REQUIRE_CXX()
  PHP_CXX_COMPILE_STDCXX([17], [mandatory], [QZGETTEXT_STDCXX])

  dnl The files come from sources.txt, without those marked for Windows.
  dnl Every folder they are in is an include root.
  qzgettext_srcdir=PHP_EXT_SRCDIR([qzgettext])
  if test ! -f "$qzgettext_srcdir/sources.txt"; then
    AC_MSG_ERROR([qzgettext: $qzgettext_srcdir/sources.txt is missing])
  fi
  qzgettext_sources=`sed -e 's/#.*//' -e '/^ *windows:/d' -e 's/^ *posix: *//' "$qzgettext_srcdir/sources.txt" | tr -d '\r'`
  qzgettext_folders=`for qzgettext_file in $qzgettext_sources; do dirname "$qzgettext_file"; done | sort -u`
  qzgettext_includes=""
  for qzgettext_folder in $qzgettext_folders; do
    qzgettext_includes="$qzgettext_includes -I@ext_srcdir@/$qzgettext_folder"
  done

  dnl No STB_GNU_UNIQUE symbols (GCC makes them for some template statics):
  dnl glibc never unloads a module that has one, and Apache's graceful
  dnl restart then leaks the engine it cannot unload either.
  AC_LANG_PUSH([C++])
  qzgettext_saved_cxxflags=$CXXFLAGS
  CXXFLAGS="$CXXFLAGS -fno-gnu-unique -Werror"
  AC_MSG_CHECKING([whether $CXX accepts -fno-gnu-unique])
  AC_COMPILE_IFELSE([AC_LANG_PROGRAM()],
    [qzgettext_no_unique=-fno-gnu-unique; AC_MSG_RESULT([yes])],
    [qzgettext_no_unique=; AC_MSG_RESULT([no])])
  CXXFLAGS=$qzgettext_saved_cxxflags
  AC_LANG_POP([C++])

  PHP_NEW_EXTENSION(qzgettext, $qzgettext_sources, $ext_shared,,
    [-DZEND_ENABLE_STATIC_TSRMLS_CACHE=1 $QZGETTEXT_STDCXX -fvisibility=hidden $qzgettext_no_unique $qzgettext_includes], cxx)
  for qzgettext_folder in $qzgettext_folders; do
    PHP_ADD_BUILD_DIR([$ext_builddir/$qzgettext_folder])
  done
  PHP_ADD_LIBRARY(stdc++, 1, QZGETTEXT_SHARED_LIBADD)
  PHP_SUBST(QZGETTEXT_SHARED_LIBADD)
fi
