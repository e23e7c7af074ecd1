# Reads sources.txt, the one list of the module's source files. Paths come
# out relative to QZ_MODULE_SOURCE_DIR, in the list's order.
#   qz_module_sources_all(<system> <out-var>)
#     every file built on <system> (windows or posix)
#   qz_module_sources(<folder> <out-var>)
#     the files in <folder> ("." for the files beside the list) that this
#     build compiles (QZ_MODULE_SYSTEM), as absolute paths
# qz_module_sources_all is also usable from cmake -P scripts.

set(QZ_MODULE_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(QZ_MODULE_SOURCE_LIST "${QZ_MODULE_SOURCE_DIR}/sources.txt")
if(NOT CMAKE_SCRIPT_MODE_FILE)
  # A changed list configures the build anew.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QZ_MODULE_SOURCE_LIST}")
endif()

function(qz_module_sources_all system out)
  file(STRINGS "${QZ_MODULE_SOURCE_LIST}" lines)
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line MATCHES "^(windows|posix):[ \t]*(.+)$")
      if(NOT CMAKE_MATCH_1 STREQUAL system)
        continue()
      endif()
      set(line "${CMAKE_MATCH_2}")
    elseif(line MATCHES ":")
      message(FATAL_ERROR "${QZ_MODULE_SOURCE_LIST}: unknown system in '${line}'")
    endif()
    if(NOT line STREQUAL "")
      list(APPEND files "${line}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(qz_module_sources folder out)
  qz_module_sources_all(${QZ_MODULE_SYSTEM} all)
  set(files "")
  foreach(file IN LISTS all)
    get_filename_component(file_folder "${file}" DIRECTORY)
    if(file_folder STREQUAL "")
      set(file_folder ".")
    endif()
    if(file_folder STREQUAL folder)
      list(APPEND files "${QZ_MODULE_SOURCE_DIR}/${file}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The system this build compiles for, in the list's words.
if(WIN32)
  set(QZ_MODULE_SYSTEM windows)
else()
  set(QZ_MODULE_SYSTEM posix)
endif()
