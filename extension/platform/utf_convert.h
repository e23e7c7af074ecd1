#ifndef QZ_UTF_CONVERT_H
#define QZ_UTF_CONVERT_H

// UTF-8 <-> UTF-16 the way Windows converts without its strict flags: an
// ill-formed UTF-8 sequence becomes U+FFFD (see decode_sequence for where one
// ends), and a lone surrogate in UTF-16 becomes U+FFFD in UTF-8. Used by the
// POSIX stand-in of the Windows layer.

#include <cstddef>
#include <string>

namespace qzplat {

// Decodes `length` bytes; appends UTF-16 units to `out`. false when `strict`
// and the input is ill-formed (out is then unspecified).
bool utf8_to_utf16(const char* text, size_t length, std::u16string& out, bool strict);

// Encodes `length` UTF-16 units; appends UTF-8 bytes to `out`. false when
// `strict` and a lone surrogate is met.
bool utf16_to_utf8(const char16_t* text, size_t length, std::string& out, bool strict);

}  // namespace qzplat

#endif
