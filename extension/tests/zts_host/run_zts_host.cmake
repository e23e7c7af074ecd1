# Prepares a work folder (catalogs by GNU msgfmt, the request scripts) and
# runs the threaded host on it.
#   cmake -DPHP=<thread-safe php> -DHOST=<qz_zts_host> -DMODULE=<qzgettext.so>
#         -DSOURCE=<this folder> -DWORK=<scratch folder> [-DHOST_ARGS=<list>]
#         [-DEXPECT_FAULT=<text>] -P run_zts_host.cmake
# Without EXPECT_FAULT the host must pass; with it, the host must fail and
# name that fault.

foreach(var PHP HOST MODULE SOURCE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_zts_host.cmake: ${var} not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SOURCE}/grid.inc" "${SOURCE}/listings.inc" "${SOURCE}/setup.php"
  "${SOURCE}/request.php" DESTINATION "${WORK}")

# Six languages, two domains, a language without any catalog; the first
# root's "ui" catalogs of two languages are preloaded at module start.
execute_process(
  COMMAND "${PHP}" -n "${WORK}/setup.php" "${WORK}" de,fr,it,ja,ko,zh ui,app xx de,fr ui
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "setup.php failed (${status})")
endif()

execute_process(
  COMMAND "${HOST}" "--module=${MODULE}" "--work=${WORK}" ${HOST_ARGS}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")

if(DEFINED EXPECT_FAULT)
  string(FIND "${output}" "FAULT: ${EXPECT_FAULT}" found)
  if(status EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "the host should have failed with: ${EXPECT_FAULT} (exit status ${status})")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "threaded host failed (exit status ${status})")
endif()
