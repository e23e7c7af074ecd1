#pragma once

#include <string>
#include <vector>

namespace qz {

// A levelled diagnostic, formatted but not yet emitted. The host glue emits
// it as a warning when qzgettext.logLevel, read at that moment, is at least
// `level`. Collecting first lets the glue raise warnings after releasing the
// registry mutex, so an error handler may call back into the extension.
struct log_message {
    int level;
    std::string text;
};

using log_messages = std::vector<log_message>;

}  // namespace qz
