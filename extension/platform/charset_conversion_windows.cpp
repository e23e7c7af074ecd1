// On Windows, text goes through UTF-16: MultiByteToWideChar from the
// source's code page, WideCharToMultiByte to the target's, both strict; a
// charset without a code page goes through its own table instead.

#include <cstdlib>
#include <new>

#include "charset_conversion.h"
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

// The bytes of `units` UTF-16 units in the target, or text_not_converted
// when it lacks one of their characters.
size_t from_wide(const charset_converter& converter, int units, char* out, size_t size) {
    const charset& to = converter.to;
    if (to.code_page == 0) {
        for (int i = 0; i < units; ++i) {
            int byte = single_byte_of(*to.own_table, static_cast<char16_t>(converter.wide[i]));
            if (byte < 0) return text_not_converted;
            out[i] = static_cast<char>(byte);
        }
        return static_cast<size_t>(units);
    }
    // UTF-8 and GB18030 hold every character and take no default one; the
    // others must not put one in, nor a look-alike ("best fit").
    const bool whole_unicode = to.code_page == code_page_utf8 || to.code_page == 54936;
    BOOL used_default = FALSE;
    int written = ::WideCharToMultiByte(
        to.code_page, whole_unicode ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, converter.wide,
        units, out, static_cast<int>(size), nullptr, whole_unicode ? nullptr : &used_default);
    if (written == 0 || used_default) return text_not_converted;
    return static_cast<size_t>(written);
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

size_t convert_text(charset_converter& converter, const char* text, size_t length,
                    char* out) noexcept {
    if (length > converter.longest) return text_not_converted;
    if (length == 0) return 0;
    int units = to_wide(converter, text, length);
    if (units < 0) return text_not_converted;
    return from_wide(converter, units, out, most_converted_bytes(length));
}

void close_charset_converter(charset_converter* converter) noexcept {
    if (converter == nullptr) return;
    std::free(converter->wide);
    delete converter;
}

}  // namespace qzplat
