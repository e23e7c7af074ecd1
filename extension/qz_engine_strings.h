#pragma once

#include "qz_zend.h"
#include "core/catalog_entry.h"
#include "core/catalog_image.h"
#include "core/string_table.h"

// Catalog translations are laid out as the engine's own strings: a
// zend_string header right before their bytes, flagged interned (never
// reference-counted, never written or freed by the engine) and with its
// hash computed at load. A lookup hands such a string out without a copy.
// It stays valid while the catalog lives, and the request that selected the
// catalog holds it until the engine has destroyed the request's variables.
qz::string_layout engine_string_layout();

// What compiled catalog images of this module are written and read for:
// this engine's strings (their header, flags and hash) and this build of
// the engine and the module. An image of another PHP version, thread
// safety or module version is not read.
qz::image_build engine_image_build();

// The engine's string hash, which it keeps with each of its strings: msgid
// indexes keyed by it need no hashing of a key whose hash the engine knows.
uint64_t engine_hash(const char* bytes, size_t length);

// A module loaded by dl() stops at the end of the request that loaded it,
// and its catalogs go with it, while the engine may still hold a string
// it handed out (until its very last steps, or the process's end): such a
// module hands out copies. Set at module start.
extern bool translations_copied;

// The translation whose bytes begin at `bytes` as the engine string it is
// laid out as.
inline zend_string* engine_string(const char* bytes) {
    return reinterpret_cast<zend_string*>(const_cast<char*>(bytes) - _ZSTR_HEADER_SIZE);
}
