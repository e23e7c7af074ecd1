#include "qz_engine_strings.h"

bool translations_copied = false;

static_assert(_ZSTR_HEADER_SIZE % 8 == 0, "catalog strings are laid out at multiples of 8");

static void write_engine_string_header(void* header, const char* bytes, uint32_t length) {
    auto* string = static_cast<zend_string*>(header);
    GC_SET_REFCOUNT(string, 1);
    GC_TYPE_INFO(string) = GC_STRING | ((IS_STR_INTERNED | IS_STR_PERSISTENT) << GC_FLAGS_SHIFT);
    ZSTR_LEN(string) = length;
    // Computed now, while no other thread can see the string: the engine
    // would otherwise store it on first use, a write to shared memory.
    ZSTR_H(string) = zend_hash_func(bytes, length);
}

qz::string_layout engine_string_layout() {
    qz::string_layout layout;
    layout.header_size = _ZSTR_HEADER_SIZE;
    layout.write_header = write_engine_string_header;
    return layout;
}

uint64_t engine_hash(const char* bytes, size_t length) { return zend_hash_func(bytes, length); }
