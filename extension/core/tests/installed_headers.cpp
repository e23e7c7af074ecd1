#include "installed_headers.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace {

uint32_t le32(const std::string& bytes, size_t at) {
    auto byte = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The translation of msgid 0 when that msgid is empty; false for anything
// else, a damaged file included.
bool read_header(const std::filesystem::path& path, std::string& header) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 28 || le32(bytes, 0) != 0x950412de || le32(bytes, 8) == 0) return false;
    uint64_t msgids = le32(bytes, 12);
    uint64_t translations = le32(bytes, 16);
    if (msgids + 8 > bytes.size() || translations + 8 > bytes.size()) return false;
    if (le32(bytes, msgids) != 0) return false;
    uint64_t length = le32(bytes, translations);
    uint64_t offset = le32(bytes, translations + 4);
    if (offset + length > bytes.size()) return false;
    header = bytes.substr(offset, length);
    return true;
}

// The rest of the line from `marker` on, or "" when the text has none.
std::string line_from(const std::string& text, const char* marker) {
    size_t at = text.find(marker);
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at);
}

}  // namespace

std::vector<installed_header> installed_plural_headers(const std::string& root) {
    std::map<std::string, installed_header> by_rule;
    std::error_code error;
    for (const auto& language : std::filesystem::directory_iterator(root, error)) {
        std::filesystem::path messages = language.path() / "LC_MESSAGES";
        for (const auto& file : std::filesystem::directory_iterator(messages, error)) {
            if (file.path().extension() != ".mo") continue;
            std::string header;
            if (!read_header(file.path(), header)) continue;
            std::string text = header.substr(0, header.find('\0'));
            std::string rule = line_from(text, "nplurals=") + " | " + line_from(text, "plural=");
            by_rule.emplace(rule, installed_header{file.path().string(), header, rule});
        }
    }
    std::vector<installed_header> headers;
    for (auto& entry : by_rule) headers.push_back(std::move(entry.second));
    return headers;
}
