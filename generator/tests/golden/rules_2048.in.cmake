# 2048 rules, the most a header can hold (see write_2048_rules.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/write_2048_rules.cmake")
write_2048_rules("${GOLDEN_INPUT}")
