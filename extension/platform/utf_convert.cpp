#include "utf_convert.h"

#include <cstdint>

namespace qzplat {
namespace {

constexpr char16_t replacement = 0xFFFD;

// Bounds of the second byte of a sequence given its lead byte; the others
// are always 0x80..0xBF. These exclude overlong forms, surrogates and
// code points above U+10FFFF.
bool second_byte_ok(unsigned char lead, unsigned char b) {
    switch (lead) {
        case 0xE0: return b >= 0xA0 && b <= 0xBF;
        case 0xED: return b >= 0x80 && b <= 0x9F;
        case 0xF0: return b >= 0x90 && b <= 0xBF;
        case 0xF4: return b >= 0x80 && b <= 0x8F;
        default: return b >= 0x80 && b <= 0xBF;
    }
}

int sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

void append_code_point(std::u16string& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

bool utf8_to_utf16(const char* text, size_t length, std::u16string& out, bool strict) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        const int need = sequence_length(lead);
        if (need == 1) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (need == 0) {  // a byte that can never start a sequence
            if (strict) return false;
            out.push_back(replacement);
            ++i;
            continue;
        }
        // Take continuation bytes while they are valid; a sequence cut short
        // is one maximal subpart and becomes a single U+FFFD.
        int taken = 1;
        uint32_t cp = need == 2 ? (lead & 0x1Fu) : need == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
        while (taken < need && i + taken < length) {
            const unsigned char b = bytes[i + taken];
            const bool ok = taken == 1 ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
            if (!ok) break;
            cp = (cp << 6) | (b & 0x3Fu);
            ++taken;
        }
        if (taken == need) {
            append_code_point(out, cp);
            i += static_cast<size_t>(need);
        } else {
            if (strict) return false;
            out.push_back(replacement);
            i += static_cast<size_t>(taken);
        }
    }
    return true;
}

bool utf16_to_utf8(const char16_t* text, size_t length, std::string& out, bool strict) {
    size_t i = 0;
    while (i < length) {
        const uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            i += 2;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            if (strict) return false;
            append_utf8(out, replacement);
        } else {
            append_utf8(out, unit);
        }
        ++i;
    }
    return true;
}

}  // namespace qzplat
