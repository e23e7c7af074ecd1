#include "installed_headers.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

namespace {

uint32_t le32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// `count` bytes at `offset`, or false when the file has not that many.
bool read_at(std::ifstream& file, uint64_t offset, size_t count, unsigned char* into) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    return static_cast<size_t>(file.gcount()) == count;
}

// The translation of msgid 0 when that msgid is empty; false for anything
// else, a damaged file included. Reads only the words and the string needed.
bool read_header(const std::filesystem::path& path, std::string& header) {
    std::ifstream file(path, std::ios::binary);
    unsigned char words[20];
    if (!read_at(file, 0, sizeof words, words)) return false;
    if (le32(words) != 0x950412de || le32(words + 8) == 0) return false;
    unsigned char msgid[8];
    unsigned char translation[8];
    if (!read_at(file, le32(words + 12), 8, msgid) || le32(msgid) != 0) return false;
    if (!read_at(file, le32(words + 16), 8, translation)) return false;
    std::string bytes(le32(translation), '\0');
    if (bytes.empty()) return false;
    if (!read_at(file, le32(translation + 4), bytes.size(),
                 reinterpret_cast<unsigned char*>(&bytes[0]))) {
        return false;
    }
    header = std::move(bytes);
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
