// The engine's exported string hash, defined as the engine defines it, for
// programs that use the module's engine-string layout without linking the
// engine: the same inline hash from the engine's own header.
#include "qz_zend.h"

extern "C" ZEND_API zend_ulong ZEND_FASTCALL zend_hash_func(const char* str, size_t len) {
    return zend_inline_hash_func(str, len);
}
