// parse_plural_forms on any bytes as a catalog header, against a second,
// independent reading (plural_reference.cpp): the same rules are accepted,
// with the same nplurals, and give the same form for a spread of n; anything
// else falls back to nplurals=2, plural=(n != 1) for the reason the second
// reading finds. The header gets a heap block of exactly its size, so a read
// past it is caught by AddressSanitizer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "plural_reference.h"
#include "plural_rule.h"

namespace {

constexpr unsigned long most = std::numeric_limits<unsigned long>::max();

// Small n, both sides of the form table's end, powers of two and ten and
// their neighbours, the largest values, and a few drawn from the input.
std::vector<unsigned long> spread_of_ns(const uint8_t* data, size_t size) {
    std::vector<unsigned long> ns;
    for (unsigned long n = 0; n <= 24; ++n) ns.push_back(n);
    for (unsigned long n = qz::plural_table_size - 3; n <= qz::plural_table_size + 3; ++n) {
        ns.push_back(n);
    }
    for (unsigned long power = 128; power != 0 && power <= most / 2; power *= 2) {
        ns.push_back(power - 1);
        ns.push_back(power);
        ns.push_back(power + 1);
    }
    for (unsigned long power = 100; power <= most / 10; power *= 10) {
        ns.push_back(power + 1);
        ns.push_back(power + 11);
    }
    ns.push_back(most - 1);
    ns.push_back(most);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    for (int i = 0; i < 4; ++i) {
        ns.push_back(static_cast<unsigned long>(hash));
        ns.push_back(static_cast<unsigned long>(hash % 2000));
        hash = hash * 6364136223846793005ull + 1442695040888963407ull;
    }
    return ns;
}

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Which details may come with a fallback, by the second reading's outcome.
void check_reason(const qz::plural_parse& parsed, const reference_reading& reading) {
    const std::string& detail = parsed.detail;
    bool long_expression = reading.expression_length > qz::plural_max_expression_length;
    switch (reading.outcome) {
    case reference_outcome::no_plural:
        fuzz_check(detail == "missing" || detail == "no plural=", "no plural= is reported");
        return;
    case reference_outcome::no_nplurals:
        fuzz_check(detail == "no nplurals=", "no nplurals= is reported");
        return;
    case reference_outcome::no_number:
        fuzz_check(detail == "nplurals= without a number", "a missing number is reported");
        return;
    default:
        break;
    }
    if (reading.nplurals == 0 || reading.nplurals > 255) {
        fuzz_check(starts_with(detail, "nplurals="), "nplurals out of range is reported");
    } else if (long_expression) {
        fuzz_check(detail == "plural= longer than 1024 bytes", "a long rule is reported");
    } else if (reading.outcome == reference_outcome::read) {
        fuzz_check(detail == "plural= nested too deep",
                   "a readable rule falls back only when deep");
    } else {
        fuzz_check(
            starts_with(detail, "plural= syntax error at ") || detail == "plural= nested too deep",
            "a broken rule is reported as such");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto exact = std::make_unique<char[]>(size);
    if (size != 0) std::memcpy(exact.get(), data, size);
    qz::plural_parse parsed = qz::parse_plural_forms(exact.get(), size);
    exact.reset();  // the rule must not need the header any more

    // The second reading gets a C string: it ends at the first NUL by itself.
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz_check(parsed.fell_back != parsed.detail.empty(), "a detail exactly on fallback");

    const std::vector<unsigned long> ns = spread_of_ns(data, size);
    if (parsed.fell_back) {
        check_reason(parsed, reference_read(text.c_str(), 0));
        fuzz_check(parsed.rule.nplurals() == 2, "fallback has two forms");
        for (unsigned long n : ns) {
            fuzz_check(qz::plural_form(parsed.rule, n) == (n != 1 ? 1u : 0u), "fallback is n != 1");
        }
        return 0;
    }
    for (unsigned long n : ns) {
        reference_reading reading = reference_read(text.c_str(), n);
        fuzz_check(reading.outcome == reference_outcome::read, "an accepted rule reads again");
        fuzz_check(reading.nplurals == parsed.rule.nplurals(), "the same nplurals");
        fuzz_check(reading.expression_length <= qz::plural_max_expression_length,
                   "accepted rules are short");
        uint32_t expected =
            reading.value < reading.nplurals ? static_cast<uint32_t>(reading.value) : 0;
        fuzz_check(qz::plural_form(parsed.rule, n) == expected, "the same form for n");
    }
    return 0;
}
