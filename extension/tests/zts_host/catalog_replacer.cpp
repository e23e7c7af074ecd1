/*
 * Swaps files on disk for other versions of themselves, one round at a time. Preparation reads
 * every version into memory, so a round only has to write. Each target gets its next version
 * through a file written beside it and renamed over it.
 */
#include "catalog_replacer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool read_whole(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    bytes = text.str();
    return static_cast<bool>(file);
}

bool write_whole(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    size_t written = 0;
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        const ssize_t step = write(fd, bytes.data() + written, bytes.size() - written);
        if (step <= 0) {
            close(fd);
            return false;
        }
        written += static_cast<size_t>(step);
    }
    // A delayed write error may show up only here, so the result of closing counts too.
    return close(fd) == 0;
}

}  // namespace

int replacer_prepare(catalog_replacer& replacer, const std::vector<replaced_file>& files) {
    replacer.files = files;
    replacer.versions.clear();
    for (const replaced_file& file : files) {
        std::vector<std::string> versions;
        for (const std::string& path : file.versions) {
            std::string bytes;
            if (!read_whole(path, bytes)) {
                std::printf("cannot read %s\n", path.c_str());
                return -1;
            }
            versions.push_back(bytes);
        }
        replacer.versions.push_back(versions);
    }
    replacer.rounds = 0;
    replacer.replacements = 0;
    return 0;
}

int replace_round(catalog_replacer& replacer) {
    // Rounds start at index 1: two versions are written in the order 1, 0, 1. The remainder below
    // needs at least one version per file.
    const size_t next = static_cast<size_t>(replacer.rounds) + 1;
    for (size_t i = 0; i < replacer.files.size(); ++i) {
        const std::vector<std::string>& versions = replacer.versions[i];
        const std::string& target = replacer.files[i].target;
        const std::string beside = target + ".new";
        // Renaming within a directory is atomic: whoever opens the target finds the old file or
        // the complete new one.
        if (!write_whole(beside, versions[next % versions.size()]) ||
            rename(beside.c_str(), target.c_str()) != 0) {
            std::printf("cannot replace %s\n", target.c_str());
            return -1;
        }
        ++replacer.replacements;
    }
    // Advances only after every target succeeded; a call after a failure writes the same versions
    // again.
    ++replacer.rounds;
    return 0;
}
