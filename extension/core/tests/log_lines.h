#pragma once

#include <string>
#include <utility>
#include <vector>

#include "log_message.h"

using log_line = std::pair<int, std::string>;

// The collected messages as (level, text) pairs, easy to compare whole.
inline std::vector<log_line> log_lines(const qz::log_messages& messages) {
    std::vector<log_line> lines;
    for (const auto& m : messages) lines.emplace_back(m.level, m.text);
    return lines;
}
