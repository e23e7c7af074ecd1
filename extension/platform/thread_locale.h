#pragma once

// The C run time's locale calls, with Windows' per-thread locales: once a
// thread has a locale of its own, setlocale() changes that thread's alone,
// and everything that reads the locale on that thread (number formatting,
// character classes, localeconv) reads it. On Windows the real calls;
// elsewhere a stand-in over POSIX newlocale/uselocale with the same
// behaviour, which reports names as glibc's setlocale does ("POSIX" as
// "C", and for LC_ALL a composite "LC_CTYPE=...;LC_NUMERIC=...;..." of
// every category when they differ).
//
// setlocale() with a name reads the environment (the C library reads
// LOCPATH, and "" reads LC_ALL, LC_<category> and LANG): callers keep other
// threads from changing the environment meanwhile.

namespace qzplat {

// _configthreadlocale's arguments and results.
constexpr int enable_per_thread_locale = 0x1;   // _ENABLE_PER_THREAD_LOCALE
constexpr int disable_per_thread_locale = 0x2;  // _DISABLE_PER_THREAD_LOCALE

// _configthreadlocale(how): with enable_per_thread_locale the calling
// thread gets a locale of its own, a copy of the process's; with
// disable_per_thread_locale it follows the process's locale again (the
// stand-in frees its own); 0 asks. The setting before the call, or -1 for
// another argument or when no locale could be made.
int _configthreadlocale(int how) noexcept;

// setlocale(category, name): null `name` asks. The locale's name, or null
// when the name or category is refused (nothing changed). The text stays
// valid until the thread's next setlocale call.
const char* setlocale(int category, const char* name) noexcept;

// The stand-in keeps the data of every locale a thread set, so that the
// next thread to set one finds it loaded; this lets go of it (nothing on
// Windows). Only while no thread has a locale of its own.
void release_kept_locales() noexcept;

}  // namespace qzplat
