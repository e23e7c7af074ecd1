// Elsewhere than on Windows, charsets are converted by the C library's
// iconv, under the names of the charset table.

#include <iconv.h>

#include <cerrno>

#include <new>

#include "charset_conversion.h"

namespace qzplat {

struct charset_converter {
    iconv_t descriptor;
    size_t longest;
};

charset_converter* open_charset_converter(const charset& from, const charset& to, size_t longest,
                                          converter_status& status) noexcept {
    status = converter_status::unsupported;
    if (longest > longest_convertible) return nullptr;
    iconv_t descriptor = iconv_open(to.name, from.name);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) {
        if (errno == ENOMEM) status = converter_status::out_of_memory;
        return nullptr;
    }
    auto* converter = new (std::nothrow) charset_converter{descriptor, longest};
    if (converter == nullptr) {
        iconv_close(descriptor);
        status = converter_status::out_of_memory;
        return nullptr;
    }
    status = converter_status::ready;
    return converter;
}

size_t convert_text(charset_converter& converter, const char* text, size_t length,
                    char* out) noexcept {
    if (length > converter.longest) return text_not_converted;
    iconv(converter.descriptor, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t in_left = length;
    char* at = out;
    size_t out_left = most_converted_bytes(length);
    // Invalid or cut input, or a character the target lacks, stops it.
    if (iconv(converter.descriptor, &in, &in_left, &at, &out_left) == static_cast<size_t>(-1) ||
        iconv(converter.descriptor, nullptr, nullptr, &at, &out_left) == static_cast<size_t>(-1)) {
        return text_not_converted;
    }
    return static_cast<size_t>(at - out);
}

void close_charset_converter(charset_converter* converter) noexcept {
    if (converter == nullptr) return;
    iconv_close(converter->descriptor);
    delete converter;
}

}  // namespace qzplat
