/*
 * Gives a test its own directory tree, where catalogs are written at the language and domain path
 * a loader looks up, and deletes the tree on destruction. The free functions rewrite separators so
 * that expected paths can be compared with reported ones.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <random>
#include <string>

temp_dir::temp_dir() {
    // Portable to the Windows build: a random name, created only if new.
    std::random_device seed;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            base / ("qzcore-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        // False means the name already exists, so another is tried; other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            // The generic form uses '/', which catalog_path relies on when joining.
            path_ = candidate.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

temp_dir::~temp_dir() {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string temp_dir::catalog_path(const std::string& language, const std::string& domain) const {
    return path_ + "/" + language + "/LC_MESSAGES/" + domain + ".mo";
}

void temp_dir::write_file(const std::string& path, const mo_bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer first, so the check below also catches writes that fail late.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string temp_dir::write_catalog(const std::string& language, const std::string& domain,
                                    const mo_bytes& bytes) const {
    std::string file = catalog_path(language, domain);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    write_file(file, bytes);
    return file;
}

std::string backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::string platform_separators(std::string path) {
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    // For example, a/b\c becomes a\b\c on Windows and a/b/c elsewhere.
    for (char& c : path) {
        if (c == '/' || c == '\\') c = separator;
    }
    return path;
}
