#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// Names of a list read at most; a longer list is cut.
constexpr size_t most_chain_names = 16;

// A list of locale names read as GNU gettext reads its LANGUAGE variable:
// names separated by colons, empty ones skipped, and "C" or "POSIX" ending
// the list (a list that begins with one translates nothing). A message is
// looked for in each folder in turn and taken from the first that holds it.
struct locale_chain {
    // Every variant of every name (locale_variants), in the order a message
    // is looked for, each once.
    std::vector<std::string> folders;
    // The names they come from, as given (views into the list).
    std::vector<std::string_view> names;
    // Names refused, as given: names that would leave their folder ('/' or
    // '\', "." or ".."), longer than a file name or holding a NUL, and
    // names none of whose variants names a catalog (catalog_name.h).
    std::vector<std::string_view> refused;
    // More than most_chain_names names: the rest were not read.
    bool cut = false;
};

// Reads at most most_chain_names names, so time and memory stay bounded
// whatever the list holds. May throw std::bad_alloc.
locale_chain read_locale_chain(std::string_view list);

// The folders GNU gettext tries for one name, in its order: for
// "de_DE.UTF-8@euro" de_DE.UTF-8@euro, de_DE.utf8@euro, de_DE@euro,
// de.UTF-8@euro, de.utf8@euro, de@euro, then the same without the
// modifier, down to de. The second codeset is the first normalised
// (normalised_codeset). A name whose language part is empty ("_DE") is its
// only variant. Variants that name no catalog are left out, and none comes
// twice. May throw std::bad_alloc.
std::vector<std::string> locale_variants(std::string_view name);

// A codeset as GNU gettext normalises it: ASCII letters in lower case and
// digits, nothing else; "iso" before a result of digits only ("8859-1" gives
// "iso88591").
std::string normalised_codeset(std::string_view codeset);

}  // namespace qz
