#pragma once

namespace qz {

// Whether a text domain may name a catalog: it becomes one component of the
// catalog's path, so it must not hold '/' or '\' nor be "." or "..", nor
// name a device on Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or
// without an extension, in any case): "CON.mo" is the console there. The
// ".mo" after it keeps trailing dots and blanks in the file's name.
bool domain_names_a_catalog(const char* domain) noexcept;

// Whether a locale may name a catalog: as for a domain, and besides no name
// that Windows would alter (trailing dots or spaces, which it trims). Such
// names would reach another folder than the one they spell, or none, on the
// platform the module is made for; they name no catalog on every platform,
// so that a script behaves alike on all.
bool locale_names_a_catalog(const char* locale) noexcept;

}  // namespace qz
