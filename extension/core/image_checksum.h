#pragma once

#include <cstddef>
#include <cstdint>

namespace qz {

// A 64-bit checksum of a compiled catalog image, computed while the image is
// written and, where the file may have changed since, over the whole file
// before anything in it is trusted. Not a defence against someone who
// means harm (they could write a matching sum): it tells a file damaged or
// changed by accident from the one that was written. Fed in pieces of any
// size, it sums the bytes as one run.
class image_checksum {
public:
    void add(const void* bytes, size_t length) noexcept;
    uint64_t finish() const noexcept;

private:
    void add_stripe(const unsigned char* at) noexcept;

    static constexpr size_t stripe = 64;
    uint64_t lanes_[4] = {0x243f6a8885a308d3u, 0x13198a2e03707344u, 0xa4093822299f31d0u,
                          0x082efa98ec4e6c89u};
    unsigned char pending_[stripe] = {};
    size_t pending_length_ = 0;
    uint64_t total_ = 0;
};

// The checksum of one run of bytes.
uint64_t checksum_of(const void* bytes, size_t length) noexcept;

}  // namespace qz
