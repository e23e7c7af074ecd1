#include "qz_engine_strings.h"

#include <string>

#include "php_qzgettext.h"

bool translations_copied = false;

static_assert(_ZSTR_HEADER_SIZE % 8 == 0, "catalog strings are laid out at multiples of 8");

// Interned, so that the engine never counts references to it, frees it or
// changes it in place, and never flags it (PCRE's valid-UTF-8 flag is set
// only on strings that are not interned). Not permanent: PCRE keeps a
// permanent string as the key of its cache of patterns for the process's
// life, without a copy, and the catalog may be gone before that.
constexpr uint32_t engine_string_type =
    GC_STRING | ((IS_STR_INTERNED | IS_STR_PERSISTENT) << GC_FLAGS_SHIFT);

static void write_engine_string_header(void* header, const char* bytes, uint32_t length) {
    auto* string = static_cast<zend_string*>(header);
    GC_SET_REFCOUNT(string, 1);
    GC_TYPE_INFO(string) = engine_string_type;
    ZSTR_LEN(string) = length;
    // Computed now, while no other thread can see the string: the engine
    // would otherwise store it on first use, a write to shared memory (and
    // in an image, to memory nobody may write).
    ZSTR_H(string) = zend_hash_func(bytes, length);
}

// A header read from an image is one the engine only reads: the count and
// type written above (no class-name cache or other flag that would make it
// write), its length, and a hash it will not compute and store.
static bool engine_string_header_is_sound(const void* header, const char*, uint32_t length) {
    const auto* string = static_cast<const zend_string*>(header);
    return GC_REFCOUNT(string) == 1 && GC_TYPE_INFO(string) == engine_string_type &&
           ZSTR_LEN(string) == length && ZSTR_H(string) != 0;
}

qz::string_layout engine_string_layout() {
    qz::string_layout layout;
    layout.header_size = _ZSTR_HEADER_SIZE;
    layout.write_header = write_engine_string_header;
    return layout;
}

uint64_t engine_hash(const char* bytes, size_t length) { return zend_hash_func(bytes, length); }

qz::image_build engine_image_build() {
    qz::image_build build;
    // What the strings and the index depend on: the engine's version and
    // build (its string header, flags and hash), the module's version.
    build.identity = "PHP " PHP_VERSION " " ZEND_MODULE_BUILD_ID " qzgettext " PHP_QZGETTEXT_VERSION
                     " zend_string " +
                     std::to_string(_ZSTR_HEADER_SIZE) + " type " +
                     std::to_string(engine_string_type);
    build.layout = engine_string_layout();
    build.hasher = engine_hash;
    build.header_is_sound = engine_string_header_is_sound;
    return build;
}
