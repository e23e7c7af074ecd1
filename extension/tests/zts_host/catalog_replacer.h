#pragma once

#include <string>
#include <vector>

#include "host_options.h"

// Replaces catalog files while requests read them, the way a deployment
// does: the next version is written beside the file and renamed over it,
// so that whoever opens the name gets the old file or the new one, whole.
struct catalog_replacer {
    std::vector<replaced_file> files;
    std::vector<std::vector<std::string>> versions;  // the bytes, per file and version
    long rounds = 0;                                 // done; version rounds % count is in place
    long replacements = 0;
};

// Reads every version of every file. 0 on success; otherwise prints why.
int replacer_prepare(catalog_replacer& replacer, const std::vector<replaced_file>& files);

// One round: every file replaced with its next version. 0 on success;
// otherwise prints why.
int replace_round(catalog_replacer& replacer);
