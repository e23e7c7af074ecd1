# Line 1 has exactly 4094 characters (one full read, then its line feed),
# line 2 has 4095 (read in two pieces); the rule on line 3 keeps number 3.
string(REPEAT "x" 4090 xs)
string(REPEAT "y" 4093 ys)
file(WRITE "${GOLDEN_INPUT}" "/*${xs}*/\n//${ys}\nZT_FOLD(ADD)\n")
