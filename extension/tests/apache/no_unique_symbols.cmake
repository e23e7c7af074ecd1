# Fails when the module exports an STB_GNU_UNIQUE symbol: glibc would never
# unload it, and Apache's graceful restarts would leak the engine's globals.
#   cmake -DREADELF=<readelf> -DMODULE=<module> -P no_unique_symbols.cmake

execute_process(COMMAND "${READELF}" --dyn-syms -W "${MODULE}"
  OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT symbols MATCHES "get_module")
  message(FATAL_ERROR "readelf --dyn-syms ${MODULE} failed (${status}): ${errors}")
endif()
string(REGEX MATCHALL "[^\n]* UNIQUE [^\n]*" unique "${symbols}")
if(unique)
  list(JOIN unique "\n" unique)
  message(FATAL_ERROR "${MODULE} exports STB_GNU_UNIQUE symbols:\n${unique}")
endif()
message("no STB_GNU_UNIQUE symbol in ${MODULE}")
