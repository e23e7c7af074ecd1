# The thread-safe CLI loads the module and reports both itself and the
# module as thread-safe. The engine refuses a module whose build id differs
# from its own (",TS" included), so a clean load with no start-up warning
# shows that the module was built for this thread-safe engine.
#   cmake -DPHP=<thread-safe php> -DMODULE=<qzgettext.so> -P cli_thread_safety.cmake

foreach(var PHP MODULE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "cli_thread_safety.cmake: ${var} not set")
  endif()
endforeach()

set(problems "")
function(run_php name expected)
  execute_process(
    COMMAND "${PHP}" -n -d "extension=${MODULE}" -d display_startup_errors=1 ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR output MATCHES "Warning|Deprecated|Notice")
    message("== ${name}\n${output}${errors}")
    set(problems ${problems} "${name}: exit status ${status} or warnings" PARENT_SCOPE)
    return()
  endif()
  foreach(text IN LISTS expected)
    string(FIND "${output}" "${text}" found)
    if(found EQUAL -1)
      message("== ${name}\n${output}")
      set(problems ${problems} "${name}: missing '${text}'" PARENT_SCOPE)
      return()
    endif()
    message("${name}: ${text}")
  endforeach()
endfunction()

run_php("php --ri qzgettext"
  "qzgettext support => enabled;qzgettext.preloadDirectory => locale/ => locale/;qzgettext.logLevel => 1 => 1"
  --ri qzgettext)
run_php("php -i" "Thread Safety => enabled;qzgettext support => enabled" -i)
include("${CMAKE_CURRENT_LIST_DIR}/../../module_version.cmake")
qz_module_version(version)
run_php("constants and reflection"
  "thread-safe engine: yes;module loaded: yes;module version: ${version};qzgettext functions: 19"
  "${CMAKE_CURRENT_LIST_DIR}/thread_safety_report.php")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "thread-safe CLI check failed:\n  ${text}")
endif()
