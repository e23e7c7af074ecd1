#pragma once

#include "win32_layer.h"

namespace qz {

// A UTF-8 path as the platform's wide-character calls take it, in the C
// heap for the caller to free. Null when the path cannot be converted or
// the heap is exhausted; the two are told apart by `out_of_memory`.
qzplat::wide_char* to_wide_text(const char* path, bool& out_of_memory) noexcept;

}  // namespace qz
