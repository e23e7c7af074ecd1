#pragma once

#include <string>

#include "mo_writer.h"

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }

    // Writes <path>/<language>/LC_MESSAGES/<domain>.mo, creating directories.
    std::string write_catalog(const std::string& language, const std::string& domain,
                              const mo_bytes& bytes) const;
    std::string catalog_path(const std::string& language, const std::string& domain) const;

    // Writes (or replaces) the file at `path` with `bytes`.
    static void write_file(const std::string& path, const mo_bytes& bytes);

private:
    std::string path_;
};

// The path with every '/' turned into '\', as Windows' calls take it.
std::string backslashed(std::string path);

// The path as the catalog loader opens and reports it: every '/' and '\'
// the platform's separator ('\' on Windows, '/' elsewhere).
std::string platform_separators(std::string path);
