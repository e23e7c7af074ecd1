# Line 2 is cut after 4094 characters and its second piece begins with the
# rule prefix: a rule of line 2. Line 4 is a rule whose tail, beyond the
# first read, is a second piece without the prefix.
string(REPEAT "x" 4094 xs)
string(REPEAT "z" 4100 zs)
file(WRITE "${GOLDEN_INPUT}"
  "ZT_FOLD(SUB)\n${xs}ZT_FOLD(ADD(C_I32, C_I32))\nZT_FOLD(MUL)\nZT_FOLD(NEG(C_I32)) /* ${zs} */\n")
