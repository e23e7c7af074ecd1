/*
 * Computes the expected key of a pattern line in a plain, table-driven way. reference_pattern_key
 * skips the prefix, tokenize splits the rest, match_forms checks it against three fixed forms and
 * looks up the names, and the ids are packed into one number. An unknown name travels as -1 and
 * has to be rejected before packing.
 */
#include "reference_pattern.h"

#include <map>
#include <sstream>
#include <vector>

namespace {

// In id order: the name at position n (from 0) has id n.
const char numbered_names[] =
    "NOP C_BOOL C_U8 C_U16 C_U32 C_U64 C_ADDR C_CHAR C_I8 C_I16 "
    "C_I32 C_I64 C_DOUBLE C_FLOAT EQ NE LT GE LE GT "
    "ULT UGE ULE UGT ORDERED UNORDERED ADD SUB MUL DIV "
    "MOD NEG ABS SEXT ZEXT TRUNC BITCAST INT2FP FP2INT FP2FP "
    "PROTO ADD_OV SUB_OV MUL_OV OVERFLOW NOT OR AND XOR SHL "
    "SHR SAR ROL ROR BSWAP CTPOP CTLZ CTTZ MIN MAX "
    "COND VADDR FRAME_ADDR PHI COPY PI ARGVAL PARAM VAR FUNC_ADDR "
    "FUNC SYM LABEL STR CALL TAILCALL ALLOCA AFREE BLOCK_BEGIN BLOCK_END "
    "VLOAD VLOAD_v VSTORE VSTORE_v RLOAD RSTORE LOAD LOAD_v STORE STORE_v "
    "TLS TRAP VA_START VA_END VA_COPY VA_ARG GUARD GUARD_NOT SNAPSHOT START "
    "ENTRY BEGIN IF_TRUE IF_FALSE CASE_VAL CASE_RANGE CASE_DEFAULT MERGE LOOP_BEGIN END "
    "LOOP_END IF SWITCH IGOTO IJMP RETURN UNREACHABLE ASM ASM_OUT ASM_GOTO "
    "EXITCALL";

// Ids come from counting, so inserting or moving a name shifts those after it. The two aliases
// take no number of their own: C_INTPTR shares 11 with C_I64, and C_UINTPTR shares 5 with C_U64.
std::map<std::string, int32_t> make_ids() {
    std::map<std::string, int32_t> ids;
    std::istringstream names(numbered_names);
    std::string name;
    int32_t id = 0;
    while (names >> name) ids.emplace(name, id++);
    ids.emplace("C_INTPTR", ids.at("C_I64"));
    ids.emplace("C_UINTPTR", ids.at("C_U64"));
    return ids;
}

// `other` fits none of the accepted forms, so such a token within a form makes the match fail.
enum class token_kind { name, wildcard, open, close, comma, other, end };

struct token {
    token_kind kind;
    std::string text;
};

bool upper(char c) { return c >= 'A' && c <= 'Z'; }

bool name_char(char c) { return upper(c) || (c >= '0' && c <= '9') || c == '_'; }

// Splits the text after the prefix into tokens, blanks between them
// dropped; anything that is not part of the grammar becomes one `other`
// token, and the zero byte the `end` token.
std::vector<token> tokenize(const char* p) {
    std::vector<token> tokens;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        char c = *p;
        if (c == '\0') {
            tokens.push_back({token_kind::end, ""});
            return tokens;
        }
        // A name must begin with a capital letter, so a leading underscore is read as a wildcard:
        // "_ADD" gives a wildcard and then a name.
        if (upper(c)) {
            const char* start = p;
            while (name_char(*p)) ++p;
            tokens.push_back({token_kind::name, std::string(start, p)});
            continue;
        }
        token_kind kind = c == '_'   ? token_kind::wildcard
                          : c == '(' ? token_kind::open
                          : c == ')' ? token_kind::close
                          : c == ',' ? token_kind::comma
                                     : token_kind::other;
        tokens.push_back({kind, std::string(1, c)});
        ++p;
    }
}

// Which of the three accepted forms the tokens begin with: the ids of
// instruction, first and second operand (wildcard and absent: 0), or false.
bool match_forms(const std::vector<token>& t, int32_t ids[3]) {
    // Positions past the last token read as `end`, so short input fails a comparison instead of
    // reading outside the vector.
    auto kind_at = [&t](size_t i) { return i < t.size() ? t[i].kind : token_kind::end; };
    auto id_of = [&t](size_t i) {
        return t[i].kind == token_kind::wildcard ? 0 : reference_opcode_id(t[i].text);
    };
    auto is_operand = [&](size_t i) {
        return kind_at(i) == token_kind::wildcard || kind_at(i) == token_kind::name;
    };
    ids[0] = ids[1] = ids[2] = 0;
    if (kind_at(0) != token_kind::name) return false;
    // May be -1 for an unknown name; each successful return checks the ids it uses. Tokens after a
    // complete form are not looked at.
    ids[0] = id_of(0);
    // NAME ")"
    if (kind_at(1) == token_kind::close) return ids[0] >= 0;
    if (kind_at(1) != token_kind::open || !is_operand(2)) return false;
    ids[1] = id_of(2);
    // NAME "(" OPERAND ")" ")"
    if (kind_at(3) == token_kind::close && kind_at(4) == token_kind::close)
        return ids[0] >= 0 && ids[1] >= 0;
    // NAME "(" OPERAND "," OPERAND ")" ")"
    if (kind_at(3) != token_kind::comma || !is_operand(4)) return false;
    ids[2] = id_of(4);
    return kind_at(5) == token_kind::close && kind_at(6) == token_kind::close && ids[0] >= 0 &&
           ids[1] >= 0 && ids[2] >= 0;
}

}  // namespace

int32_t reference_opcode_id(const std::string& name) {
    // Built on the first call and shared by later ones; C++ makes this initialisation safe between
    // threads.
    static const std::map<std::string, int32_t> ids = make_ids();
    auto found = ids.find(name);
    return found == ids.end() ? -1 : found->second;
}

uint32_t reference_pattern_key(const char* line) {
    int32_t ids[3];
    // The line must hold at least the 8 characters of the prefix, which are skipped unchecked. 0
    // means no match, but "NOP)" gives 0 as well.
    if (!match_forms(tokenize(line + 8), ids)) return 0;
    // Each id gets 7 bits, enough for the highest one, 120; a table growing past 127 would make
    // the fields overlap. "ADD(_, C_I64))" has ids 26, 0 and 11, which gives 26 + 11 * 16384 =
    // 180250.
    return static_cast<uint32_t>(ids[0]) | static_cast<uint32_t>(ids[1]) << 7 |
           static_cast<uint32_t>(ids[2]) << 14;
}
