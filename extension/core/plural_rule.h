#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plural_expression.h"

namespace qz {

// n below this find their form in a table filled when the rule is parsed;
// only larger n run the program.
constexpr unsigned long plural_table_size = 1024;

struct plural_parse;

// A catalog's plural rule: its number of forms and the form index of every n.
// Holds no pointer into the header it came from. Copying copies the program
// and may throw std::bad_alloc; moving does not allocate.
class plural_rule {
public:
    // One form: form 0 for every n. parse_plural_forms makes the real ones.
    plural_rule() = default;

    // 1 to 255.
    uint32_t nplurals() const noexcept { return nplurals_; }

private:
    friend plural_parse parse_plural_forms(const char* header, size_t length);
    friend uint32_t plural_form(const plural_rule& rule, unsigned long n) noexcept;

    plural_rule(uint32_t nplurals, plural_program program);
    uint32_t evaluated_form(unsigned long n) const noexcept;

    uint32_t nplurals_ = 1;
    std::array<uint8_t, plural_table_size> small_forms_{};
    plural_program program_;
};

struct plural_parse {
    plural_rule rule;
    bool fell_back = false;
    // Why it fell back, for a warning: "missing" (neither "nplurals=" nor
    // "plural=" in the header), "no nplurals=", "no plural=",
    // "nplurals= without a number", "nplurals=<digits>" (outside 1..255),
    // "plural= syntax error at byte <k>" (k counts from 1 after "plural="),
    // "plural= syntax error at the end", "plural= nested too deep",
    // "plural= longer than 1024 bytes". Empty when the rule was read.
    // "missing" is also what GNU gettext silently assumes for a catalog
    // without plural entries.
    std::string detail;
};

// Reads the Plural-Forms rule from a catalog's header (the translation of the
// empty msgid) as GNU gettext does: the text ends at its first NUL or at
// `length`; "nplurals=" and "plural=" are found anywhere in it, first
// occurrence. A missing or bad rule falls back to nplurals=2,
// plural=(n != 1). header may be null when the catalog has none. May throw
// std::bad_alloc.
plural_parse parse_plural_forms(const char* header, size_t length);

// The form index for n: the rule's value, or 0 when that is at or past
// nplurals. Does not allocate. An entry holding fewer forms than the index is
// the caller's to map to form 0, as GNU gettext does.
inline uint32_t plural_form(const plural_rule& rule, unsigned long n) noexcept {
    if (n < plural_table_size) return rule.small_forms_[n];
    return rule.evaluated_form(n);
}

}  // namespace qz
