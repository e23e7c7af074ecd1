# The module's version, kept in php_qzgettext.h (PHP_QZGETTEXT_VERSION).
#   qz_module_version(<out-var>)

set(QZ_MODULE_VERSION_HEADER "${CMAKE_CURRENT_LIST_DIR}/php_qzgettext.h")

function(qz_module_version out)
  file(STRINGS "${QZ_MODULE_VERSION_HEADER}" line REGEX "^#define PHP_QZGETTEXT_VERSION ")
  if(NOT line MATCHES "^#define PHP_QZGETTEXT_VERSION \"([^\"]+)\"$")
    message(FATAL_ERROR "no PHP_QZGETTEXT_VERSION \"<version>\" in ${QZ_MODULE_VERSION_HEADER}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
