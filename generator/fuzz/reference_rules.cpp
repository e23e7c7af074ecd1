#include "reference_rules.h"

#include "reference_pattern.h"

namespace {

constexpr size_t piece_limit = 4094;
constexpr size_t rule_limit = 2048;

// The characters a text-mode read delivers.
std::string as_text(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1A) break;
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;  // the line feed that follows stands for both
        text.push_back(static_cast<char>(data[i]));
    }
    return text;
}

}  // namespace

expected_rules reference_read_rules(const uint8_t* data, size_t size) {
    expected_rules expected;
    std::string text = as_text(data, size);
    uint32_t line_number = 1;
    size_t at = 0;
    while (at < text.size()) {
        size_t newline = text.find('\n', at);
        size_t end = newline == std::string::npos ? text.size() : newline + 1;
        if (end - at > piece_limit) end = at + piece_limit;
        std::string piece = text.substr(at, end - at);
        at = end;

        uint32_t number = line_number;
        // A piece that ends in a line feed or carriage return ends its line;
        // that one character is not part of the piece's text.
        if (piece.back() == '\n' || piece.back() == '\r') {
            piece.pop_back();
            ++line_number;
        }
        if (piece.compare(0, 8, "ZT_FOLD(") != 0) continue;
        if (expected.pattern_keys.size() == rule_limit) {
            expected.error_line = "ERROR: Too many rules\n";
            return expected;
        }
        uint32_t key = reference_pattern_key(piece.c_str());
        if (key == 0) {
            // The message quotes the line as a C string: up to a zero byte.
            expected.error_line = "ERROR: Incorrect '" + std::string(piece.c_str()) +
                                  "' rule on line " + std::to_string(number) + "\n";
            return expected;
        }
        expected.line_numbers.push_back(number);
        expected.pattern_keys.push_back(key);
    }
    return expected;
}
