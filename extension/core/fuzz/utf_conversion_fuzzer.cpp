// The platform layer's UTF-8 <-> UTF-16 conversions on arbitrary input, used
// the way the extension uses them: path text converted into a buffer of one
// unit per byte plus the terminator, with no size query; directory-listing
// names (any UTF-16 units, lone surrogates included) converted with a size
// query and then a buffer of exactly that size. Every buffer is a heap
// block of exactly its capacity, so a write past it is caught.
//
// The input is read twice: as UTF-8 bytes, and as little-endian UTF-16 units.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "win32_layer.h"

namespace {

using qzplat::code_page_utf8;
using qzplat::wide_char;
using wide_text = std::basic_string<wide_char>;

constexpr unsigned long strict_utf8_flag = 0x8;  // MB_ERR_INVALID_CHARS

template <typename T>
T* exact_buffer(size_t count) {
    T* buffer = static_cast<T*>(std::malloc(sizeof(T) * (count == 0 ? 1 : count)));
    fuzz_check(buffer != nullptr, "heap for a buffer");
    return buffer;
}

// Well-formed UTF-8 (Unicode's table of well-formed byte sequences), decoded
// into UTF-16 independently of the platform layer. False when ill-formed.
bool decode_well_formed(const unsigned char* s, size_t n, wide_text& out) {
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        uint32_t cp = 0;
        size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1Fu;
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0Fu;
            extra = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07u;
            extra = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i - 1 < extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char c = s[i + k];
            unsigned char lo = k == 1 ? low : 0x80;
            unsigned char hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi) return false;
            cp = cp << 6 | (c & 0x3Fu);
        }
        if (cp < 0x10000) {
            out.push_back(static_cast<wide_char>(cp));
        } else {
            out.push_back(static_cast<wide_char>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wide_char>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        i += 1 + extra;
    }
    return true;
}

bool is_high(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 with every unpaired surrogate replaced by U+FFFD: what a round trip
// through UTF-8 gives back.
wide_text repaired(const wide_text& units) {
    wide_text out;
    for (size_t i = 0; i < units.size(); ++i) {
        if (is_high(units[i]) && i + 1 < units.size() && is_low(units[i + 1])) {
            out.push_back(units[i]);
            out.push_back(units[++i]);
        } else if (is_high(units[i]) || is_low(units[i])) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(units[i]);
        }
    }
    return out;
}

int wide_size_query(const char* text, int length) {
    return qzplat::MultiByteToWideChar(code_page_utf8, 0, text, length, nullptr, 0);
}

int narrow_size_query(const wide_char* text) {
    return qzplat::WideCharToMultiByte(code_page_utf8, 0, text, -1, nullptr, 0, nullptr, nullptr);
}

// A path as the file functions convert it: NUL-terminated text of L bytes
// into a buffer of L + 1 units, result unexamined by the extension, so it
// must always fit. Returns the converted units without the terminator.
wide_text check_path_conversion(const std::string& text) {
    const size_t bytes = text.size();
    const int needed = wide_size_query(text.c_str(), -1);
    fuzz_check(needed >= 1 && static_cast<size_t>(needed) <= bytes + 1,
               "UTF-16 never needs more units than the UTF-8 has bytes, plus the NUL");

    wide_char* buffer = exact_buffer<wide_char>(bytes + 1);
    int written = qzplat::MultiByteToWideChar(code_page_utf8, 0, text.c_str(), -1, buffer,
                                              static_cast<int>(bytes + 1));
    fuzz_check(written == needed, "the size query equals the converted count");
    fuzz_check(buffer[written - 1] == 0, "the terminator is converted");
    wide_text units(buffer, static_cast<size_t>(written - 1));
    fuzz_check(units.find(wide_char{0}) == wide_text::npos, "no NUL before the terminator");
    std::free(buffer);

    wide_char* short_buffer = exact_buffer<wide_char>(static_cast<size_t>(needed - 1));
    if (needed > 1) {
        fuzz_check(qzplat::MultiByteToWideChar(code_page_utf8, 0, text.c_str(), -1, short_buffer,
                                               needed - 1) == 0,
                   "a buffer one unit short is refused");
    }
    std::free(short_buffer);

    wide_text expected;
    bool well_formed =
        decode_well_formed(reinterpret_cast<const unsigned char*>(text.data()), bytes, expected);
    if (well_formed) {
        fuzz_check(units == expected, "well-formed UTF-8 converts to its UTF-16");
    } else {
        fuzz_check(repaired(units) == units, "ill-formed input yields well-formed UTF-16");
    }
    int strict =
        qzplat::MultiByteToWideChar(code_page_utf8, strict_utf8_flag, text.c_str(), -1, nullptr, 0);
    fuzz_check((strict != 0) == well_formed, "the strict flag refuses exactly ill-formed input");
    return units;
}

