// The whole program on arbitrary standard input, run twice in the process:
// both runs must agree byte for byte, and what they write must be the
// header (or the input error) that the input calls for:
// - the exit code is 0 or 1;
// - an input error leaves standard output empty and writes the one error
//   line that an independent reading of the input expects;
// - otherwise the enumeration lists every rule line's number in input order,
//   the table holds every rule key once, each in its home slot or the slot
//   after it under the written function, with 0 after the table; the function
//   is the first that works in the search order; the fallback header comes
//   only when no function exists.
//
// Inputs with more than `max_rule_prefixes` occurrences of "ZT_FOLD(" are
// skipped: that bounds the rule count, and with it the time of the two runs
// and the plain search (about 0.1 s for 64 rules in the sanitized build,
// against about 2 s for 200). The run script caps the input length as well.

#include "captured_run.h"
#include "fuzz_check.h"
#include "reference_rules.h"
#include "search_outcome.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t max_rule_prefixes = 64;

size_t count_rule_prefixes(const uint8_t* data, size_t size) {
    size_t count = 0;
    for (size_t i = 0; i + 8 <= size; ++i)
        if (std::memcmp(data + i, "ZT_FOLD(", 8) == 0) ++count;
    return count;
}

// A strict reader of the generated text: literals must match exactly and
// numbers must be written the way the generator's formats write them.
struct reader {
    const std::string& text;
    size_t at;

    bool literal(const char* expected) {
        size_t n = std::strlen(expected);
        if (text.compare(at, n, expected) != 0) return false;
        at += n;
        return true;
    }

    // "%d" of a non-negative number below 2^31.
    bool decimal(uint32_t* value) {
        size_t start = at;
        uint64_t v = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10)
            v = v * 10 + static_cast<uint64_t>(text[at++] - '0');
        bool leading_zero = at - start > 1 && text[start] == '0';
        *value = static_cast<uint32_t>(v);
        return at > start && !leading_zero && v < 0x80000000u;
    }

    // "0x%08x": eight lower-case hexadecimal digits.
    bool hex8(uint32_t* value) {
        if (!literal("0x")) return false;
        uint32_t v = 0;
        for (int i = 0; i < 8; ++i, ++at) {
            char c = at < text.size() ? text[at] : '\0';
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else
                return false;
            v = v << 4 | digit;
        }
        *value = v;
        return true;
    }

    bool at_end() const { return at == text.size(); }
};

std::string expected_enumeration(const expected_rules& rules) {
    std::string text =
        "/* This file is generated from \"zt_fold\". Do not edit! */\n\n"
        "typedef enum _zt_fold_rule_id {\n";
    for (uint32_t number : rules.line_numbers)
        text += "\tZT_RULE_" + std::to_string(number) + ",\n";
    return text + "\t_ZT_RULE_LAST\n} zt_fold_rule_id;\n\n";
}

const char fallback_text[] =
    "static const uint32_t _zt_fold_hash[2] = {\n"
    "\t0x00000000,\n"
    "\t0x00000000\n"
    "};\n\n"
    "static uint32_t _zt_fold_hashkey(uint32_t h)\n{\n\treturn 0;\n}\n";

bool three_share_a_pattern(std::vector<uint32_t> patterns) {
    std::sort(patterns.begin(), patterns.end());
    for (size_t i = 0; i + 2 < patterns.size(); ++i)
        if (patterns[i] == patterns[i + 2]) return true;
    return false;
}

uint32_t home_slot(uint32_t pattern, uint32_t a, uint32_t b, uint32_t size) {
    uint32_t hash = ((pattern << a) - pattern) << b;
    return hash % size;
}

