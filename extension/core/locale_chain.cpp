#include "locale_chain.h"

#include <algorithm>
#include <cstring>

#include "catalog_name.h"
#include "file_name_limit.h"

namespace qz {
namespace {

// A name the folder check can take: short enough for a file name, and a C
// string whole (no NUL that would cut it).
bool names_a_folder(std::string_view name) {
    if (name.size() > qzplat::longest_file_name || name.find('\0') != std::string_view::npos) {
        return false;
    }
    char text[qzplat::longest_file_name + 1];
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = '\0';
    return locale_names_a_catalog(text);
}

bool ends_the_list(std::string_view name) { return name == "C" || name == "POSIX"; }

// A name read at all: a whole C string of at most a file name's length
// that names nothing beside or above the folder, whatever its variants.
bool readable(std::string_view name) {
    return name.size() <= qzplat::longest_file_name && name.find('\0') == std::string_view::npos &&
           name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
}

// A name's parts as GNU splits it: the language up to the first '_', '.'
// or '@'; the territory after a '_' up to a '.' or '@'; the codeset after a
// '.' up to an '@'; the modifier after the '@', whatever it holds.
struct name_parts {
    std::string_view language;
    std::string_view territory;
    std::string_view codeset;
    std::string_view modifier;
};

name_parts split(std::string_view name) {
    name_parts parts;
    size_t at = name.find_first_of("_.@");
    parts.language = name.substr(0, at);
    if (at < name.size() && name[at] == '_') {
        size_t end = name.find_first_of(".@", at + 1);
        parts.territory = name.substr(at + 1, end - (at + 1));
        at = end;
    }
    if (at < name.size() && name[at] == '.') {
        size_t end = name.find('@', at + 1);
        parts.codeset = name.substr(at + 1, end - (at + 1));
        at = end;
    }
    if (at < name.size()) parts.modifier = name.substr(at + 1);
    return parts;
}

void add_once(std::vector<std::string>& list, std::string&& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

std::string normalised_codeset(std::string_view codeset) {
    std::string normal;
    bool letters = false;
    for (char c : codeset) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z') letters = true;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) normal += c;
    }
    if (!normal.empty() && !letters) normal.insert(0, "iso");
    return normal;
}

std::vector<std::string> locale_variants(std::string_view name) {
    std::vector<std::string> variants;
    const name_parts parts = split(name);
    if (parts.language.empty()) {
        if (names_a_folder(name)) variants.emplace_back(name);
        return variants;
    }
    // Empty parts count as absent ("de_" is tried as "de"); so does a
    // codeset that normalises to nothing.
    const std::string normal = normalised_codeset(parts.codeset);
    const std::string_view codesets[] = {parts.codeset, normal, {}};
    const std::string_view modifiers[] = {parts.modifier, {}};
    const std::string_view territories[] = {parts.territory, {}};
    for (std::string_view modifier : modifiers) {
        for (std::string_view territory : territories) {
            for (std::string_view codeset : codesets) {
                std::string variant(parts.language);
                if (!territory.empty()) variant.append("_").append(territory);
                if (!codeset.empty()) variant.append(".").append(codeset);
                if (!modifier.empty()) variant.append("@").append(modifier);
                if (names_a_folder(variant)) add_once(variants, std::move(variant));
            }
        }
    }
    return variants;
}

locale_chain read_locale_chain(std::string_view list) {
    locale_chain chain;
    size_t read = 0;
    for (size_t at = 0; at < list.size();) {
        size_t end = std::min(list.find(':', at), list.size());
        std::string_view name = list.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        if (ends_the_list(name)) break;
        if (read == most_chain_names) {
            chain.cut = true;
            break;
        }
        ++read;
        // A name is read as glibc reads it, whatever it holds as a whole
        // ("de_AT." is tried as de_AT, then de); only folders that would
        // not be the one spelled are left out, and a name with none left
        // is refused.
        std::vector<std::string> variants;
        if (readable(name)) variants = locale_variants(name);
        if (variants.empty()) {
            chain.refused.push_back(name);
            continue;
        }
        chain.names.push_back(name);
        for (std::string& variant : variants) add_once(chain.folders, std::move(variant));
    }
    return chain;
}

}  // namespace qz
