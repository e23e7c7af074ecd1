#include "image_checksum.h"

#include <cstring>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace qz {
namespace {

#if defined(_MSC_VER) && !defined(__clang__)
uint64_t multiply_fold(uint64_t a, uint64_t b) {
    uint64_t high;
    uint64_t low = _umul128(a, b, &high);
    return low ^ high;
}
#else
__extension__ typedef unsigned __int128 wide_product;
// The 128-bit product folded to 64 bits: every bit of either factor reaches
// every bit of the result.
uint64_t multiply_fold(uint64_t a, uint64_t b) {
    wide_product product = static_cast<wide_product>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}
#endif

uint64_t load64(const unsigned char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr uint64_t odd_a = 0xbf58476d1ce4e5b9u;
constexpr uint64_t odd_b = 0x94d049bb133111ebu;

}  // namespace

// Four lanes of 16 bytes a stripe, each folded into its own sum: the four
// multiplications of a stripe do not wait for each other, so the sum runs
// at several bytes a cycle. Each lane's previous sum enters one factor, the
// lane's position the other, so that swapped or repeated pieces change it.
void image_checksum::add_stripe(const unsigned char* at) noexcept {
    for (int lane = 0; lane < 4; ++lane) {
        const unsigned char* piece = at + 16 * lane;
        lanes_[lane] = multiply_fold(load64(piece) ^ odd_a ^ lanes_[lane],
                                     load64(piece + 8) ^ odd_b ^ (uint64_t{0x9e37} * (lane + 1))) +
                       lanes_[lane];
    }
}

void image_checksum::add(const void* bytes, size_t length) noexcept {
    const auto* at = static_cast<const unsigned char*>(bytes);
    total_ += length;
    if (pending_length_ != 0) {
        size_t taken = stripe - pending_length_ < length ? stripe - pending_length_ : length;
        std::memcpy(pending_ + pending_length_, at, taken);
        pending_length_ += taken;
        at += taken;
        length -= taken;
        if (pending_length_ < stripe) return;
        add_stripe(pending_);
        pending_length_ = 0;
    }
    for (; length >= stripe; at += stripe, length -= stripe) add_stripe(at);
    std::memcpy(pending_, at, length);
    pending_length_ = length;
}

uint64_t image_checksum::finish() const noexcept {
    unsigned char last[stripe] = {};
    std::memcpy(last, pending_, pending_length_);
    image_checksum copy = *this;
    copy.add_stripe(last);
    uint64_t sum = total_ * odd_b;
    for (uint64_t lane : copy.lanes_) sum = multiply_fold(sum ^ lane, odd_a);
    return sum;
}

uint64_t checksum_of(const void* bytes, size_t length) noexcept {
    image_checksum sum;
    sum.add(bytes, length);
    return sum.finish();
}

}  // namespace qz
