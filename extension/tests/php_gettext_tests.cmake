cmake_policy(SET CMP0057 NEW)
# Runs PHP's own gettext tests (ext/gettext/tests of PHP's source) three
# ways: with PHP's gettext extension alone, the reference; with it and the
# module serving its functions (qzgettext.gettextFunctions); and with the
# module alone, which registers them. Fails when a test that passes the
# first way does not pass another.
#   cmake -DPHP=<php> -DRUN_TESTS=<run-tests.php> -DMODULE=<qzgettext.so>
#         -DGETTEXT_TESTS=<ext/gettext/tests> -DWORK=<scratch> -P php_gettext_tests.cmake
# The tests run unchanged, but for one line: without PHP's gettext their
# "--EXTENSIONS-- gettext" would have run-tests.php skip them (it looks for
# an extension of that name), so that run drops the section.

foreach(var PHP RUN_TESTS MODULE GETTEXT_TESTS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "php_gettext_tests.cmake: ${var} not set")
  endif()
endforeach()

set(ENV{NO_INTERACTION} 1)
file(REMOVE_RECURSE "${WORK}")

# <way>: the outcome of every test, as run-tests.php reports it.
function(run_way way strip_extensions)
  set(folder "${WORK}/${way}")
  file(COPY "${GETTEXT_TESTS}/" DESTINATION "${folder}")
  if(strip_extensions)
    file(GLOB tests "${folder}/*.phpt")
    foreach(test IN LISTS tests)
      file(READ "${test}" text)
      string(REGEX REPLACE "--EXTENSIONS--\r?\ngettext\r?\n" "" text "${text}")
      file(WRITE "${test}" "${text}")
    endforeach()
  endif()
  execute_process(
    COMMAND "${PHP}" -n "${RUN_TESTS}" -n -q --no-color -P ${ARGN} "${folder}"
    WORKING_DIRECTORY "${folder}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(WRITE "${WORK}/${way}.log" "${output}")
  set(outcomes "")
  string(REGEX MATCHALL "(PASS|FAIL|SKIP|BORK|LEAK|WARN)[^\n]*\\[[^]\n]*\\.phpt\\]" lines "${output}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^([A-Z]+).*\\[([^]]*\\.phpt)\\]" _ "${line}")
    get_filename_component(name "${CMAKE_MATCH_2}" NAME)
    list(APPEND outcomes "${name}=${CMAKE_MATCH_1}")
  endforeach()
  set(${way} "${outcomes}" PARENT_SCOPE)
endfunction()

set(module -d "extension=${MODULE}" -d qzgettext.gettextFunctions=1 -d qzgettext.preloadLanguages=)
run_way(reference OFF -d extension=gettext)
run_way(taken_over OFF -d extension=gettext ${module})
run_way(registered ON ${module})

set(problems "")
set(passed 0)
foreach(outcome IN LISTS reference)
  string(REGEX MATCH "^(.*)=(.*)$" _ "${outcome}")
  set(test "${CMAKE_MATCH_1}")
  set(result "${CMAKE_MATCH_2}")
  set(line "${test}: PHP's gettext ${result}")
  foreach(way taken_over registered)
    set(found "not run")
    foreach(other IN LISTS ${way})
      if(other MATCHES "^${test}=(.*)$")
        set(found "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    string(APPEND line ", ${way} ${found}")
    if(result STREQUAL "PASS" AND NOT found STREQUAL "PASS")
      list(APPEND problems "${test} (${way}: ${found}, see ${WORK}/${way}.log)")
    endif()
  endforeach()
  if(result STREQUAL "PASS")
    math(EXPR passed "${passed} + 1")
  endif()
  message("${line}")
endforeach()
if(passed EQUAL 0)
  message(FATAL_ERROR "no test passed with PHP's gettext: nothing was compared")
endif()
if(problems)
  list(JOIN problems "\n  " report)
  message(FATAL_ERROR "passed with PHP's gettext, not with the module:\n  ${report}")
endif()
message("${passed} tests that pass with PHP's gettext pass with the module, with and without it")
