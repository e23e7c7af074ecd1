// Forms against the C library's own ngettext, which PHP's ngettext() calls:
// each rule is written into a catalog whose one plural entry holds 256 forms
// "0" to "255", so the text ngettext returns is the form index it chose.
// Only with the GNU C library.

#include <cstdlib>

#if defined(__GLIBC__)

#include <gtest/gtest.h>

#include <libintl.h>
#include <locale.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "installed_headers.h"
#include "mo_writer.h"
#include "plural_rule.h"
#include "temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define QZ_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_LEAK_CHECKER 1
#endif
#endif
#if defined(QZ_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The C library keeps part of a rule it failed to parse: not a leak of ours.
std::string library_form(const std::string& domain, unsigned long n) {
#if defined(QZ_LEAK_CHECKER)
    __lsan_disable();
#endif
    std::string form = dngettext(domain.c_str(), "one", "many", n);
#if defined(QZ_LEAK_CHECKER)
    __lsan_enable();
#endif
    return form;
}

constexpr unsigned long most = std::numeric_limits<unsigned long>::max();

std::vector<unsigned long> sample_ns() {
    std::vector<unsigned long> ns;
    for (unsigned long n = 0; n <= 1100; ++n) ns.push_back(n);
    for (unsigned long n :
         {10000ul, 100001ul, 1000000ul, 4294967295ul, 4294967296ul, most - 1, most}) {
        ns.push_back(n);
    }
    return ns;
}

// Catalogs in a temporary folder, read through LANGUAGE=xx in the C.UTF-8
// locale; a new domain for every header, since the library keeps what it
// loaded.
class plural_gnu_catalogs : public ::testing::Test {
protected:
    void SetUp() override {
        if (setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
        setenv("LANGUAGE", "xx", 1);
        if (gnu_form("Plural-Forms: nplurals=3; plural=n%3;\n", 5) != "2") {
            GTEST_SKIP() << "the C library does not read the test catalogs";
        }
    }
    void TearDown() override {
        unsetenv("LANGUAGE");
        setlocale(LC_ALL, "C");
    }

    // The form the C library gives for n under this header: "0" to "255".
    std::string gnu_form(const std::string& header, unsigned long n) {
        return library_form(domain_for(header), n);
    }

    // The C library's forms against parse_plural_forms over every sampled n.
    void expect_same_forms(const std::string& header) {
        qz::plural_parse parsed = qz::parse_plural_forms(header.data(), header.size());
        std::string domain = domain_for(header);
        for (unsigned long n : sample_ns()) {
            std::string gnu = library_form(domain, n);
            ASSERT_EQ(std::to_string(qz::plural_form(parsed.rule, n)), gnu)
                << "n = " << n << ", " << (parsed.fell_back ? parsed.detail : "read");
        }
    }

private:
    const std::string& domain_for(const std::string& header) {
        auto known = domains_.find(header);
        if (known != domains_.end()) return known->second;
        std::string domain = "plural" + std::to_string(domains_.size());
        std::string forms;
        for (int i = 0; i < 256; ++i) forms += std::to_string(i) + '\0';
        forms.pop_back();
        dir_.write_catalog("xx", domain,
                           write_mo({{"", header}, {std::string("one\0many", 8), forms}}));
        bindtextdomain(domain.c_str(), dir_.path().c_str());
        return domains_.emplace(header, domain).first->second;
    }

    temp_dir dir_;
    std::map<std::string, std::string> domains_;
};

TEST_F(plural_gnu_catalogs, PluralRulesOfInstalledCatalogsMatchTheCLibrary) {
    std::vector<installed_header> headers = installed_plural_headers("/usr/share/locale");
    if (headers.empty()) GTEST_SKIP() << "no catalogs under /usr/share/locale";
    for (const installed_header& h : headers) {
        SCOPED_TRACE(h.path + ": " + h.rule);
        expect_same_forms(h.header);
    }
}

// Rules that both read as (n != 1): the C library parses them as badly.
TEST_F(plural_gnu_catalogs, SyntaxErrorsFallBackAsInTheCLibrary) {
    for (const char* rule : {"(n != 1", "n != 1)", "n != ", "n ? 1", "n = 1", "n & 1", "-n", "n1",
                             "1 2", "()", "(n != 1)\r", "n => 1", "n ? : 1", "n : 1"}) {
        SCOPED_TRACE(rule);
        std::string header = std::string("Plural-Forms: nplurals=3; plural=") + rule + ";\n";
        EXPECT_TRUE(qz::parse_plural_forms(header.data(), header.size()).fell_back);
        expect_same_forms(header);
    }
}

// Random expressions of the whole language, blanks and parentheses at
// random; divisors are non-zero numbers (the C library traps on zero).
class random_expression {
public:
    explicit random_expression(uint32_t seed) : random_(seed) {}

    std::string make(int depth) {
        int choice = pick(depth <= 0 ? 2 : 9);
        switch (choice) {
        case 0:
            return blank() + "n" + blank();
        case 1:
            return blank() + number() + blank();
        case 2:
            return "!" + make(depth - 1);
        case 3:
            return "(" + make(depth - 1) + ")";
        case 4: {
            std::string left = make(depth - 1);
            std::string divide = pick(2) == 0 ? "/" : "%";
            return left + divide + blank() + std::to_string(1 + pick(12)) + blank();
        }
        case 5: {
            std::string condition = make(depth - 1);
            std::string then = make(depth - 1);
            return condition + "?" + then + ":" + make(depth - 1);
        }
        default: {
            static const char* const operators[] = {
                "*", "+", "-", "<", ">", "<=", ">=", "==", "!=", "&&", "||"};
            std::string left = make(depth - 1);
            std::string op = operators[pick(11)];
            return left + op + make(depth - 1);
        }
        }
    }

    uint32_t nplurals() { return 1 + static_cast<uint32_t>(pick(8)); }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    std::string blank() {
        static const char* const blanks[] = {"", "", " ", "\t", "  "};
        return blanks[pick(5)];
    }
    std::string number() {
        static const char* const large[] = {"1000000", "4294967295", "4294967296",
                                            "18446744073709551615", "18446744073709551617"};
        if (pick(6) == 0) return large[pick(5)];
        return std::to_string(pick(12));
    }

    std::mt19937 random_;
};

TEST_F(plural_gnu_catalogs, RandomExpressionsMatchTheCLibrary) {
    random_expression generate(20240501);
    for (int i = 0; i < 300; ++i) {
        std::string expression = generate.make(5);
        if (expression.size() > qz::plural_max_expression_length) continue;
        std::string header = "Plural-Forms: nplurals=" + std::to_string(generate.nplurals()) +
                             "; plural=" + expression + ";\n";
        SCOPED_TRACE(header);
        qz::plural_parse parsed = qz::parse_plural_forms(header.data(), header.size());
        ASSERT_FALSE(parsed.fell_back) << parsed.detail;
        expect_same_forms(header);
    }
}

}  // namespace

#endif
