#pragma once

namespace qz {

// Whether a text domain may name a catalog: it becomes one component of the
// catalog's path, so it must not be empty (a hidden ".mo" file no domain
// names), hold '/' or '\' nor be "." or "..", nor name a device on Windows
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension, in any
// case): "CON.mo" is the console there. The ".mo" after it keeps trailing
// dots and blanks in the file's name.
bool domain_names_a_catalog(const char* domain) noexcept;

// Whether a locale may name a catalog: as for a domain, and besides no name
// that Windows would alter (trailing dots or spaces, which it trims). Such
// names would reach another folder than the one they spell, or none, on the
// platform the module is made for; they name no catalog on every platform,
// so that a script behaves alike on all.
bool locale_names_a_catalog(const char* locale) noexcept;

// Whether a catalog directory, as canonicalised, may hold catalogs. Catalog
// paths are made with '\' between their parts, as Windows reads them; where
// '\' is no separator, a folder whose name holds one would be split into
// other folders, so such a directory names no catalog.
bool directory_names_catalogs(const char* directory) noexcept;

}  // namespace qz
