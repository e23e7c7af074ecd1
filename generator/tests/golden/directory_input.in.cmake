# A directory as standard input: the first read fails, which is no empty
# input and no header of zero rules.
file(MAKE_DIRECTORY "${GOLDEN_INPUT}")
