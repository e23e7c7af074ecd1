#include "utf_convert.h"

#include <cstdint>

namespace qzplat {
namespace {

constexpr char16_t replacement = 0xFFFD;

// Continuation bytes after a lead byte: 1 to 3, or 0 for a byte that cannot
// start a sequence (C0, C1, F5 to FF, and the continuation bytes themselves).
int continuation_count(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one sequence starting with a lead byte at bytes[0]; returns the
// code point, or -1 when ill-formed. `consumed` is how many bytes the
// sequence (or its ill-formed part, which becomes one U+FFFD) covers.
// A continuation byte whose value makes the sequence overlong, a surrogate
// or too large is taken with the lead before the sequence is refused; the
// next byte starts afresh. That is how Windows decodes.
int32_t decode_sequence(const unsigned char* bytes, size_t available, size_t& consumed) {
    const unsigned char lead = bytes[0];
    const int extra = continuation_count(lead);
    consumed = 1;
    if (extra == 0) return -1;
    uint32_t cp = lead & (extra == 1 ? 0x1Fu : extra == 2 ? 0x0Fu : 0x07u);
    auto take = [&](uint32_t& value) {
        if (consumed >= available || !is_continuation(bytes[consumed])) return false;
        value = (cp << 6) | (bytes[consumed] & 0x3Fu);
        return true;
    };
    uint32_t next = 0;
    if (extra == 3) {
        if (!take(next)) return -1;
        cp = next;
        ++consumed;
        if (cp < 0x10) return -1;  // overlong four-byte form
    }
    if (extra >= 2) {
        if (!take(next)) return -1;
        if (next >= (0x110000 >> 6)) return -1;  // above U+10FFFF, byte not taken
        cp = next;
        ++consumed;
        if (cp < 0x20) return -1;                                   // overlong three-byte form
        if (cp >= (0xD800 >> 6) && cp <= (0xDFFF >> 6)) return -1;  // surrogate
    }
    if (!take(next)) return -1;
    ++consumed;
    return static_cast<int32_t>(next);
}

// Puts `cp` at out[n] (unless out is null) and returns the units it took.
size_t put_utf16(char16_t* out, size_t n, uint32_t cp) {
    if (cp < 0x10000) {
        if (out != nullptr) out[n] = static_cast<char16_t>(cp);
        return 1;
    }
    cp -= 0x10000;
    if (out != nullptr) {
        out[n] = static_cast<char16_t>(0xD800 + (cp >> 10));
        out[n + 1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return 2;
}

// Puts `cp` at out[n] (unless out is null) and returns the bytes it took.
size_t put_utf8(char* out, size_t n, uint32_t cp) {
    const size_t size = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (out == nullptr) return size;
    char* at = out + n;
    if (size == 1) {
        at[0] = static_cast<char>(cp);
        return 1;
    }
    static const unsigned char lead_marks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (size_t i = size - 1; i > 0; --i) {
        at[i] = static_cast<char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    at[0] = static_cast<char>(lead_marks[size] | cp);
    return size;
}

}  // namespace

size_t utf8_to_utf16(const char* text, size_t length, char16_t* out, bool strict) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t n = 0;
    size_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            n += put_utf16(out, n, bytes[i++]);
            continue;
        }
        size_t consumed = 0;
        const int32_t cp = decode_sequence(bytes + i, length - i, consumed);
        if (cp < 0 && strict) return conversion_refused;
        n += put_utf16(out, n, cp < 0 ? replacement : static_cast<uint32_t>(cp));
        i += consumed;
    }
    return n;
}

size_t utf16_to_utf8(const char16_t* text, size_t length, char* out, bool strict) noexcept {
    size_t n = 0;
    size_t i = 0;
    while (i < length) {
        const uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            n += put_utf8(out, n, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            i += 2;
            continue;
        }
        const bool lone_surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        if (lone_surrogate && strict) return conversion_refused;
        n += put_utf8(out, n, lone_surrogate ? replacement : unit);
        ++i;
    }
    return n;
}

}  // namespace qzplat
