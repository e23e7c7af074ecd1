/*
 * Gives a test a fresh directory under TMPDIR, or under /tmp when that is unset or empty, writes
 * catalogs into it as language/LC_MESSAGES/domain.mo, and removes the whole tree on destruction.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

temp_dir::temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/qzcore-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

temp_dir::~temp_dir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::catalog_path(const std::string& language, const std::string& domain) const {
    return path_ + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
}

std::string temp_dir::write_catalog(const std::string& language, const std::string& domain,
                                    const mo_bytes& bytes) const {
    std::string file = catalog_path(language, domain);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // Writing the same language and domain again replaces the earlier file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
}

std::string backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}
