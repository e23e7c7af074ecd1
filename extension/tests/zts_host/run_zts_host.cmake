# Prepares a work folder (catalogs by GNU msgfmt, the request scripts) and
# runs the threaded host on it.
#   cmake -DPHP=<thread-safe php> -DHOST=<qz_zts_host> -DMODULE=<qzgettext.so>
#         -DSOURCE=<this folder> -DWORK=<scratch folder> [-DSETUP_ARGS=<list>]
#         [-DHOST_ARGS=<list>] [-DEXPECT_FAULT=<text>] -P run_zts_host.cmake
# SETUP_ARGS are setup.php's options (when empty: six languages, three
# domains, two roots, a language without any catalog, one language's
# catalogs in GB18030; the first root's "ui" catalogs of two languages
# preloaded at module start). Without
# EXPECT_FAULT the host must pass; with it, the host must fail and name
# that fault.

foreach(var PHP HOST MODULE SOURCE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_zts_host.cmake: ${var} not set")
  endif()
endforeach()
if(NOT SETUP_ARGS)
  set(SETUP_ARGS --languages=de,fr,it,ja,ko,zh --domains=ui,app,help --missing=xx --preload=de,fr
    --preload-domain=ui --legacy=zh:GB18030)
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SOURCE}/grid.inc" "${SOURCE}/checks.inc" "${SOURCE}/listings.inc"
  "${SOURCE}/request.php" "${SOURCE}/settle.php" "${SOURCE}/mark.php"
  "${SOURCE}/request_locale.inc" DESTINATION "${WORK}")

execute_process(
  COMMAND "${PHP}" -n "${SOURCE}/setup.php" "${WORK}" ${SETUP_ARGS}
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
