// On Windows the C run time's own per-thread locales.

#include <locale.h>

#include "thread_locale.h"

namespace qzplat {

static_assert(enable_per_thread_locale == _ENABLE_PER_THREAD_LOCALE &&
              disable_per_thread_locale == _DISABLE_PER_THREAD_LOCALE);

// Arguments the run time would hand to the invalid-parameter handler, which
// may end the process, are refused here.
int _configthreadlocale(int how) noexcept {
    if (how != 0 && how != enable_per_thread_locale && how != disable_per_thread_locale) {
        return -1;
    }
    return ::_configthreadlocale(how);
}

const char* setlocale(int category, const char* name) noexcept {
    if (category < LC_MIN || category > LC_MAX) return nullptr;
    return ::setlocale(category, name);
}

void release_kept_locales() noexcept {}

}  // namespace qzplat
