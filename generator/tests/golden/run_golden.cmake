# Runs foldhashgen on golden cases and compares standard output, standard
# error and the exit code byte for byte with the expected files.
#
#   cmake -DPROGRAM=<foldhashgen> [-DLAUNCHER=<command;args>] [-DCASE=<name>]
#         [-DCASES_DIR=<dir>] [-DWORK_DIR=<dir>] -P run_golden.cmake
#
# A case <name> consists of
#   <name>.in         the input, or
#   <name>.in.cmake   a script that makes the input at ${GOLDEN_INPUT} (a
#                     file, or a directory, whose reading fails)
#   <name>.out        expected standard output
#   <name>.err        expected standard error
#   <name>.code       expected exit code
# Without CASE every case of CASES_DIR runs. LAUNCHER, a list, is put in
# front of the program (an emulator, for instance).

cmake_minimum_required(VERSION 3.18)

if(NOT PROGRAM)
  message(FATAL_ERROR "run_golden: PROGRAM is not set")
endif()
if(NOT CASES_DIR)
  get_filename_component(CASES_DIR "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
endif()
if(NOT WORK_DIR)
  set(WORK_DIR "${CMAKE_CURRENT_BINARY_DIR}/golden-work")
endif()
file(MAKE_DIRECTORY "${WORK_DIR}")

# Sets ${result_var} to an empty string on success, else to what differed.
function(run_case name result_var)
  set(input "${CASES_DIR}/${name}.in")
  if(NOT EXISTS "${input}")
    set(GOLDEN_INPUT "${WORK_DIR}/${name}.in")
    include("${CASES_DIR}/${name}.in.cmake")
    set(input "${GOLDEN_INPUT}")
  endif()
  set(actual_out "${WORK_DIR}/${name}.stdout")
  set(actual_err "${WORK_DIR}/${name}.stderr")
  execute_process(
    COMMAND ${LAUNCHER} "${PROGRAM}"
    INPUT_FILE "${input}"
    OUTPUT_FILE "${actual_out}"
    ERROR_FILE "${actual_err}"
    RESULT_VARIABLE code)

  set(problems "")
  file(READ "${CASES_DIR}/${name}.code" expected_code)
  string(STRIP "${expected_code}" expected_code)
  if(NOT "${code}" STREQUAL "${expected_code}")
    string(APPEND problems " exit code ${code}, expected ${expected_code};")
  endif()
  foreach(stream out err)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E compare_files "${CASES_DIR}/${name}.${stream}" "${WORK_DIR}/${name}.std${stream}"
      RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
    if(differs)
      string(APPEND problems " std${stream} differs from ${CASES_DIR}/${name}.${stream} (got ${WORK_DIR}/${name}.std${stream});")
    endif()
  endforeach()
  set(${result_var} "${problems}" PARENT_SCOPE)
endfunction()

if(CASE)
  set(cases "${CASE}")
else()
  file(GLOB code_files RELATIVE "${CASES_DIR}" "${CASES_DIR}/*.code")
  set(cases "")
  foreach(file IN LISTS code_files)
    string(REGEX REPLACE "\\.code$" "" name "${file}")
    list(APPEND cases "${name}")
  endforeach()
  list(SORT cases)
endif()

set(failed 0)
foreach(name IN LISTS cases)
  run_case("${name}" problems)
  if(problems)
    message("FAIL ${name}:${problems}")
    math(EXPR failed "${failed} + 1")
  else()
    message("ok   ${name}")
  endif()
endforeach()
if(failed GREATER 0)
  message(FATAL_ERROR "${failed} golden case(s) failed")
endif()
