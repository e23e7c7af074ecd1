# The module has three build descriptions: CMake, config.m4 (phpize) and
# config.w32 (Windows PHP SDK). Fails when a source file of the glue, the
# core or the platform layer is missing from one of them. Platform files
# named *_posix.cpp are the stand-ins (not for Windows), *_windows.cpp the
# real calls (Windows only).
#   cmake -DSOURCE=<extension folder> -P build_files_check.cmake

file(READ "${SOURCE}/module.cmake" module_cmake)
file(READ "${SOURCE}/core/CMakeLists.txt" core_cmake)
file(READ "${SOURCE}/platform/CMakeLists.txt" platform_cmake)
file(READ "${SOURCE}/config.m4" config_m4)
file(READ "${SOURCE}/config.w32" config_w32)

set(missing "")
function(expect_in text what file)
  string(REPLACE "." "[.]" pattern "${file}")
  if(NOT text MATCHES "(^|[ \t\n\"/\\(])${pattern}([ \t\n\")]|$)")
    set(missing ${missing} "${file} not in ${what}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB glue RELATIVE "${SOURCE}" "${SOURCE}/*.cpp")
foreach(file IN LISTS glue)
  expect_in("${module_cmake}" module.cmake ${file})
  expect_in("${config_m4}" config.m4 ${file})
  expect_in("${config_w32}" config.w32 ${file})
endforeach()

foreach(part core platform)
  file(GLOB sources RELATIVE "${SOURCE}/${part}" "${SOURCE}/${part}/*.cpp")
  foreach(file IN LISTS sources)
    expect_in("${${part}_cmake}" ${part}/CMakeLists.txt ${file})
    if(NOT file MATCHES "_windows[.]cpp$")
      expect_in("${config_m4}" config.m4 ${part}/${file})
    endif()
    if(NOT file MATCHES "_posix[.]cpp$")
      expect_in("${config_w32}" config.w32 ${file})
    endif()
  endforeach()
endforeach()

if(missing)
  list(JOIN missing "\n  " report)
  message(FATAL_ERROR "build descriptions disagree:\n  ${report}")
endif()
message("module sources listed in every build description")
