# A 2049th rule line is refused before it is parsed, even a malformed one.
include("${CMAKE_CURRENT_LIST_DIR}/write_2048_rules.cmake")
write_2048_rules("${GOLDEN_INPUT}" "ZT_FOLD(")
