cmake_policy(SET CMP0007 NEW)
# Fails when a C++ file of the tree is not in the style of .clang-format.
#   cmake -DCLANG_FORMAT=<clang-format> -DSOURCE=<tree> -P format_check.cmake
# The files are those git tracks, or every .cpp and .h outside build
# folders where there is no git.
find_program(git_program git)
if(git_program AND EXISTS "${SOURCE}/.git")
  execute_process(COMMAND "${git_program}" ls-files "*.cpp" "*.h"
    WORKING_DIRECTORY "${SOURCE}" OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "git ls-files failed")
  endif()
  string(REPLACE "\n" ";" files "${listed}")
  list(REMOVE_ITEM files "")
else()
  file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*.cpp" "${SOURCE}/*.h")
  list(FILTER files EXCLUDE REGEX "^build")
endif()
# Argument information that PHP's gen_stub.php writes keeps its style.
list(FILTER files EXCLUDE REGEX "_arginfo\\.h$")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${files}
  WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE failed ERROR_VARIABLE report)
if(failed)
  message(FATAL_ERROR "not in the tree's style (clang-format -i the files):\n${report}")
endif()
list(LENGTH files count)
message("${count} files in the tree's style")
