// Elsewhere than on Windows, charsets are converted by the C library's
// iconv, under the names of the charset table, with transliteration as
// gettext asks for it.

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>

#include <new>

#include "charset_conversion.h"

namespace qzplat {

struct charset_converter {
    iconv_t descriptor;
    size_t longest;
    // glibc transliterates with the tables of the calling thread's LC_CTYPE
    // locale. A catalog is converted once for every request, whatever each
    // request's locale: always with C.UTF-8's (PHP's own LC_CTYPE unless a
    // script sets another), or C's where the system lacks it.
    locale_t transliterating;
};

namespace {

locale_t transliteration_locale() {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return made != locale_t{} ? made : newlocale(LC_CTYPE_MASK, "C", locale_t{});
}

}  // namespace

charset_converter* open_charset_converter(const charset& from, const charset& to, size_t longest,
                                          converter_status& status) noexcept {
    status = converter_status::unsupported;
    if (longest > longest_convertible) return nullptr;
    // glibc's gettext converts to "<codeset>//TRANSLIT".
    char target[64];
    if (std::snprintf(target, sizeof target, "%s//TRANSLIT", to.name) >=
        static_cast<int>(sizeof target)) {
        return nullptr;
    }
    iconv_t descriptor = iconv_open(target, from.name);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) {
        if (errno == ENOMEM) status = converter_status::out_of_memory;
        return nullptr;
    }
    status = converter_status::out_of_memory;
    locale_t transliterating = transliteration_locale();
    if (transliterating == locale_t{}) {
        iconv_close(descriptor);
        return nullptr;
    }
    auto* converter = new (std::nothrow) charset_converter{descriptor, longest, transliterating};
    if (converter == nullptr) {
        freelocale(transliterating);
        iconv_close(descriptor);
        return nullptr;
    }
    status = converter_status::ready;
    return converter;
}

size_t convert_text(charset_converter& converter, const char* text, size_t length, char* out,
                    size_t room) noexcept {
    if (length > converter.longest) return text_not_converted;
    locale_t before = uselocale(converter.transliterating);
    iconv(converter.descriptor, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t in_left = length;
    char* at = out;
    size_t out_left = room;
    // Invalid or cut input, or a character without a replacement the target
    // holds, stops it; so does a full buffer.
    size_t result = iconv(converter.descriptor, &in, &in_left, &at, &out_left);
    if (result != static_cast<size_t>(-1)) {
        result = iconv(converter.descriptor, nullptr, nullptr, &at, &out_left);
    }
    const int error = errno;
    uselocale(before);
    if (result == static_cast<size_t>(-1)) {
        return error == E2BIG ? text_needs_more_room : text_not_converted;
    }
    return static_cast<size_t>(at - out);
}

void close_charset_converter(charset_converter* converter) noexcept {
    if (converter == nullptr) return;
    freelocale(converter->transliterating);
    iconv_close(converter->descriptor);
    delete converter;
}

}  // namespace qzplat
