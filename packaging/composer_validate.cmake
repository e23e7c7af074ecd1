# composer validate --strict on the package's composer.json.
#   cmake -DCOMPOSER=<composer> -DPACKAGE=<composer.json> -P composer_validate.cmake
# Composer learnt the php-ext section in 2.7. An older one (Debian 12 has
# 2.5) reports that section as an unknown property: that report alone is
# let through, any other still fails; packaging_check.py checks what the
# section holds instead.

foreach(var COMPOSER PACKAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "composer_validate.cmake: ${var} not set")
  endif()
endforeach()

if(NOT COMPOSER)
  message(FATAL_ERROR "composer not found (Debian: apt-get install composer)")
endif()
set(ENV{COMPOSER_ALLOW_SUPERUSER} 1)
set(ENV{COMPOSER_NO_INTERACTION} 1)
execute_process(COMMAND "${COMPOSER}" --version
  OUTPUT_VARIABLE composer_version ERROR_QUIET)
if(NOT composer_version MATCHES "Composer version ([0-9]+\\.[0-9]+\\.[0-9]+)")
  message(FATAL_ERROR "cannot tell the version of ${COMPOSER}: ${composer_version}")
endif()
set(composer_version "${CMAKE_MATCH_1}")

execute_process(COMMAND "${COMPOSER}" validate --strict "${PACKAGE}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
message("composer ${composer_version}:\n${output}")
if(status EQUAL 0)
  return()
endif()

set(unknown_section "The property php-ext is not defined and the definition does not allow additional properties")
string(REGEX MATCHALL "\n- [^\n]*" reports "${output}")
list(TRANSFORM reports REPLACE "^\n- " "")
if(composer_version VERSION_LESS 2.7 AND reports STREQUAL unknown_section)
  message("composer ${composer_version} predates the php-ext section; nothing else to report")
  return()
endif()
message(FATAL_ERROR "composer validate --strict failed (exit status ${status})")