// A listing name as the directory functions read it: size query, then a
// buffer of exactly that many bytes. Returns the UTF-8 without its NUL.
std::string check_name_conversion(const wide_char* name, size_t units) {
    const int needed = narrow_size_query(name);
    fuzz_check(needed >= 1, "a name always has a size");
    fuzz_check(static_cast<size_t>(needed) <= 3 * units + 1, "at most three bytes per unit");

    char* buffer = exact_buffer<char>(static_cast<size_t>(needed));
    int written =
        qzplat::WideCharToMultiByte(code_page_utf8, 0, name, -1, buffer, needed, nullptr, nullptr);
    fuzz_check(written == needed, "the size query equals the converted count");
    fuzz_check(buffer[needed - 1] == '\0', "the name ends with its NUL");
    fuzz_check(std::strlen(buffer) == static_cast<size_t>(needed - 1), "no NUL inside the name");
    std::string text(buffer, static_cast<size_t>(needed - 1));
    std::free(buffer);

    if (needed > 1) {
        char* short_buffer = exact_buffer<char>(static_cast<size_t>(needed - 1));
        fuzz_check(qzplat::WideCharToMultiByte(code_page_utf8, 0, name, -1, short_buffer,
                                               needed - 1, nullptr, nullptr) == 0,
                   "a buffer one byte short is refused");
        std::free(short_buffer);
    }
    return text;
}

void check_utf8_side(const uint8_t* data, size_t size) {
    // A path copy ends at its first NUL byte.
    std::string text(reinterpret_cast<const char*>(data),
                     strnlen(reinterpret_cast<const char*>(data), size));
    wide_text units = check_path_conversion(text);

    // Back through the listing's two calls: exact for well-formed text.
    wide_text terminated = units + wide_char{0};
    std::string back = check_name_conversion(terminated.c_str(), units.size());
    wide_text ignored;
    if (decode_well_formed(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                           ignored)) {
        fuzz_check(back == text, "well-formed UTF-8 round-trips exactly");
    }

    // With an explicit length the NUL bytes are text too.
    if (size != 0 && size <= INT_MAX) {
        const char* bytes = reinterpret_cast<const char*>(data);
        int needed = wide_size_query(bytes, static_cast<int>(size));
        fuzz_check(needed >= 1 && static_cast<size_t>(needed) <= size,
                   "explicit length: size query");
        wide_char* buffer = exact_buffer<wide_char>(size);
        fuzz_check(qzplat::MultiByteToWideChar(code_page_utf8, 0, bytes, static_cast<int>(size),
                                               buffer, static_cast<int>(size)) == needed,
                   "explicit length: byte count suffices and matches the query");
        if (needed > 1) {
            fuzz_check(qzplat::MultiByteToWideChar(code_page_utf8, 0, bytes, static_cast<int>(size),
                                                   buffer, needed - 1) == 0,
                       "explicit length: one unit short is refused");
        }
        std::free(buffer);
    }
}

void check_utf16_side(const uint8_t* data, size_t size) {
    // A listing entry: up to 259 units before the name's terminator.
    qzplat::find_data entry;
    std::memset(&entry, 0, sizeof entry);
    const size_t capacity = sizeof entry.cFileName / sizeof entry.cFileName[0];
    size_t units = 0;
    for (size_t at = 0; at + 1 < size && units + 1 < capacity; at += 2) {
        auto unit = static_cast<wide_char>(data[at] | data[at + 1] << 8);
        if (unit == 0) break;
        entry.cFileName[units++] = unit;
    }
    std::string name = check_name_conversion(entry.cFileName, units);

    wide_text back = check_path_conversion(name);
    fuzz_check(back == repaired(wide_text(entry.cFileName, units)),
               "a name comes back with lone surrogates as U+FFFD, the rest exact");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_utf8_side(data, size);
    check_utf16_side(data, size);
    return 0;
}
