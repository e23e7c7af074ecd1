# Does what PIE does on Linux, on a clean copy of the extension's folder:
# phpize, configure without flags, make, make install into a staging root
# (INSTALL_ROOT). Then checks that make compiled exactly the files of
# sources.txt for this system, that the installed module reports the version
# of php_qzgettext.h, that it exports no STB_GNU_UNIQUE symbol, and that it
# runs the demo as the module CMake built does, byte for byte.
#   cmake -DPHP_CONFIG=<php-config> -DSOURCE=<extension folder>
#         -DMODULE=<module built by CMake> -DDEMO=<examples/run-demo.sh>
#         -DWORK=<scratch folder> -P phpize_build.cmake

foreach(var PHP_CONFIG SOURCE MODULE DEMO WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "phpize_build.cmake: ${var} not set")
  endif()
endforeach()
include("${SOURCE}/sources.cmake")
include("${SOURCE}/module_version.cmake")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${tree}"
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}${errors}")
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
execute_process(COMMAND "${PHP_CONFIG}" --extension-dir
  OUTPUT_VARIABLE extension_dir OUTPUT_STRIP_TRAILING_WHITESPACE)

# The folder as a package carries it: the files git knows of (committed or
# not ignored), or the whole folder outside a git checkout.
set(tree "${WORK}/qzgettext")
set(stage "${WORK}/stage")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${tree}")
execute_process(COMMAND git ls-files --cached --others --exclude-standard
  WORKING_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE listed RESULT_VARIABLE git_status ERROR_QUIET)
if(git_status EQUAL 0 AND listed)
  string(REPLACE "\n" ";" listed "${listed}")
  foreach(file IN LISTS listed)
    if(file AND EXISTS "${SOURCE}/${file}")
      get_filename_component(folder "${tree}/${file}" DIRECTORY)
      file(COPY "${SOURCE}/${file}" DESTINATION "${folder}")
    endif()
  endforeach()
else()
  file(COPY "${SOURCE}/" DESTINATION "${tree}")
endif()

run("${phpize}")
run(./configure "--with-php-config=${PHP_CONFIG}")
run(make -j2)
run(make install "INSTALL_ROOT=${stage}")

# One libtool object per listed file, and none of the other system's.
qz_module_sources_all(posix expected)
list(TRANSFORM expected REPLACE "\\.cpp$" ".lo")
list(SORT expected)
file(GLOB_RECURSE compiled RELATIVE "${tree}" "${tree}/*.lo")
list(SORT compiled)
if(NOT compiled STREQUAL expected)
  message(FATAL_ERROR "make compiled\n  ${compiled}\nwhere sources.txt lists\n  ${expected}")
endif()

set(module "${stage}${extension_dir}/qzgettext.so")
if(NOT EXISTS "${module}")
  message(FATAL_ERROR "make install did not put the module at ${module}")
endif()

# Graceful restarts of Apache unload the module: no STB_GNU_UNIQUE symbol.
find_program(readelf readelf REQUIRED)
run("${CMAKE_COMMAND}" "-DREADELF=${readelf}" "-DMODULE=${module}" -P "${SOURCE}/tests/apache/no_unique_symbols.cmake")

qz_module_version(version)
# "?>" ends the statement: a semicolon would split the CMake argument.
run("${php}" -n -d "extension=${module}" -r "echo phpversion('qzgettext') ?>")
if(NOT run_output STREQUAL version)
  message(FATAL_ERROR "installed module reports version '${run_output}', php_qzgettext.h has '${version}'")
endif()

run("${CMAKE_COMMAND}" -E env "PHP=${php}" bash "${DEMO}" "${module}")
set(demo "${run_output}")
run("${CMAKE_COMMAND}" -E env "PHP=${php}" bash "${DEMO}" "${MODULE}")
if(NOT demo STREQUAL run_output)
  message(FATAL_ERROR "the installed module's demo differs from the CMake module's:\n${demo}\n--- CMake module:\n${run_output}")
endif()
message("phpize build: ${module}, version ${version}, demo as with ${MODULE}")
