// On Windows, text goes through UTF-16: MultiByteToWideChar from the
// source's code page, WideCharToMultiByte to the target's, both strict; a
// charset without a code page goes through its own table instead. A
// character the target lacks is replaced as glibc's iconv replaces it
// (transliteration.h): the code pages' own "best fit" is not glibc's.

#include <cstdlib>
#include <new>

#include "charset_conversion.h"
#include "transliteration.h"
#include "win32_layer.h"

namespace qzplat {

struct charset_converter {
    charset from;
    charset to;
    size_t longest;
    wchar_t* wide;  // room for `longest` units: no byte gives more than one
};

namespace {

bool usable(const charset& set) {
    return set.code_page == 0 ? set.own_table != nullptr : IsValidCodePage(set.code_page) != 0;
}

// The UTF-16 units of the text, or -1 when it is not valid in its charset.
int to_wide(const charset_converter& converter, const char* text, size_t length) {
    if (converter.from.code_page == 0) {
        for (size_t i = 0; i < length; ++i) {
            char16_t unit = single_byte_character(*converter.from.own_table,
                                                  static_cast<unsigned char>(text[i]));
            if (unit == no_character) return -1;
            converter.wide[i] = static_cast<wchar_t>(unit);
        }
        return static_cast<int>(length);
    }
    int units = ::MultiByteToWideChar(converter.from.code_page, MB_ERR_INVALID_CHARS, text,
                                      static_cast<int>(length), converter.wide,
                                      static_cast<int>(converter.longest));
    return units == 0 ? -1 : units;
}

constexpr int target_lacks_one = -1;
constexpr int no_room = -2;

// `count` UTF-16 units written strictly in the target at `out`, which has
// `room` bytes: the bytes written, target_lacks_one or no_room.
int write_strictly(const charset& to, const wchar_t* units, int count, char* out, size_t room) {
    if (count == 0) return 0;
    if (to.code_page == 0) {
        if (room < static_cast<size_t>(count)) return no_room;
        for (int i = 0; i < count; ++i) {
            int byte = single_byte_of(*to.own_table, static_cast<char16_t>(units[i]));
            if (byte < 0) return target_lacks_one;
            out[i] = static_cast<char>(byte);
        }
        return count;
    }
    // A size of 0 would ask for the bytes needed instead.
    if (room == 0) return no_room;
    const int size = room > INT32_MAX ? INT32_MAX : static_cast<int>(room);
    // UTF-8 and GB18030 hold every character and take no default one; the
    // others must not put one in, nor a look-alike ("best fit").
    const bool whole_unicode = to.code_page == code_page_utf8 || to.code_page == 54936;
    BOOL used_default = FALSE;
    int written = ::WideCharToMultiByte(
        to.code_page, whole_unicode ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, units, count,
        out, size, nullptr, whole_unicode ? nullptr : &used_default);
    if (written == 0) {
        return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? no_room : target_lacks_one;
    }
    return used_default ? target_lacks_one : written;
}

bool high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text one character at a time, each the target lacks replaced.
size_t write_transliterated(const charset& to, const wchar_t* wide, int units, char* out,
                            size_t room) {
    size_t written = 0;
    for (int i = 0; i < units;) {
        const int count =
            high_surrogate(wide[i]) && i + 1 < units && low_surrogate(wide[i + 1]) ? 2 : 1;
        int own = write_strictly(to, wide + i, count, out + written, room - written);
        if (own == no_room) return text_needs_more_room;
        if (own >= 0) {
            written += static_cast<size_t>(own);
        } else {
            const char32_t character =
                count == 1 ? static_cast<char32_t>(wide[i])
                           : 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) +
                                 (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
            bool short_of_room = false;
            bool replaced =
                write_transliteration(character, [&](const char16_t* replacement, size_t length) {
                    int put =
                        write_strictly(to, reinterpret_cast<const wchar_t*>(replacement),
                                       static_cast<int>(length), out + written, room - written);
                    if (put == no_room) short_of_room = true;
                    if (put < 0) return short_of_room;
                    written += static_cast<size_t>(put);
                    return true;
                });
            if (short_of_room) return text_needs_more_room;
            if (!replaced) return text_not_converted;
        }
        i += count;
    }
    return written;
}

// The bytes of `units` UTF-16 units in the target: the whole at once, or,
// when the target lacks a character, one character at a time.
size_t from_wide(const charset_converter& converter, int units, char* out, size_t room) {
    int whole = write_strictly(converter.to, converter.wide, units, out, room);
    if (whole >= 0) return static_cast<size_t>(whole);
    if (whole == no_room) return text_needs_more_room;
    return write_transliterated(converter.to, converter.wide, units, out, room);
}

}  // namespace

charset_converter* open_charset_converter(const charset& from, const charset& to, size_t longest,
                                          converter_status& status) noexcept {
    status = converter_status::unsupported;
    if (longest > longest_convertible || !usable(from) || !usable(to)) return nullptr;
    status = converter_status::out_of_memory;
    auto* converter = new (std::nothrow) charset_converter{from, to, longest, nullptr};
    if (converter == nullptr) return nullptr;
    converter->wide =
        static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * (longest == 0 ? 1 : longest)));
    if (converter->wide == nullptr) {
        delete converter;
        return nullptr;
    }
    status = converter_status::ready;
    return converter;
}

size_t convert_text(charset_converter& converter, const char* text, size_t length, char* out,
                    size_t room) noexcept {
    if (length > converter.longest) return text_not_converted;
    if (length == 0) return 0;
    int units = to_wide(converter, text, length);
    if (units < 0) return text_not_converted;
    return from_wide(converter, units, out, room);
}

void close_charset_converter(charset_converter* converter) noexcept {
    if (converter == nullptr) return;
    std::free(converter->wide);
    delete converter;
}

}  // namespace qzplat
