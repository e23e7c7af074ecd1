# Argument information from the stubs, as PHP's own extensions make it: the
# engine's build/gen_stub.php turns each <name>.stub.php of this folder into
# <name>_arginfo.h, which is committed beside it.
#   cmake -DPHP=<php> -DGEN_STUB=<gen_stub.php> -DPHP_PARSER=<folder holding PhpParser/>
#         -DSOURCE=<this folder> -DWORK=<scratch folder> -DMODE=check|update -P arginfo.cmake
# check fails when a committed header is not what its stub generates now;
# update writes the headers. gen_stub.php wants PHP-Parser beside it, where
# it would download it: the copy here finds Debian's php-parser there
# instead, so nothing is fetched.

foreach(var PHP GEN_STUB PHP_PARSER SOURCE WORK MODE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "arginfo.cmake: ${var} not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${GEN_STUB}" DESTINATION "${WORK}")
file(STRINGS "${GEN_STUB}" version_line REGEX "\\$version = \"[0-9.]+\";")
if(NOT version_line MATCHES "\"([0-9.]+)\"")
  message(FATAL_ERROR "arginfo.cmake: no PHP-Parser version in ${GEN_STUB}")
endif()
file(MAKE_DIRECTORY "${WORK}/PHP-Parser-${CMAKE_MATCH_1}/lib")
file(CREATE_LINK "${PHP_PARSER}/PhpParser" "${WORK}/PHP-Parser-${CMAKE_MATCH_1}/lib/PhpParser" SYMBOLIC)

# gen_stub.php needs the tokenizer, a shared extension in Debian's PHP.
execute_process(COMMAND "${PHP}" -n -m OUTPUT_VARIABLE modules)
set(tokenizer "")
if(NOT modules MATCHES "\ntokenizer\n")
  set(tokenizer -d extension=tokenizer)
endif()

file(GLOB stubs RELATIVE "${SOURCE}" "${SOURCE}/*.stub.php")
set(stale "")
foreach(stub IN LISTS stubs)
  string(REGEX REPLACE "\\.stub\\.php$" "_arginfo.h" header "${stub}")
  file(COPY "${SOURCE}/${stub}" DESTINATION "${WORK}")
  execute_process(
    COMMAND "${PHP}" -n ${tokenizer} -d display_errors=stderr "${WORK}/gen_stub.php" -f "${WORK}/${stub}"
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(failed OR NOT errors STREQUAL "" OR NOT EXISTS "${WORK}/${header}")
    message(FATAL_ERROR "gen_stub.php ${stub} failed:\n${output}${errors}")
  endif()
  if(MODE STREQUAL "update")
    file(COPY "${WORK}/${header}" DESTINATION "${SOURCE}")
    message("${header} written from ${stub}")
  else()
    file(READ "${WORK}/${header}" generated)
    set(committed "")
    if(EXISTS "${SOURCE}/${header}")
      file(READ "${SOURCE}/${header}" committed)
    endif()
    if(generated STREQUAL committed)
      message("${header} is what ${stub} generates")
    else()
      list(APPEND stale "${header}")
    endif()
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "not what their stubs generate (regenerate them: the target qzgettext_arginfo): ${stale}")
endif()
