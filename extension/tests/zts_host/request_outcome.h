#pragma once

#include <string>
#include <vector>

// What one request script printed: a "WRONG ..." line per wrong result and
// a closing "DONE checks=<n> wrong=<n>". A request without that closing
// line, or whose closing count disagrees with its lines, did not run to
// its end and counts as failed.
struct request_outcome {
    long checks = 0;
    long wrong = 0;
    bool complete = false;
    std::vector<std::string> wrong_lines;
    std::vector<std::string> stray_lines;
};

request_outcome read_request_output(const std::string& output);