// The table and function after the enumeration of a successful run.
void check_hash_table(const std::string& output, size_t from,
                      const std::vector<uint32_t>& rule_keys) {
    reader r{output, from};
    uint32_t count = static_cast<uint32_t>(rule_keys.size());
    uint32_t elements = 0;
    fuzz_check(r.literal("static const uint32_t _zt_fold_hash[") && r.decimal(&elements) &&
                   r.literal("] = {\n"),
               "the table's declaration follows the enumeration");
    fuzz_check(elements >= 2, "the table has a slot and the element after it");
    uint32_t size = elements - 1;
    fuzz_check(size % 2 == 1 && size >= (count | 1u) && size < 8192,
               "the table size is odd, from rule_count | 1 to 8191");

    std::vector<uint32_t> slots(size);
    for (uint32_t& slot : slots)
        fuzz_check(r.literal("\t") && r.hex8(&slot) && r.literal(",\n"), "a slot line");
    uint32_t after = 1;
    fuzz_check(r.literal("\t") && r.hex8(&after) && r.literal("\n};\n\n"),
               "the last element ends the table");
    fuzz_check(after == 0, "the element after the table is 0");

    bool marker = r.literal("#define ZT_FOLD_SEMI_PERFECT_HASH\n\n");
    fuzz_check(marker == (count >= 2),
               "the semi-perfect marker is written exactly when there are two rules or more");

    uint32_t a = 0, b = 0, modulus = 0;
    fuzz_check(r.literal("static uint32_t _zt_fold_hashkey(uint32_t h)\n{\n\treturn (((h << ") &&
                   r.decimal(&a) && r.literal(") - h) << ") && r.decimal(&b) && r.literal(") % ") &&
                   r.decimal(&modulus) && r.literal(";\n}\n") && r.at_end(),
               "the hash-key function ends the header");
    fuzz_check(a <= 30 && b <= 31 && modulus == size,
               "the function's shifts are in range and it reduces by the table size");

    // Every rule key once, in its home slot or the one after it; nothing else.
    std::vector<bool> seen(count, false);
    for (uint32_t s = 0; s < size; ++s) {
        if (slots[s] == 0) continue;
        uint32_t index = slots[s] >> 21;
        fuzz_check(index < count && slots[s] == rule_keys[index] && !seen[index],
                   "a table slot holds a rule key of the input, once");
        seen[index] = true;
        uint32_t home = home_slot(slots[s] & 0x1fffffu, a, b, size);
        fuzz_check(s == home || (s == home + 1 && slots[home] != 0),
                   "a rule key sits in its home slot, or after it when the home is taken");
    }
    fuzz_check(std::find(seen.begin(), seen.end(), false) == seen.end(),
               "every rule key is in the table");

    // The first function in the search order: the plain search must agree.
    search_outcome plain = plain_search(rule_keys);
    fuzz_check(plain.found, "the plain search finds a function too");
    fuzz_check(plain.function.size == size && plain.function.first_shift == a &&
                   plain.function.second_shift == b && plain.function.semi_perfect == marker,
               "the function is the first that works in the search order");
    fuzz_check(plain.table == slots, "the table is the one the plain search builds");
}

void check_fallback(const std::vector<uint32_t>& rule_keys) {
    std::vector<uint32_t> patterns;
    for (uint32_t key : rule_keys) patterns.push_back(key & 0x1fffffu);
    if (three_share_a_pattern(patterns)) return;
    fuzz_check(!plain_search(rule_keys).found,
               "the fallback is written only when no function exists");
}

void check_run(const captured_run& run, const expected_rules& rules) {
    fuzz_check(run.exit_code == 0 || run.exit_code == 1, "the exit code is 0 or 1");
    if (!rules.error_line.empty()) {
        fuzz_check(run.exit_code == 1, "an input error exits with 1");
        fuzz_check(run.output.empty(), "an input error leaves standard output empty");
        fuzz_check(run.errors == rules.error_line, "an input error writes its one error line");
        return;
    }

    std::string enumeration = expected_enumeration(rules);
    fuzz_check(run.output.compare(0, enumeration.size(), enumeration) == 0,
               "the enumeration lists the rule lines' numbers in input order");
    std::vector<uint32_t> rule_keys;
    for (size_t i = 0; i < rules.pattern_keys.size(); ++i)
        rule_keys.push_back(static_cast<uint32_t>(i) << 21 | rules.pattern_keys[i]);

    if (run.exit_code == 1) {
        fuzz_check(
            run.output.size() == enumeration.size() + std::strlen(fallback_text) &&
                run.output.compare(enumeration.size(), std::string::npos, fallback_text) == 0,
            "a failed search writes the complete fallback header");
        fuzz_check(run.errors == "ERROR: Cannot find a good hash function\n",
                   "a failed search says so on standard error");
        check_fallback(rule_keys);
        return;
    }
    fuzz_check(run.errors.empty(), "a successful run writes nothing to standard error");
    check_hash_table(run.output, enumeration.size(), rule_keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (count_rule_prefixes(data, size) > max_rule_prefixes) return 0;
    captured_run first = run_generator_on(data, size);
    captured_run second = run_generator_on(data, size);
    fuzz_check(first.exit_code == second.exit_code && first.output == second.output &&
                   first.errors == second.errors,
               "two runs on the same input give the same exit code and bytes");
    check_run(first, reference_read_rules(data, size));
    return 0;
}
