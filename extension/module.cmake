# The PHP module qzgettext: the Zend glue in this folder, linked with the
# core library, built against the PHP that php-config describes.

# A cross build has no php-config for its target unless one is named: the
# build machine's would describe the wrong PHP.
if(CMAKE_CROSSCOMPILING AND NOT PHP_CONFIG)
  message(STATUS "qzgettext: cross build without PHP_CONFIG, PHP module skipped")
  return()
endif()

find_program(PHP_CONFIG NAMES php-config DOC "php-config of the PHP the module is built for")
if(NOT PHP_CONFIG)
  message(FATAL_ERROR "php-config not found: set PHP_CONFIG, or QZ_BUILD_PHP_MODULE=OFF")
endif()

function(qz_php_config option out)
  execute_process(COMMAND ${PHP_CONFIG} ${option}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PHP_CONFIG} ${option} failed")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

qz_php_config(--includes php_include_flags)
qz_php_config(--php-binary QZ_PHP_BINARY)
qz_php_config(--prefix php_prefix)
qz_php_config(--extension-dir php_extension_dir)
qz_php_config(--version php_version)

separate_arguments(php_include_flags UNIX_COMMAND "${php_include_flags}")
set(php_include_dirs "")
foreach(flag IN LISTS php_include_flags)
  if(flag MATCHES "^-I(.+)$")
    list(APPEND php_include_dirs "${CMAKE_MATCH_1}")
  endif()
endforeach()
message(STATUS "qzgettext: PHP ${php_version} (${QZ_PHP_BINARY})")

