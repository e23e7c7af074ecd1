// Locale lists of any bytes read as LANGUAGE is read. Properties: at most
// most_chain_names names are read, refused or not; every folder to try names
// a catalog (catalog_name.h), fits a file name and comes once; every name
// kept has all its variants in the chain, and names and refusals are pieces
// of the list between colons.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog_name.h"
#include "file_name_limit.h"
#include "fuzz_check.h"
#include "locale_chain.h"

using namespace qz;

namespace {

// A piece of the list: inside it, and bounded by colons or its ends.
bool piece_of(std::string_view list, std::string_view name) {
    if (name.empty() || name.data() < list.data() ||
        name.data() + name.size() > list.data() + list.size()) {
        return false;
    }
    size_t at = static_cast<size_t>(name.data() - list.data());
    size_t end = at + name.size();
    return (at == 0 || list[at - 1] == ':') && (end == list.size() || list[end] == ':') &&
           name.find(':') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    const locale_chain chain = read_locale_chain(list);
    fuzz_check(chain.names.size() + chain.refused.size() <= most_chain_names,
               "at most most_chain_names names are read");
    for (std::string_view name : chain.names) {
        fuzz_check(piece_of(list, name), "a name kept is a piece of the list");
        fuzz_check(name != "C" && name != "POSIX", "C and POSIX end the list");
        for (const std::string& variant : locale_variants(name)) {
            fuzz_check(std::find(chain.folders.begin(), chain.folders.end(), variant) !=
                           chain.folders.end(),
                       "every variant of a name kept is in the chain");
        }
    }
    for (std::string_view name : chain.refused) {
        fuzz_check(piece_of(list, name), "a name refused is a piece of the list");
    }
    for (size_t i = 0; i < chain.folders.size(); ++i) {
        const std::string& folder = chain.folders[i];
        fuzz_check(!folder.empty() && folder.size() <= qzplat::longest_file_name &&
                       folder.find('\0') == std::string::npos &&
                       locale_names_a_catalog(folder.c_str()),
                   "every folder names a catalog");
        fuzz_check(std::find(chain.folders.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             chain.folders.end(), folder) == chain.folders.end(),
                   "every folder comes once");
    }
    return 0;
}
