#pragma once

#include <cstdint>

namespace qz {

// What an opened catalog file is, and which version of it: the file by its
// volume and file index (the device and inode elsewhere), the version by its
// size and last write time (100 ns ticks). Every name that reaches one file
// (a symbolic link, another spelling of the same folder) gives the same file.
struct file_identity {
    uint32_t volume = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    uint64_t write_time = 0;
};

inline bool same_file(const file_identity& a, const file_identity& b) {
    return a.volume == b.volume && a.index == b.index;
}

inline bool same_version(const file_identity& a, const file_identity& b) {
    return same_file(a, b) && a.size == b.size && a.write_time == b.write_time;
}

}  // namespace qz
