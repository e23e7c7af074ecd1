# The second piece of line 2 is a malformed rule; it is reported with the
# number of the line it belongs to.
string(REPEAT "x" 4094 xs)
file(WRITE "${GOLDEN_INPUT}" "ZT_FOLD(ADD)\n${xs}ZT_FOLD(BAD)\n")
