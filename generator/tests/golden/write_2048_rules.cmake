# Writes 2048 rule lines, one per line, whose pattern keys k leave 2048
# different remainders modulo 2049: at size 2049 the hash (k << 1) - k = k
# puts every rule in its own home slot, so that function is the first to
# work after the first-shift-0 attempts (which all fail: every key hashes
# to 0). Slot r of the table holds the rule whose key is r modulo 2049;
# slot 0 stays empty.
#
#   lines 1 .. 1871     NAME(x)(NAME(y)), k = x + 128*y, y <= 15, k != 0
#   line  1872          NOP(LT), k = 2048
#   lines 1873 .. 2048  the missing remainders r = x + 128*y (x = 81, 83, 87, 89,
#                       121 .. 127), each as the smallest usable key
#                       r + 2049*m, m >= 1
#
# Usable ids are 0 .. 120 except those of LOAD_v, STORE_v, VLOAD_v and
# VSTORE_v (81, 83, 87, 89), which no rule can name.
#
# write_2048_rules(<path> [<extra line>])

cmake_minimum_required(VERSION 3.18)

set(vocabulary
  NOP C_BOOL C_U8 C_U16 C_U32 C_U64 C_ADDR C_CHAR C_I8 C_I16
  C_I32 C_I64 C_DOUBLE C_FLOAT EQ NE LT GE LE GT
  ULT UGE ULE UGT ORDERED UNORDERED ADD SUB MUL DIV
  MOD NEG ABS SEXT ZEXT TRUNC BITCAST INT2FP FP2INT FP2FP
  PROTO ADD_OV SUB_OV MUL_OV OVERFLOW NOT OR AND XOR SHL
  SHR SAR ROL ROR BSWAP CTPOP CTLZ CTTZ MIN MAX
  COND VADDR FRAME_ADDR PHI COPY PI ARGVAL PARAM VAR FUNC_ADDR
  FUNC SYM LABEL STR CALL TAILCALL ALLOCA AFREE BLOCK_BEGIN BLOCK_END
  VLOAD VLOAD_v VSTORE VSTORE_v RLOAD RSTORE LOAD LOAD_v STORE STORE_v
  TLS TRAP VA_START VA_END VA_COPY VA_ARG GUARD GUARD_NOT SNAPSHOT START
  ENTRY BEGIN IF_TRUE IF_FALSE CASE_VAL CASE_RANGE CASE_DEFAULT MERGE LOOP_BEGIN END
  LOOP_END IF SWITCH IGOTO IJMP RETURN UNREACHABLE ASM ASM_OUT ASM_GOTO
  EXITCALL)

set(unusable_ids 81 83 87 89)

function(write_2048_rules path)
  set(text "")
  foreach(y RANGE 0 15)
    list(GET vocabulary ${y} operand)
    foreach(x RANGE 0 120)
      if(x IN_LIST unusable_ids)
        continue()
      endif()
      list(GET vocabulary ${x} instruction)
      if(y EQUAL 0)
        if(NOT x EQUAL 0)
          string(APPEND text "ZT_FOLD(${instruction})\n")
        endif()
      else()
        string(APPEND text "ZT_FOLD(${instruction}(${operand}))\n")
      endif()
    endforeach()
  endforeach()
  string(APPEND text "ZT_FOLD(NOP(LT))\n")
  foreach(y RANGE 0 15)
    foreach(low 81 83 87 89 121 122 123 124 125 126 127)
      math(EXPR r "${low} + 128 * ${y}")
      foreach(m RANGE 1 64)
        math(EXPR k "${r} + 2049 * ${m}")
        math(EXPR x "${k} & 127")
        math(EXPR first "(${k} >> 7) & 127")
        math(EXPR second "${k} >> 14")
        if(x LESS_EQUAL 120 AND first LESS_EQUAL 120 AND second LESS_EQUAL 120
           AND NOT x IN_LIST unusable_ids AND NOT first IN_LIST unusable_ids
           AND NOT second IN_LIST unusable_ids)
          break()
        endif()
      endforeach()
      list(GET vocabulary ${x} instruction)
      list(GET vocabulary ${first} operand1)
      list(GET vocabulary ${second} operand2)
      string(APPEND text "ZT_FOLD(${instruction}(${operand1}, ${operand2}))\n")
    endforeach()
  endforeach()
  foreach(extra IN LISTS ARGN)
    string(APPEND text "${extra}\n")
  endforeach()
  file(WRITE "${path}" "${text}")
endfunction()
