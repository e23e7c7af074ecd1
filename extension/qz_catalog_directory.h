#pragma once

#include <cstddef>

#include "qz_zend.h"

// A catalog directory as a script gives it, canonicalised as selections key
// it (links, "." and "..", a trailing separator resolved): a new string in
// request memory, or null when it is empty, holds a NUL byte, lies outside
// open_basedir (the engine has warned) or cannot be canonicalised.
zend_string* canonical_catalog_directory(const char* directory, size_t length);
