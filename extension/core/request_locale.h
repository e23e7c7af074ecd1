#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// The parts of a locale a program sets one by one, in the C library's
// order: those of ISO C and POSIX, then glibc's own.
enum class locale_category : uint8_t {
    ctype,
    numeric,
    time,
    collate,
    monetary,
    messages,
    paper,
    name,
    address,
    telephone,
    measurement,
    identification,
};
constexpr size_t locale_category_count = 12;

// "LC_CTYPE" to "LC_IDENTIFICATION": the variable that names a category's
// locale, and the folder of its catalogs.
std::string_view category_variable(locale_category category);

// The environment variables that decide a request's locale, as the request
// sees them: what its own putenv() calls set, over the process's values.
// Other requests' putenv() calls never reach it, whatever they do to the
// process's environment meanwhile.
class locale_environment {
public:
    // The process's value of a variable (nullopt: unset). Variables that
    // decide no locale are ignored. May throw std::bad_alloc.
    void set_process_value(std::string_view name, std::optional<std::string_view> value);

    // What putenv(assignment) did for the request: "NAME=value" sets,
    // "NAME" unsets. False, and nothing changed, for a variable that
    // decides no locale. May throw std::bad_alloc.
    bool put(std::string_view assignment);

    // The request is over: back to the process's values.
    void forget_request_values() noexcept;

    // Whether `name` is one of the variables that decide a locale.
    static bool decides_locale(std::string_view name) noexcept;

    // Whether the request's own putenv() set or unset the variable.
    bool put_by_request(std::string_view name) const noexcept;

    // The value the request sees; nullopt when unset.
    std::optional<std::string_view> value(std::string_view name) const noexcept;

    // LANGUAGE, LC_ALL, LANG, then each category's variable.
    static constexpr size_t variable_count = 3 + locale_category_count;
    static std::string_view variable_name(size_t index) noexcept;

private:
    std::optional<std::string_view> value_at(size_t index) const noexcept;

    std::array<std::optional<std::string>, variable_count> process_;
    std::array<std::optional<std::string>, variable_count> request_;
    std::array<bool, variable_count> put_by_request_{};
};

// The locale setlocale(category, "") takes, read from the environment as
// the C library reads it: LC_ALL, else the category's own variable, else
// LANG, the first that is set and not empty; else "C".
std::string_view environment_locale(const locale_environment& environment,
                                    locale_category category) noexcept;

// setlocale(LC_ALL, "") as one name for the C library: the environment's
// name when every category has the same, else the composite
// "LC_CTYPE=...;LC_NUMERIC=...;...", every category in order. May throw
// std::bad_alloc.
std::string environment_locale_all(const locale_environment& environment);

// "C" and "POSIX": the locale of programs that translate nothing.
bool is_untranslated_locale(std::string_view name) noexcept;

// Whether a name the C library refused still names the locale that
// selects catalogs: translation needs no locale installed on the system.
// Not so for a query ("0"), a composite of several categories' names, an
// empty name, or one that PHP refuses as too long (255 bytes or more).
bool refused_name_selects_catalogs(std::string_view name) noexcept;

// One request's locale, as its gettext lookups read it: a name per
// category and the environment the request sees.
class request_locale {
public:
    // The request starts in the process's locale, under its environment.
    // May throw std::bad_alloc.
    void start(const std::array<std::string, locale_category_count>& process_names,
               const locale_environment& process_environment);

    // The name a category's locale now has: the one the C library reports
    // for it, or the script's when the library refused it.
    // May throw std::bad_alloc.
    void set(locale_category category, std::string_view name);
    std::string_view name(locale_category category) const noexcept;

    locale_environment& environment() noexcept { return environment_; }
    const locale_environment& environment() const noexcept { return environment_; }

    // The languages a lookup of `category` reads, in LANGUAGE's syntax
    // (names separated by ':'), as GNU gettext decides them: "C" when the
    // category's locale is "C" or "POSIX" (untranslated, LANGUAGE
    // ignored), else LANGUAGE when set and not empty, else the category's
    // locale name. Valid until the next set() or change of the environment.
    std::string_view languages(locale_category category) const noexcept;

private:
    std::array<std::string, locale_category_count> names_;
    locale_environment environment_;
};

}  // namespace qz
