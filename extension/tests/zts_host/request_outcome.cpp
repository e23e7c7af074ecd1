/*
 * Splits a request's output into lines and judges from them whether the script ran to its end. One
 * WRONG line followed by "DONE checks=5 wrong=1" is complete; with "wrong=0" it is not.
 */
#include "request_outcome.h"

#include <cstdio>

request_outcome read_request_output(const std::string& output) {
    request_outcome outcome;
    bool done_seen = false;
    long done_wrong = -1;
    size_t start = 0;
    while (start < output.size()) {
        // A last line without a line feed is read as well.
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        long checks = 0;
        long wrong = 0;
        if (line.compare(0, 6, "WRONG ") == 0) {
            outcome.wrong_lines.push_back(line);
        } else if (!done_seen &&
                   std::sscanf(line.c_str(), "DONE checks=%ld wrong=%ld", &checks, &wrong) == 2) {
            done_seen = true;
            outcome.checks = checks;
            done_wrong = wrong;
        } else {
            // Empty lines and a second DONE line land here too, and a single stray line makes the
            // request incomplete.
            outcome.stray_lines.push_back(line);
        }
    }
    outcome.wrong = static_cast<long>(outcome.wrong_lines.size());
    outcome.complete = done_seen && done_wrong == outcome.wrong && outcome.stray_lines.empty() &&
                       outcome.checks > 0;
    return outcome;
}
