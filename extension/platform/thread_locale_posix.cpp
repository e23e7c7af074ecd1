// Per-thread locales on POSIX: a thread's own locale is a locale object
// installed with uselocale(), changed by newlocale() on a copy, so that a
// refused name leaves it as it was. The names are kept beside it, as glibc
// reports them.

#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <initializer_list>
#include <mutex>

#include "thread_locale.h"

namespace qzplat {
namespace {

struct category_entry {
    int value;
    int mask;
    const char* variable;
};

// In glibc's order, which its composite names follow.
const category_entry categories[] = {
    {LC_CTYPE, LC_CTYPE_MASK, "LC_CTYPE"},
    {LC_NUMERIC, LC_NUMERIC_MASK, "LC_NUMERIC"},
    {LC_TIME, LC_TIME_MASK, "LC_TIME"},
    {LC_COLLATE, LC_COLLATE_MASK, "LC_COLLATE"},
    {LC_MONETARY, LC_MONETARY_MASK, "LC_MONETARY"},
    {LC_MESSAGES, LC_MESSAGES_MASK, "LC_MESSAGES"},
#ifdef LC_IDENTIFICATION
    {LC_PAPER, LC_PAPER_MASK, "LC_PAPER"},
    {LC_NAME, LC_NAME_MASK, "LC_NAME"},
    {LC_ADDRESS, LC_ADDRESS_MASK, "LC_ADDRESS"},
    {LC_TELEPHONE, LC_TELEPHONE_MASK, "LC_TELEPHONE"},
    {LC_MEASUREMENT, LC_MEASUREMENT_MASK, "LC_MEASUREMENT"},
    {LC_IDENTIFICATION, LC_IDENTIFICATION_MASK, "LC_IDENTIFICATION"},
#endif
};
constexpr size_t category_count = sizeof(categories) / sizeof(categories[0]);
constexpr size_t no_category = category_count;

// A thread's own locale. Plain data: a thread that ends runs no code of
// ours (a destructor registered per thread would keep the module loaded),
// so callers give the locale back before their threads end.
struct own_locale {
    locale_t locale;  // null: the thread follows the process's locale
    char* names[category_count];
    char* composite;  // the composite answer, made when first asked
};
thread_local own_locale own;

// glibc frees a locale's data with the last locale object that uses it,
// and reads it from its files again at the next newlocale() (about 2 ms,
// and a few bytes it never frees). A locale object per name, kept until
// release_kept_locales(), holds the data of every category loaded under
// that name. A plain list: nothing of it runs when the module is unloaded.
struct kept_locale {
    kept_locale* next;
    locale_t locale;
    int mask;
    char name[1];  // the name's bytes follow
};
std::mutex kept_mutex;
kept_locale* kept_locales;

void keep_locale(int mask, const char* name) noexcept {
    // The C locale's data is the library's own, never freed.
    if (strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0) return;
    std::lock_guard<std::mutex> lock(kept_mutex);
    kept_locale* entry = kept_locales;
    while (entry != nullptr && strcmp(entry->name, name) != 0) entry = entry->next;
    if (entry != nullptr && (entry->mask & mask) == mask) return;
    if (entry == nullptr) {
        const size_t length = strlen(name);
        entry = static_cast<kept_locale*>(malloc(sizeof(kept_locale) + length));
        if (entry == nullptr) return;
        entry->locale = newlocale(mask, name, static_cast<locale_t>(0));
        if (entry->locale == nullptr) {
            free(entry);
            return;
        }
        entry->mask = mask;
        memcpy(entry->name, name, length + 1);
        entry->next = kept_locales;
        kept_locales = entry;
        return;
    }
    const locale_t more = newlocale(mask & ~entry->mask, name, entry->locale);
    if (more == nullptr) return;
    entry->locale = more;
    entry->mask |= mask;
}

size_t category_index(int category) noexcept {
    for (size_t i = 0; i < category_count; ++i) {
        if (categories[i].value == category) return i;
    }
    return no_category;
}

void free_names(char** names) noexcept {
    for (size_t i = 0; i < category_count; ++i) {
        free(names[i]);
        names[i] = nullptr;
    }
}

// glibc reports "POSIX" as "C".
const char* reported_name(const char* name) noexcept {
    return strcmp(name, "POSIX") == 0 ? "C" : name;
}

// The name setlocale(category, "") takes: LC_ALL, else the category's own
// variable, else LANG, the first set and not empty; else "C".
const char* environment_name(size_t index) noexcept {
    for (const char* variable : {"LC_ALL", categories[index].variable, "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

// The answer to setlocale(LC_ALL, NULL): the one name, or every category's
// as "LC_CTYPE=...;LC_NUMERIC=...;...".
const char* all_categories_name() noexcept {
    bool same = true;
    size_t length = 0;
    for (size_t i = 0; i < category_count; ++i) {
        same = same && strcmp(own.names[i], own.names[0]) == 0;
        length += strlen(categories[i].variable) + 1 + strlen(own.names[i]) + 1;
    }
    if (same) return own.names[0];
    if (own.composite != nullptr) return own.composite;
    char* text = static_cast<char*>(malloc(length));
    if (text == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    char* end = text;
    for (size_t i = 0; i < category_count; ++i) {
        if (i != 0) *end++ = ';';
        end = stpcpy(stpcpy(stpcpy(end, categories[i].variable), "="), own.names[i]);
    }
    own.composite = text;
    return text;
}

const char* answer(int category) noexcept {
    return category == LC_ALL ? all_categories_name() : own.names[category_index(category)];
}

// Splits "LC_CTYPE=a;LC_NUMERIC=b;..." into `names` (views into `copy`, which
// the caller frees); as glibc, every category must be named, and nothing
// else.
bool split_composite(char* copy, const char** names) noexcept {
    for (char* part = copy; part != nullptr;) {
        char* next = strchr(part, ';');
        if (next != nullptr) *next++ = '\0';
        char* equals = strchr(part, '=');
        if (equals == nullptr) return false;
        *equals = '\0';
        size_t index = 0;
        while (index < category_count && strcmp(categories[index].variable, part) != 0) ++index;
        if (index == no_category) return false;
        names[index] = equals + 1;
        part = next;
    }
    for (size_t i = 0; i < category_count; ++i) {
        if (names[i] == nullptr) return false;
    }
    return true;
}

// Categories named alike go into one newlocale() call, as
// setlocale(LC_ALL, name) loads a locale once.
bool named_before(const char* const* names, size_t index) noexcept {
    for (size_t j = 0; j < index; ++j) {
        if (names[j] != nullptr && strcmp(names[j], names[index]) == 0) return true;
    }
    return false;
}

int every_category_mask() noexcept {
    int mask = 0;
    for (const category_entry& category : categories) mask |= category.mask;
    return mask;
}

int mask_of_name(const char* const* names, size_t index) noexcept {
    int mask = 0;
    for (size_t j = index; j < category_count; ++j) {
        if (names[j] != nullptr && strcmp(names[j], names[index]) == 0) mask |= categories[j].mask;
    }
    return mask;
}

// Gives the thread's locale `names` for the categories they are set for:
// made on a copy, installed only when every name was accepted.
bool install(const char* const* names) noexcept {
    char* copies[category_count] = {};
    for (size_t i = 0; i < category_count; ++i) {
        if (names[i] == nullptr) continue;
        copies[i] = strdup(reported_name(names[i]));
        if (copies[i] == nullptr) {
            free_names(copies);
            errno = ENOMEM;
            return false;
        }
    }
    locale_t work = duplocale(own.locale);
    for (size_t i = 0; work != nullptr && i < category_count; ++i) {
        if (names[i] == nullptr || named_before(names, i)) continue;
        // A refused name leaves the base as it was. One name for every
        // category needs no base: glibc then hands back its own "C" object
        // and never frees the base it was given.
        const int mask = mask_of_name(names, i);
        const bool whole = mask == every_category_mask();
        const locale_t next = newlocale(mask, names[i], whole ? static_cast<locale_t>(0) : work);
        if (next == nullptr || whole) freelocale(work);
        if (next != nullptr) keep_locale(mask, names[i]);
        work = next;
    }
    if (work == nullptr) {
        free_names(copies);
        return false;
    }
    uselocale(work);
    freelocale(own.locale);
    own.locale = work;
    free(own.composite);
    own.composite = nullptr;
    for (size_t i = 0; i < category_count; ++i) {
        if (names[i] == nullptr) continue;
        free(own.names[i]);
        own.names[i] = copies[i];
    }
    return true;
}

const char* set_own(int category, const char* name) noexcept {
    const char* names[category_count] = {};
    if (category != LC_ALL) {
        const size_t index = category_index(category);
        if (index == no_category) {
            errno = EINVAL;
            return nullptr;
        }
        names[index] = name[0] == '\0' ? environment_name(index) : name;
        return install(names) ? answer(category) : nullptr;
    }
    if (strchr(name, ';') == nullptr) {
        for (size_t i = 0; i < category_count; ++i) {
            names[i] = name[0] == '\0' ? environment_name(i) : name;
        }
        return install(names) ? answer(category) : nullptr;
    }
    char* copy = strdup(name);
    if (copy == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    const bool installed = split_composite(copy, names) && install(names);
    free(copy);
    if (!installed && errno != ENOMEM) errno = EINVAL;
    return installed ? answer(category) : nullptr;
}

}  // namespace

int _configthreadlocale(int how) noexcept {
    const int previous =
        own.locale != nullptr ? enable_per_thread_locale : disable_per_thread_locale;
    if (how == enable_per_thread_locale && own.locale == nullptr) {
        char* names[category_count] = {};
        bool named = true;
        for (size_t i = 0; named && i < category_count; ++i) {
            const char* name = ::setlocale(categories[i].value, nullptr);
            names[i] = name != nullptr ? strdup(name) : nullptr;
            named = names[i] != nullptr;
        }
        const locale_t copy = named ? duplocale(LC_GLOBAL_LOCALE) : nullptr;
        if (copy == nullptr) {
            free_names(names);
            return -1;
        }
        uselocale(copy);
        own.locale = copy;
        memcpy(own.names, names, sizeof names);
    } else if (how == disable_per_thread_locale && own.locale != nullptr) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own.locale);
        own.locale = nullptr;
        free_names(own.names);
        free(own.composite);
        own.composite = nullptr;
    } else if (how != 0 && how != enable_per_thread_locale && how != disable_per_thread_locale) {
        return -1;
    }
    return previous;
}

void release_kept_locales() noexcept {
    std::lock_guard<std::mutex> lock(kept_mutex);
    while (kept_locales != nullptr) {
        kept_locale* entry = kept_locales;
        kept_locales = entry->next;
        freelocale(entry->locale);
        free(entry);
    }
}

const char* setlocale(int category, const char* name) noexcept {
    if (own.locale == nullptr) return ::setlocale(category, name);
    if (category != LC_ALL && category_index(category) == no_category) {
        errno = EINVAL;
        return nullptr;
    }
    return name == nullptr ? answer(category) : set_own(category, name);
}

}  // namespace qzplat
