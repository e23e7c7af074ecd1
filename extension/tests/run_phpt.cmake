cmake_policy(SET CMP0057 NEW)
# Runs the .phpt suite with run-tests.php against the built module.
#   cmake -DPHP=<php> -DRUN_TESTS=<run-tests.php> -DMODULE=<qzgettext.so>
#         -DTESTS=<this folder> -DWORK=<scratch folder> -P run_phpt.cmake
# The tests run from a copy in WORK, so that run-tests.php writes its
# by-products there and two builds (NTS, ZTS) can test at the same time.
# Fails when a test fails, leaks, is borked or skipped, or when none ran.
# With -DVALGRIND=ON every test runs under valgrind's memcheck (run-tests.php
# -m, on the system allocator); a test that would take too long there may
# skip itself, any memcheck report fails the run.

foreach(var PHP RUN_TESTS MODULE TESTS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_phpt.cmake: ${var} not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB sources "${TESTS}/*.phpt" "${TESTS}/*.inc")
file(COPY ${sources} DESTINATION "${WORK}")

# Tests that start PHP themselves (module start-up settings) load the same
# module into the same binary.
set(ENV{QZ_TEST_PHP} "${PHP}")
set(ENV{QZ_TEST_MODULE} "${MODULE}")
# The stub that a test compares with the module, beside this folder.
get_filename_component(stub "${TESTS}/../qzgettext.stub.php" ABSOLUTE)
set(ENV{QZ_TEST_STUB} "${stub}")
set(ENV{NO_INTERACTION} 1)
set(ENV{REPORT_EXIT_STATUS} 1)

set(checker "")
set(allowed_kinds "")
if(VALGRIND)
  # Memcheck cannot follow PCRE's JIT code. Definite and indirect leaks count
  # as errors, so that they reach the report run-tests.php checks: the module
  # is unloaded when PHP stops, so whatever its module stop does not free is
  # lost by then ("possibly lost" is all a server child stopped by a signal
  # shows). msgfmt and iconv, which tests run to make catalogs, are not ours
  # to check. The suppressions cover the C library's own faults only.
  set(checker -m -d pcre.jit=0)
  get_filename_component(suppressions "${TESTS}/valgrind.supp" ABSOLUTE)
  set(ENV{VALGRIND_OPTS} "--leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect --trace-children-skip=*msgfmt*,*iconv* --suppressions=${suppressions}")
  set(allowed_kinds skipped)
endif()

# A cache directory of the run's own: the user's default folder is shared
# with every other PHP of the user, whose reloads would reach the tests.
execute_process(
  COMMAND "${PHP}" -n "${RUN_TESTS}" -n -q --show-diff -P ${checker}
          -d "extension=${MODULE}" -d "qzgettext.cacheDirectory=${WORK}/cache" "${WORK}"
  WORKING_DIRECTORY "${WORK}"
  OUTPUT_VARIABLE output ERROR_VARIABLE output
  RESULT_VARIABLE status)
message("${output}")

if(NOT status EQUAL 0)
  message(FATAL_ERROR "run-tests.php reported failures (exit status ${status})")
endif()
string(REGEX MATCH "Tests passed *: *([0-9]+)" passed "${output}")
if(NOT passed OR CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "no test passed")
endif()
foreach(kind skipped warned failed leaked)
  if(kind IN_LIST allowed_kinds)
    continue()
  endif()
  string(REGEX MATCH "Tests ${kind} *: *([0-9]+)" found "${output}")
  if(found AND NOT CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "${CMAKE_MATCH_1} test(s) ${kind}")
  endif()
endforeach()
