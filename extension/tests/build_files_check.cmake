cmake_policy(SET CMP0057 NEW)
# CMake, config.m4 and config.w32 all build from sources.txt. Fails when a
# source file of the glue, the core or the platform layer is not in it, or
# when it names a file that is not there.
#   cmake -DSOURCE=<extension folder> -P build_files_check.cmake

include("${SOURCE}/sources.cmake")
qz_module_sources_all(posix posix_files)
qz_module_sources_all(windows windows_files)
set(listed ${posix_files} ${windows_files})

set(problems "")
file(GLOB present RELATIVE "${SOURCE}" "${SOURCE}/*.cpp" "${SOURCE}/core/*.cpp" "${SOURCE}/platform/*.cpp")
foreach(file IN LISTS present)
  if(NOT file IN_LIST listed)
    list(APPEND problems "${file} is not in sources.txt")
  endif()
endforeach()
foreach(file IN LISTS listed)
  if(NOT EXISTS "${SOURCE}/${file}")
    list(APPEND problems "sources.txt names ${file}, which does not exist")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " report)
  message(FATAL_ERROR "${report}")
endif()
message("every source file is in sources.txt")
