/*
 * Checks which Plural-Forms headers are read as rules, which fall back to (n != 1), and which form
 * each rule then gives. Most tests walk a table that pairs a header with the same rule as a C++
 * function: the header goes through parse(), and expect_forms() compares the parsed rule with that
 * function over the values of sample_ns(). The malformed table also fixes the text that tells why
 * a header was refused. The remaining tests cover the header's length and lifetime, the default
 * rule, and the catalogs installed on the machine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "installed_headers.h"
#include "plural_rule.h"

namespace {

using qz::parse_plural_forms;
using qz::plural_form;
using qz::plural_parse;

// The largest n a caller can pass. Rules are computed in unsigned long, so arithmetic near this
// value, or below zero, wraps around instead of going negative. Its size depends on the platform,
// and the sampled values derived from it follow along.
constexpr unsigned long most = std::numeric_limits<unsigned long>::max();

// Passes the view's own length, so a header with a NUL inside reaches the parser whole. A plain
// literal or C string converted to the view is cut at its first NUL instead; cases that need the
// bytes after it must come as sv literals.
plural_parse parse(std::string_view header) {
    return parse_plural_forms(header.data(), header.size());
}

// n from 0 past the end of the form table, and large values.
std::vector<unsigned long> sample_ns() {
    std::vector<unsigned long> ns;
    for (unsigned long n = 0; n <= 1100; ++n) ns.push_back(n);
    // Values far beyond the dense range, chosen around digit endings and integer widths. 10011
    // ends in 11, 1000000 and 2000000 are whole millions as one French rule asks for, and
    // 2147483647 to 4294967295 lie at the 32-bit limits. most / 100 * 100 + 11 clears the last two
    // digits and puts 11 there, so it is a huge n with n % 100 == 11; with 64 bits that is
    // 18446744073709551611, still below most.
    for (unsigned long n : {2000ul, 10000ul, 10011ul, 100001ul, 1000000ul, 1000001ul, 2000000ul,
                            16777216ul, 2147483647ul, 2147483648ul, 4294967295ul, most / 10,
                            most / 100 * 100 + 11, most - 1, most}) {
        ns.push_back(n);
    }
    return ns;
}

// One catalog header with what it must parse to. The languages only label a failure. The reference
// returns the raw value of the expression, which may be at or past nplurals; expect_forms() does
// the mapping to a form, so the expressions can be copied from the header unchanged.
struct real_rule {
    const char* languages;
    const char* header;
    uint32_t nplurals;
    unsigned long (*reference)(unsigned long n);
};

// Makes a lambda without captures, which converts to the plain function pointer the tables hold.
// The parameter must be called n, since the expression names it, and it may go unused because
// rules such as C_RULE(0) are constant. The unsigned long return type turns a comparison into 0 or
// 1, and n - 1 at n = 0 into the largest value, the same results the parsed rule has to give.
#define C_RULE(expression) \
    []([[maybe_unused]] unsigned long n) -> unsigned long { return (expression); }

// Some rules compare n % 10 >= 0, always true for unsigned n: as written in catalogs.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wtype-limits"
#endif

// Rules as installed catalogs write them, each beside the same rule as C.
const real_rule real_rules[] = {
    {"ja zh ko", "Plural-Forms: nplurals=1; plural=0;\n", 1, C_RULE(0)},
    {"zh_CN", "Project-Id-Version: x\nPlural-Forms: nplurals=1; plural=0\n", 1, C_RULE(0)},
    {"tr", "Plural-Forms:  nplurals=1; plural=0;\n", 1, C_RULE(0)},
    {"de", "Plural-Forms: nplurals=2; plural=(n != 1);\n", 2, C_RULE(n != 1)},
    {"en", "Plural-Forms: nplurals=2; plural=n != 1;\n", 2, C_RULE(n != 1)},
    {"ne", "Plural-Forms: nplurals=2;plural=(n!=1)\n", 2, C_RULE(n != 1)},
    {"fi", "Plural-Forms: nplurals=2; plural= ( n!=1) ;\n", 2, C_RULE(n != 1)},
    {"ta", "Plural-Forms: nplurals=2; plural=(n!=1);\\n\n", 2, C_RULE(n != 1)},
    {"hu", "plural-forms: nplurals=2; plural=(n != 1);\n", 2, C_RULE(n != 1)},
    {"fr", "Plural-Forms: nplurals=2; plural=(n > 1);\n", 2, C_RULE(n > 1)},
    {"fr pt_BR", "Plural-Forms: nplurals=2; plural=n>1\n", 2, C_RULE(n > 1)},
    {"fr sed", "Plural-Forms: nplurals=2; plural=(n >= 2);\n", 2, C_RULE(n >= 2)},
    {"fr git", "Plural-Forms: nplurals=2; plural=n<=1 ?0 : 1;\n", 2, C_RULE(n <= 1 ? 0 : 1)},
    {"is", "Plural-Forms: nplurals=2; plural=n % 10 != 1 || n % 100 == 11;\n", 2,
     C_RULE(n % 10 != 1 || n % 100 == 11)},
    {"fil",
     "Plural-Forms: nplurals=2; plural=n != 1 && n != 2 && n != 3 && (n % 10 == 4 || n % 10 == 6 "
     "|| n % 10 == 9);\n",
     2, C_RULE(n != 1 && n != 2 && n != 3 && (n % 10 == 4 || n % 10 == 6 || n % 10 == 9))},
    {"ru uk be",
     "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
     "(n%100<10 || n%100>=20) ? 1 : 2);\n",
     3,
     C_RULE(n % 10 == 1 && n % 100 != 11                                    ? 0
            : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                            : 2)},
    {"sr@latin",
     "Plural-Forms: nplurals=3;    plural=n%10==1 && n%100!=11 ? 0 :    n%10>=2 && n%10<=4 && "
     "(n%100<10 || n%100>=20) ? 1 : 2;\n",
     3,
     C_RULE(n % 10 == 1 && n % 100 != 11                                    ? 0
            : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                            : 2)},
    {"uk sr (4 forms)",
     "Plural-Forms: nplurals=4; plural=n==1? 3 : n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 "
     "&& (n%100<10 || n%100>=20) ? 1 : 2;\n",
     4,
     C_RULE(n == 1                                                          ? 3
            : n % 10 == 1 && n % 100 != 11                                  ? 0
            : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                            : 2)},
    {"uk libpq",
     "Plural-Forms: nplurals=4; plural=((n%10==1 && n%100!=11) ? 0 : ((n%10 >= 2 && n%10 <=4 && "
     "(n%100 < 12 || n%100 > 14)) ? 1 : ((n%10 == 0 || (n%10 >= 5 && n%10 <=9)) || (n%100 >= 11 "
     "&& n%100 <= 14)) ? 2 : 3));\n",
     4,
     C_RULE((n % 10 == 1 && n % 100 != 11)
                ? 0
                : ((n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) ? 1
                   : ((n % 10 == 0 || (n % 10 >= 5 && n % 10 <= 9)) ||
                      (n % 100 >= 11 && n % 100 <= 14))
                       ? 2
                       : 3))},
    {"pl",
     "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
     "n%100>=20) ? 1 : 2);\n",
     3,
     C_RULE(n == 1                                                          ? 0
            : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                            : 2)},
    {"pl shared-mime-info",
     "Plural-Forms: nplurals=4; plural=(n==1 ? 0 : (n%10>=2 && n%10<=4) && (n%100<12 || "
     "n%100>14) ? 1 : n!=1 && (n%10>=0 && n%10<=1) || (n%10>=5 && n%10<=9) || (n%100>=12 && "
     "n%100<=14) ? 2 : 3);\n",
     4,
     C_RULE(n == 1                                                           ? 0
            : (n % 10 >= 2 && n % 10 <= 4) && (n % 100 < 12 || n % 100 > 14) ? 1
            : (n != 1 && (n % 10 >= 0 && n % 10 <= 1)) || (n % 10 >= 5 && n % 10 <= 9) ||
                    (n % 100 >= 12 && n % 100 <= 14)
                ? 2
                : 3)},
    {"cs", "Plural-Forms: nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;\n", 3,
     C_RULE((n == 1)             ? 0
            : (n >= 2 && n <= 4) ? 1
                                 : 2)},
    {"sk", "Plural-Forms: nplurals=3; plural= (n==1) ? 1 : (n>=2 && n<=4) ? 2 : 0;\n", 3,
     C_RULE((n == 1)             ? 1
            : (n >= 2 && n <= 4) ? 2
                                 : 0)},
    {"sk gst", "Plural-Forms: nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;\\n;\n", 3,
     C_RULE((n == 1)             ? 0
            : (n >= 2 && n <= 4) ? 1
                                 : 2)},
    {"cs shared-mime-info",
     "Plural-Forms: nplurals=4; plural=(n == 1 && n % 1 == 0) ? 0 : (n >= 2 && n <= 4 && n % 1 "
     "== 0) ? 1: (n % 1 != 0 ) ? 2 : 3;\n",
     4,
     C_RULE((n == 1 && n % 1 == 0)             ? 0
            : (n >= 2 && n <= 4 && n % 1 == 0) ? 1
            : (n % 1 != 0)                     ? 2
                                               : 3)},
    {"sl",
     "Plural-Forms: nplurals=4; plural=(n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : "
     "0);\n",
     4,
     C_RULE(n % 100 == 1                   ? 1
            : n % 100 == 2                 ? 2
            : n % 100 == 3 || n % 100 == 4 ? 3
                                           : 0)},
    {"ga",
     "Plural-Forms: nplurals=5; plural=n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 "
     ": 4;\n",
     5,
     C_RULE(n == 1              ? 0
            : n == 2            ? 1
            : (n > 2 && n < 7)  ? 2
            : (n > 6 && n < 11) ? 3
                                : 4)},
    {"ga glib",
     "Plural-Forms: nplurals=5; plural=n==1 ? 0 : (n%10==1 || n%10==2) ? 1 : (n%10>=3 && n%10<= "
     "6) ? 2 : ((n%10>=7 && n%10<=9) || n==10) ? 3 : 4;\n",
     5,
     C_RULE(n == 1                                      ? 0
            : (n % 10 == 1 || n % 10 == 2)              ? 1
            : (n % 10 >= 3 && n % 10 <= 6)              ? 2
            : ((n % 10 >= 7 && n % 10 <= 9) || n == 10) ? 3
                                                        : 4)},
    {"ar",
     "Plural-Forms: nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? "
     "3 : n%100>=11 ? 4 : 5;\n",
     6,
     C_RULE(n == 0                          ? 0
            : n == 1                        ? 1
            : n == 2                        ? 2
            : n % 100 >= 3 && n % 100 <= 10 ? 3
            : n % 100 >= 11                 ? 4
                                            : 5)},
    {"cy",
     "Plural-Forms: nplurals=6; plural=(n==0) ? 0 : (n==1) ? 1 : (n==2) ? 2 : (n==3) ? 3 :(n==6) "
     "? 4 : 5;\n",
     6,
     C_RULE((n == 0)   ? 0
            : (n == 1) ? 1
            : (n == 2) ? 2
            : (n == 3) ? 3
            : (n == 6) ? 4
                       : 5)},
    {"lt",
     "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || "
     "n%100>=20) ? 1 : 2);\n",
     3,
     C_RULE(n % 10 == 1 && n % 100 != 11                     ? 0
            : n % 10 >= 2 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                             : 2)},
    {"lt iso",
     "Plural-Forms: nplurals=3; plural=(n % 10 == 1 && (n % 100 < 11 || n % 100 > 19)) ? 0 : ((n "
     "% 10 >= 2 && n % 10 <= 9 && (n % 100 < 11 || n % 100 > 19)) ? 1 : 2);\n",
     3,
     C_RULE((n % 10 == 1 && (n % 100 < 11 || n % 100 > 19))
                ? 0
                : ((n % 10 >= 2 && n % 10 <= 9 && (n % 100 < 11 || n % 100 > 19)) ? 1 : 2))},
    {"lv", "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);\n", 3,
     C_RULE(n % 10 == 1 && n % 100 != 11 ? 0
            : n != 0                     ? 1
                                         : 2)},
    {"ro",
     "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : "
     "2);;\n",
     3,
     C_RULE(n == 1                                      ? 0
            : (n == 0 || (n % 100 > 0 && n % 100 < 20)) ? 1
                                                        : 2)},
    {"ro compact", "Plural-Forms: nplurals=3;plural=(n==1?0:(n==0||((n%100)>0&&(n%100)<20))?1:2)\n",
     3,
     C_RULE(n == 1                                          ? 0
            : (n == 0 || ((n % 100) > 0 && (n % 100) < 20)) ? 1
                                                            : 2)},
    {"ro shared-mime-info",
     "Plural-Forms: nplurals=3; plural=(n==1?0:(((n%100>19)||((n%100==0)&&(n!=0)))?2:1));\n", 3,
     C_RULE(n == 1 ? 0 : (((n % 100 > 19) || ((n % 100 == 0) && (n != 0))) ? 2 : 1))},
    {"he",
     "Plural-Forms: nplurals=4; plural=(n == 1) ? 0 : ((n == 2) ? 1 : ((n > 10 && n % 10 == 0) ? "
     "2 : 3));\n",
     4, C_RULE((n == 1) ? 0 : ((n == 2) ? 1 : ((n > 10 && n % 10 == 0) ? 2 : 3)))},
    {"mt",
     "Plural-Forms: nplurals=4; plural=n==1 ? 0 : n==0 || ( n%100>1 && n%100<11) ? 1 : "
     "(n%100>10 && n%100<20 ) ? 2 : 3;\n",
     4,
     C_RULE(n == 1                                    ? 0
            : n == 0 || (n % 100 > 1 && n % 100 < 11) ? 1
            : (n % 100 > 10 && n % 100 < 20)          ? 2
                                                      : 3)},
    {"fr PackageKit",
     "Plural-Forms: nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : "
     "2;\n",
     3,
     C_RULE((n == 0 || n == 1)           ? 0
            : n != 0 && n % 1000000 == 0 ? 1
                                         : 2)},
    {"be Linux-PAM (more forms than values)",
     "Plural-Forms: nplurals=4; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
     "(n%100<10 || n%100>=20) ? 1 : 2);\n",
     4,
     C_RULE(n % 10 == 1 && n % 100 != 11                                    ? 0
            : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                            : 2)},
    {"mk (values past nplurals)", "Plural-Forms: nplurals=3; plural= n==1 || n%10==1 ? 0 : 1\n", 3,
     C_RULE(n == 1 || n % 10 == 1 ? 0 : 1)},
    {"vi ld", "Plural-Forms: nplurals=2; plural=1;\n", 2, C_RULE(1)},
};

// The rule's forms for every sampled n against the C rule, mapped to form 0
// at or past nplurals; the first difference is reported.
void expect_forms(const qz::plural_rule& rule, uint32_t nplurals,
                  unsigned long (*reference)(unsigned long)) {
    // ASSERT_EQ returns from this function only: one wrong form ends the sampling for this rule,
    // and the calling test goes on with its next table row.
    for (unsigned long n : sample_ns()) {
        unsigned long value = reference(n);
        // Under nplurals = 2 and plural=n, the values 0 and 1 stay as they are and n = 7 becomes
        // form 0. The comparison is made in unsigned long before the cast; casting first would cut
        // 4294967296 down to 0 and let large values pass for valid forms.
        uint32_t expected = value < nplurals ? static_cast<uint32_t>(value) : 0;
        ASSERT_EQ(plural_form(rule, n), expected) << "n = " << n;
    }
}

// The language label and the header go into the trace because several rows share a rule and differ
// only in spacing, parentheses or nplurals, so the failing n alone would not tell them apart.
TEST(PluralRule, RealRulesGiveTheFormsOfTheSameRuleInC) {
    for (const real_rule& r : real_rules) {
        SCOPED_TRACE(std::string(r.languages) + ": " + r.header);
        plural_parse parsed = parse(r.header);
        // A fallback has to stop the test here: for the rows whose rule is n != 1 the forms would
        // still agree, and the comparison below would not notice that the header had been refused.
        ASSERT_FALSE(parsed.fell_back) << parsed.detail;
        EXPECT_EQ(parsed.detail, "");
        // The count comes from the header, not from the values the expression can reach. The
        // Linux-PAM row declares 4 forms while its expression yields only 0 to 2, and 4 is what
        // the rule must report.
        EXPECT_EQ(parsed.rule.nplurals(), r.nplurals);
        expect_forms(parsed.rule, r.nplurals, r.reference);
    }
}

// The rule used after a failed parse: form 0 for n = 1 and form 1 for every other n, zero
// included.
unsigned long germanic(unsigned long n) { return n != 1; }

// A header that must be refused, with the exact reason expected. The view does not own its bytes,
// so it has to point at a literal or at a string that outlives the table.
struct malformed_case {
    std::string_view header;
    const char* detail;
};

// Builds inputs too long to write out, such as a run of parentheses; zero times gives an empty
// string.
std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::vector<malformed_case> malformed_cases() {
    using namespace std::string_view_literals;
    // These three strings are static because the returned table holds only views of them; as plain
    // locals they would be gone when the function returns. This expression has 10000 + 1 + 10000 =
    // 20001 bytes, so the length limit is reported, although it is deeply nested as well.
    static const std::string nested =
        "nplurals=2; plural=" + repeated("(", 10000) + "n" + repeated(")", 10000) + ";";
    // 65 + 6 + 65 = 136 bytes, well under the length limit of 1024, so only the depth of the
    // nesting can be the reason for refusal.
    static const std::string too_deep =
        "nplurals=2; plural=" + repeated("(", 65) + "n != 1" + repeated(")", 65) + ";";
    // 49999 times two bytes and a final n make 99999 bytes without any parentheses: too long, but
    // not nested by the text itself.
    static const std::string long_rule = "nplurals=2; plural=" + repeated("n+", 49999) + "n;";
    // The reason is "missing" when neither "nplurals=" nor "plural=" occurs, otherwise it names
    // the one that is absent. "nplurals=" does not itself contain "plural=", because of the s.
    // Counts of 0 and 256 are refused, the nearest ones outside the accepted 1 to 255, and a long
    // number is quoted by its first 20 digits. Byte positions count from 1 at the start of the
    // expression: in "n != 1)" the stray parenthesis is byte 7. An expression that stops too early
    // is reported "at the end".
    return {
        {"", "missing"},
        {"Content-Type: text/plain; charset=UTF-8\n", "missing"},
        {"Plural-Forms: plural=n != 1;\n", "no nplurals="},
        {"Plural-Forms: nulurals=1; plural=0;\n", "no nplurals="},
        {"Plural-Forms: nplural=1; plural=0;\n", "no nplurals="},
        {"Plural-Forms: nplurals=2;\n", "no plural="},
        {"Plural-Forms: 2\n", "missing"},
        {"Plural-Forms: nplurals=0; plural=0;\n", "nplurals=0"},
        {"Plural-Forms: nplurals=256; plural=n;\n", "nplurals=256"},
        {"Plural-Forms: nplurals=000; plural=0;\n", "nplurals=000"},
        {"Plural-Forms: nplurals=123456789012345678901234567890; plural=n;\n",
         "nplurals=12345678901234567890..."},
        {"Plural-Forms: nplurals=abc; plural=n;\n", "nplurals= without a number"},
        {"Plural-Forms: nplurals=-2; plural=n;\n", "nplurals= without a number"},
        {"Plural-Forms: nplurals=; plural=n;\n", "nplurals= without a number"},
        {"Plural-Forms: nplurals=2; plural=(n != 1;\n", "plural= syntax error at the end"},
        {"Plural-Forms: nplurals=2; plural=n != 1);\n", "plural= syntax error at byte 7"},
        {"Plural-Forms: nplurals=2; plural=n != ;\n", "plural= syntax error at the end"},
        {"Plural-Forms: nplurals=2; plural=n != x;\n", "plural= syntax error at byte 6"},
        {"Plural-Forms: nplurals=2; plural=n ? 1;\n", "plural= syntax error at the end"},
        {"Plural-Forms: nplurals=2; plural=n = 1;\n", "plural= syntax error at byte 3"},
        {"Plural-Forms: nplurals=2; plural=;\n", "plural= syntax error at the end"},
        {"Plural-Forms: nplurals=2; plural=(n != 1)\r\n", "plural= syntax error at byte 9"},
        {nested, "plural= longer than 1024 bytes"},
        {too_deep, "plural= nested too deep"},
        {long_rule, "plural= longer than 1024 bytes"},
        // The text ends at its first NUL.
        {"Plural-Forms: nplurals=3\0; plural=n%3;\n"sv, "no plural="},
        {"Plural-Forms: nplurals=2; plural=(n != \0 1);\n"sv, "plural= syntax error at the end"},
        {"\0Plural-Forms: nplurals=3; plural=n%3;\n"sv, "missing"},
    };
}

// The forms are compared as well as the flag and the reason, since callers use the rule whether or
// not the parse fell back.
TEST(PluralRule, MalformedRulesFallBackToNNotOne) {
    for (const malformed_case& c : malformed_cases()) {
        // Only the first 80 bytes are shown, as the longest header here has about 100000. A
        // shorter header, even an empty one, is taken whole.
        SCOPED_TRACE(std::string(c.header.substr(0, 80)));
        plural_parse parsed = parse(c.header);
        EXPECT_TRUE(parsed.fell_back);
        EXPECT_EQ(parsed.detail, c.detail);
        // The fallback brings its own count. The header with nplurals=256 and the one with
        // nplurals=3 before a NUL both end up with 2 forms; keeping the header's number would pair
        // it with a rule it was not written for.
        EXPECT_EQ(parsed.rule.nplurals(), 2u);
        expect_forms(parsed.rule, 2, germanic);
    }
    // A null pointer with length 0 is accepted as an empty header and gives the same reason,
    // "missing".
    plural_parse no_header = parse_plural_forms(nullptr, 0);
    EXPECT_TRUE(no_header.fell_back);
    EXPECT_EQ(no_header.detail, "missing");
    expect_forms(no_header.rule, 2, germanic);
}

// A header that must be read without falling back. It is a view rather than a C string because one
// case carries bytes after a NUL, which have to be handed to the parser too.
struct accepted_case {
    std::string_view header;
    uint32_t nplurals;
    unsigned long (*reference)(unsigned long n);
};

// Headers that look odd but are rules all the same, as GNU gettext reads them.
std::vector<accepted_case> accepted_cases() {
    using namespace std::string_view_literals;
    // Division or remainder by zero counts as 0 in a rule, so n % 0 + 2 is 2. It is undefined in
    // C++, so the references use a constant or test for n == 5 first. Numbers wrap:
    // 18446744073709551617 is 2^64 + 1 and becomes 1, while 4294967297 becomes 1 only where
    // unsigned long has 32 bits, hence the cast. n * n % 300 groups from the left: n = 20 gives
    // 400 % 300 = 100, and n = 17 gives 289, which is past 255 forms and so form 0.
    return {
        {"Plural-Forms: nplurals=3; plural=n / 0;\n", 3, C_RULE(0)},
        {"Plural-Forms: nplurals=3; plural=n % 0 + 2;\n", 3, C_RULE(2)},
        {"Plural-Forms: nplurals=9; plural=n / (n - 5);\n", 9, C_RULE(n == 5 ? 0 : n / (n - 5))},
        {"Plural-Forms: nplurals=2; plural=18446744073709551617 == 1;\n", 2, C_RULE(1)},
        {"Plural-Forms: nplurals=2; plural=4294967297 == 1;\n", 2,
         C_RULE(static_cast<unsigned long>(4294967297ull) == 1)},
        {"Plural-Forms: nplurals=2; plural=n;\n", 2, C_RULE(n)},
        {"Plural-Forms: nplurals=255; plural=n;\n", 255, C_RULE(n)},
        {"Plural-Forms: nplurals=255; plural=n - 1;\n", 255, C_RULE(n - 1)},
        {"Plural-Forms: nplurals=255; plural=n * n % 300;\n", 255, C_RULE(n * n % 300)},
        {"Plural-Forms: nplurals=003; plural=n%3;\n", 3, C_RULE(n % 3)},
        {"Plural-Forms: nplurals=\n \t3 plural=n%3\n", 3, C_RULE(n % 3)},
        {"X-Rule: plural=n%4; and later nplurals=4\n", 4, C_RULE(n % 4)},
        // "plural=" first occurs inside "nplural=": that is the expression read.
        {"Plural-Forms: nplural=1; nplurals=2; plural=n;\n", 2, C_RULE(1)},
        {"Plural-Forms: nplurals=3; plural=n%3\nX-Other: (\n", 3, C_RULE(n % 3)},
        {"Plural-Forms: nplurals=3; plural=n%3\0garbage ("sv, 3, C_RULE(n % 3)},
    };
}

// The headers also show how little the parser asks for: the name Plural-Forms may be absent,
// nplurals= may follow plural=, blanks and a line break may precede the number, and a newline ends
// the expression as a semicolon does.
TEST(PluralRule, OddButValidRulesAreRead) {
    for (const accepted_case& c : accepted_cases()) {
        SCOPED_TRACE(std::string(c.header));
        plural_parse parsed = parse(c.header);
        // Checked before the forms, so that a refused header is reported with its reason instead
        // of as a list of differing forms.
        ASSERT_FALSE(parsed.fell_back) << parsed.detail;
        EXPECT_EQ(parsed.rule.nplurals(), c.nplurals);
        expect_forms(parsed.rule, c.nplurals, c.reference);
    }
}

TEST(PluralRule, HeaderIsReadOnlyWithinItsLength) {
    // A heap block of exactly the header's bytes, no NUL after it.
    const std::string text = "Plural-Forms: nplurals=3; plural=n%10==1 ? 0 : n%10==2 ? 1 : 2";
    // The block has no spare byte, so reading even one past the given length leaves the
    // allocation, which a memory checker can report. The std::string itself would hide this, as it
    // keeps a NUL behind its text.
    auto exact = std::make_unique<char[]>(text.size());
    std::memcpy(exact.get(), text.data(), text.size());
    plural_parse parsed = parse_plural_forms(exact.get(), text.size());
    ASSERT_FALSE(parsed.fell_back) << parsed.detail;
    expect_forms(parsed.rule, 3, C_RULE(n % 10 == 1 ? 0 : n % 10 == 2 ? 1 : 2));
    // Cut short, the same bytes end inside the expression.
    plural_parse cut = parse_plural_forms(exact.get(), text.size() - 1);
    // The shorter length drops the final 2 and leaves the last ':' without an operand. The 2 is
    // still in the buffer right behind the end, so a parser that looked past its length would read
    // the full rule and report no error.
    EXPECT_EQ(cut.detail, "plural= syntax error at the end");
}

TEST(PluralRule, RuleOutlivesItsHeaderAndCopies) {
    // Held by pointer so that the text can be freed at a chosen moment, before the rule is first
    // used; a rule that kept pointers into the header would then read freed memory.
    auto header = std::make_unique<std::string>("Plural-Forms: nplurals=4; plural=n%4;\n");
    plural_parse parsed = parse(*header);
    header.reset();
    qz::plural_rule copy = parsed.rule;
    // Overwrites the original with the fallback rule while the copy is still in use. If the two
    // shared state that this changes, the copy would follow n != 1 and give form 1 for n = 3
    // instead of 3.
    parsed = parse("");
    // Small values, values on both sides of 1024, and the largest n. The forms expected are 0, 3,
    // 1, 3, 0, 3 and 3.
    for (unsigned long n : {0ul, 3ul, 5ul, 1023ul, 1024ul, 1027ul, most}) {
        EXPECT_EQ(plural_form(copy, n), n % 4) << "n = " << n;
    }
}

// A rule that was not parsed from anything is usable as it is and gives form 0 for each n. It
// differs from the fallback after a failed parse, which has two forms.
TEST(PluralRule, DefaultRuleHasOneForm) {
    qz::plural_rule rule;
    EXPECT_EQ(rule.nplurals(), 1u);
    expect_forms(rule, 1, C_RULE(0));
}

// Every rule of the catalogs installed here is read, unless the header lacks
// the text GNU gettext looks for; then GNU falls back too.
TEST(PluralRule, InstalledCatalogsRulesAreRead) {
    std::vector<installed_header> headers = installed_plural_headers("/usr/share/locale");
    // A machine without catalogs skips the test, as an empty list would otherwise pass without
    // having checked anything.
    if (headers.empty()) GTEST_SKIP() << "no catalogs under /usr/share/locale";
    for (const installed_header& h : headers) {
        SCOPED_TRACE(h.path + ": " + h.rule);
        // Going through c_str() cuts the text at its first NUL, where the parser stops as well.
        // Searching the whole string could find "plural=" behind the NUL and expect a rule that
        // the parser does not see.
        std::string text = h.header.c_str();
        bool has_rule = text.find("nplurals=") != std::string::npos &&
                        text.find("plural=") != std::string::npos;
        plural_parse parsed = parse(h.header);
        // Works in both directions: a header with both texts must be read, and one lacking either
        // must fall back. An installed rule with both texts but a syntax error therefore fails the
        // test, with the parser's reason in the message.
        EXPECT_EQ(parsed.fell_back, !has_rule) << parsed.detail;
    }
}

}  // namespace