# The glue's files come from sources.txt.
qz_module_sources(. qz_glue_sources)
add_library(qzgettext MODULE ${qz_glue_sources})
# The engine finds the module by file name: qzgettext.so here,
# php_qzgettext.dll on Windows.
set_target_properties(qzgettext PROPERTIES
  PREFIX ""
  OUTPUT_NAME $<IF:$<BOOL:${WIN32}>,php_qzgettext,qzgettext>
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
)
# Zend headers as system headers: their own warnings are not ours.
target_include_directories(qzgettext SYSTEM PRIVATE ${php_include_dirs})
target_include_directories(qzgettext PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(qzgettext PRIVATE
  COMPILE_DL_QZGETTEXT ZEND_COMPILE_DL_EXT=1 ZEND_ENABLE_STATIC_TSRMLS_CACHE=1)
target_link_libraries(qzgettext PRIVATE qzcore)
# The module exports get_module alone: the core's and the platform layer's
# functions stay private, so another module's symbols of the same name can
# neither replace them nor be replaced by them.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_link_options(qzgettext PRIVATE "LINKER:--exclude-libs,ALL")
endif()
# No STB_GNU_UNIQUE symbols, which GCC makes for some template statics
# (std::to_string's digit table): glibc never unloads a shared object that
# has one. Apache's graceful restart unloads its modules and the engine; a
# module that stays pins the engine too, whose globals are then allocated
# anew at every restart. Clang has no such symbols, nor the flag.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-gnu-unique QZ_HAVE_NO_GNU_UNIQUE)
if(QZ_HAVE_NO_GNU_UNIQUE)
  foreach(target qzgettext qzcore qzplatform)
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endforeach()
endif()
qz_warnings(qzgettext)

# Argument information generated from the stubs by the engine's
# gen_stub.php, with Debian's php-parser (see arginfo.cmake): the target
# qzgettext_arginfo writes the headers anew, the test qzgettext_arginfo
# checks the committed ones.
# gen_stub.php of this PHP, else Debian's (php8.2-dev): the headers are the
# same for every PHP the module builds for.
file(GLOB qz_debian_php_builds /usr/lib/php/*/build)
find_file(QZ_GEN_STUB gen_stub.php
  PATHS "${php_extension_dir}/build" "${php_prefix}/lib/php/build" ${qz_debian_php_builds}
  NO_DEFAULT_PATH)
find_path(QZ_PHP_PARSER_DIR PhpParser/Parser.php PATHS /usr/share/php)
if(QZ_GEN_STUB AND QZ_PHP_PARSER_DIR)
  set(qz_arginfo_command ${CMAKE_COMMAND} -DPHP=${QZ_PHP_BINARY} -DGEN_STUB=${QZ_GEN_STUB}
    -DPHP_PARSER=${QZ_PHP_PARSER_DIR} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/arginfo)
  add_custom_target(qzgettext_arginfo
    COMMAND ${qz_arginfo_command} -DMODE=update -P ${CMAKE_CURRENT_SOURCE_DIR}/arginfo.cmake
    COMMENT "Generating the argument information from the stubs")
  if(QZ_BUILD_TESTS)
    add_test(NAME qzgettext_arginfo
      COMMAND ${qz_arginfo_command} -DMODE=check -P ${CMAKE_CURRENT_SOURCE_DIR}/arginfo.cmake)
  endif()
elseif(QZ_BUILD_TESTS)
  message(FATAL_ERROR "qzgettext: gen_stub.php of ${PHP_CONFIG} or Debian's php-parser missing (apt-get install php-parser)")
endif()

if(QZ_BUILD_TESTS)
  # run-tests.php of the same PHP: beside the extensions on Debian, under
  # lib/php/build in a PHP built from source.
  set(QZ_PHP_RUN_TESTS "")
  foreach(candidate "${php_extension_dir}/build" "${php_prefix}/lib/php/build")
    if(NOT QZ_PHP_RUN_TESTS AND EXISTS "${candidate}/run-tests.php")
      set(QZ_PHP_RUN_TESTS "${candidate}/run-tests.php")
    endif()
  endforeach()
  if(NOT QZ_PHP_RUN_TESTS)
    message(FATAL_ERROR "run-tests.php of ${PHP_CONFIG} not found")
  endif()

  add_test(NAME qzgettext_phpt
    COMMAND ${CMAKE_COMMAND}
      -DPHP=${QZ_PHP_BINARY}
      -DRUN_TESTS=${QZ_PHP_RUN_TESTS}
      -DMODULE=$<TARGET_FILE:qzgettext>
      -DTESTS=${CMAKE_CURRENT_SOURCE_DIR}/tests
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/phpt
      -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_phpt.cmake)

  # The suite once more under valgrind's memcheck on the system allocator:
  # no invalid access and no leak from the module. A debug engine reports
  # request-memory leaks by itself, so this runs on release engines.
  find_program(QZ_VALGRIND valgrind)
  qz_php_config(--configure-options php_configure_options)
  if(QZ_VALGRIND AND NOT php_configure_options MATCHES "--enable-debug")
    add_test(NAME qzgettext_phpt_valgrind
      COMMAND ${CMAKE_COMMAND}
        -DPHP=${QZ_PHP_BINARY}
        -DRUN_TESTS=${QZ_PHP_RUN_TESTS}
        -DMODULE=$<TARGET_FILE:qzgettext>
        -DTESTS=${CMAKE_CURRENT_SOURCE_DIR}/tests
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/phpt-valgrind
        -DVALGRIND=ON
        -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_phpt.cmake)
    set_tests_properties(qzgettext_phpt_valgrind PROPERTIES TIMEOUT 1800 LABELS valgrind)
  endif()

  # What PIE does on Linux, with the module installed into a staging root.
  add_test(NAME qzgettext_phpize_build
    COMMAND ${CMAKE_COMMAND}
      -DPHP_CONFIG=${PHP_CONFIG}
      -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}
      -DMODULE=$<TARGET_FILE:qzgettext>
      -DDEMO=${PROJECT_SOURCE_DIR}/examples/run-demo.sh
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/phpize-build
      -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/phpize_build.cmake)
  set_tests_properties(qzgettext_phpize_build PROPERTIES TIMEOUT 600)

  add_test(NAME qzgettext_demo
    COMMAND bash ${PROJECT_SOURCE_DIR}/examples/run-demo.sh $<TARGET_FILE:qzgettext>)
  set_tests_properties(qzgettext_demo PROPERTIES
    ENVIRONMENT "PHP=${QZ_PHP_BINARY}"
    PASS_REGULAR_EXPRESSION "Willkommen im Café.*Have a nice day +=> Have a nice day.*3 coffee.s. +=> 3 Kaffees.*Schnippisch.*Bienvenue au café.*0 coffee.s. +=> 0 café.*Acide.*Soup of the day +=> Soupe du jour.*2 scoops of ice cream +=> 2 boules de glace.*de_DE.UTF-8 Good morning +=> Guten Morgen.*de_AT:de +Good morning +=> Servus.*de_AT:de +Thank you very much => Vielen Dank.*Listed through qzwopendir.*35 bytes  café crème.txt.*folder     Ünïcödé folder.*54 bytes  😀 smile.txt.*Read through qzwfopen: café crème.txt.Un café crème, s'il vous plaît.")

  # Threads at once in one process: needs a thread-safe engine with the
  # embed SAPI, which tests/zts_host checks for itself.
  if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
    add_subdirectory(tests/zts_host)
  endif()

  find_program(QZ_READELF readelf)
  if(QZ_READELF)
    add_test(NAME qzgettext_no_unique_symbols
      COMMAND ${CMAKE_COMMAND} -DREADELF=${QZ_READELF} -DMODULE=$<TARGET_FILE:qzgettext>
        -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/apache/no_unique_symbols.cmake)
  endif()

  add_test(NAME qzgettext_build_files
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/build_files_check.cmake)
endif()
