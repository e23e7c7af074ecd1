#pragma once

#include <string>
#include <vector>

// Headers (translations of the empty msgid) of the MO catalogs installed
// under a folder such as /usr/share/locale, one per distinct plural rule.

struct installed_header {
    std::string path;    // a catalog that has it
    std::string header;  // the header's bytes as the file stores them
    std::string rule;    // the "nplurals=" and "plural=" text, for messages
};

// One header for each distinct rule text found in <root>/*/LC_MESSAGES/*.mo
// (little-endian catalogs whose first msgid is empty). Empty when the
// folder does not exist.
std::vector<installed_header> installed_plural_headers(const std::string& root);
