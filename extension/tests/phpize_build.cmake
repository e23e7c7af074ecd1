# Builds the module the way PECL users do, with phpize, configure and make,
# from a copy of the sources outside the source tree, then loads it and
# translates one message with a catalog written here.
#   cmake -DPHP_CONFIG=<php-config> -DSOURCE=<extension folder>
#         -DWORK=<scratch folder> -P phpize_build.cmake

foreach(var PHP_CONFIG SOURCE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "phpize_build.cmake: ${var} not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${tree}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

# phpize sits beside php-config, in every layout PHP installs.
get_filename_component(bin_dir "${PHP_CONFIG}" DIRECTORY)
set(phpize "${bin_dir}/phpize")
if(NOT EXISTS "${phpize}")
  message(FATAL_ERROR "no phpize beside ${PHP_CONFIG}")
endif()
execute_process(COMMAND "${PHP_CONFIG}" --php-binary
  OUTPUT_VARIABLE php OUTPUT_STRIP_TRAILING_WHITESPACE)

# Only what a source package would carry: no build folders, no tests.
set(tree "${WORK}/qzgettext")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${tree}")
file(GLOB top "${SOURCE}/config.m4" "${SOURCE}/*.cpp" "${SOURCE}/*.h")
file(COPY ${top} DESTINATION "${tree}")
foreach(part core platform)
  if(IS_DIRECTORY "${SOURCE}/${part}")
    file(GLOB files "${SOURCE}/${part}/*.cpp" "${SOURCE}/${part}/*.h")
    file(COPY ${files} DESTINATION "${tree}/${part}")
  endif()
endforeach()

run("${phpize}")
run(./configure "--with-php-config=${PHP_CONFIG}" --enable-qzgettext)
run(make -j2)
set(module "${tree}/modules/qzgettext.so")
if(NOT EXISTS "${module}")
  message(FATAL_ERROR "make did not produce ${module}")
endif()

# A one-message catalog, so the check exercises loading and lookup too.
set(catalog_dir "${WORK}/locale/de/LC_MESSAGES")
file(MAKE_DIRECTORY "${catalog_dir}")
file(WRITE "${WORK}/check.php" [=[<?php
$mo = pack('V7', 0x950412de, 0, 1, 28, 36, 0, 0)
    . pack('V2', 5, 44) . pack('V2', 5, 50) . "Hello\0Hallo\0";
file_put_contents($argv[1] . '/de/LC_MESSAGES/app.mo', $mo);
echo phpversion('qzgettext'), ' ', qzsetlocale('de', 'app', $argv[1]), ' ', qzgettext('Hello'), "\n";
]=])
run("${php}" -n -d "extension=${module}" "${WORK}/check.php" "${WORK}/locale")
string(STRIP "${run_output}" run_output)
if(NOT run_output STREQUAL "1.1 1 Hallo")
  message(FATAL_ERROR "module built with phpize misbehaves: '${run_output}'")
endif()
message("phpize build: ${module}: ${run_output}")
