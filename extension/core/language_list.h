#pragma once

namespace qz {

// Walks a comma-separated list, cutting it in place: each call returns the
// next name (its comma overwritten by a NUL) and advances `cursor`, which
// becomes null after the last name. Start with the cursor at the list; the
// first name is produced even when the list is empty, and a comma at the very
// end produces no further name.
char* next_language(char*& cursor) noexcept;

}  // namespace qz
