/*
 * Answers which locale name and which languages a request uses, from two layers of environment
 * values and one name per category. Variable names are turned into an index shared by the process
 * values, the request values and the flags that choose between them. The environment functions
 * read through that choice, and a request's locale holds its own copy of the environment next to
 * its names. A request has to be started before its names and values mean anything.
 */
#include "request_locale.h"

namespace qz {
namespace {

constexpr std::string_view category_variables[locale_category_count] = {
    "LC_CTYPE", "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER", "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// These indices must agree with variable_name(): three general variables, then the categories in
// enum order. Index 5, for instance, is category 5 - 3 = 2, "LC_TIME".
constexpr size_t language_variable = 0;
constexpr size_t all_variable = 1;
constexpr size_t lang_variable = 2;
constexpr size_t first_category_variable = 3;
constexpr size_t no_variable = locale_environment::variable_count;

// Windows reads environment names in any letter case.
bool same_variable(std::string_view a, std::string_view b) noexcept {
#ifdef _WIN32
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, by their distance of 32 ('a' 97 becomes 'A' 65), so the
        // result does not depend on the C library's current locale.
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
#else
    return a == b;
#endif
}

// Returns no_variable, one past the last valid index, for a name that decides no locale; callers
// must test for it before indexing an array.
size_t variable_index(std::string_view name) noexcept {
    for (size_t i = 0; i < locale_environment::variable_count; ++i) {
        if (same_variable(name, locale_environment::variable_name(i))) return i;
    }
    return no_variable;
}

// Turns a variable set to "" into an unset one, so that the search in environment_locale moves on
// to the next variable.
std::optional<std::string_view> non_empty(std::optional<std::string_view> value) noexcept {
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string_view category_variable(locale_category category) {
    return category_variables[static_cast<size_t>(category)];
}

std::string_view locale_environment::variable_name(size_t index) noexcept {
    switch (index) {
    case language_variable:
        return "LANGUAGE";
    case all_variable:
        return "LC_ALL";
    case lang_variable:
        return "LANG";
    default:
        return category_variables[index - first_category_variable];
    }
}

// Changes the process layer only: a variable the request has put keeps hiding this value until
// forget_request_values().
void locale_environment::set_process_value(std::string_view name,
                                           std::optional<std::string_view> value) {
    const size_t index = variable_index(name);
    if (index == no_variable) return;
    if (value) {
        process_[index].emplace(*value);
    } else {
        process_[index].reset();
    }
}

bool locale_environment::put(std::string_view assignment) {
    const size_t equals = assignment.find('=');
    // Without '=' the position is npos and substr takes the whole string as the name. With
    // several, the first one splits: "LANG=a=b" sets LANG to "a=b".
    const size_t index = variable_index(assignment.substr(0, equals));
    if (index == no_variable) return false;
    if (equals == std::string_view::npos) {
        request_[index].reset();
    } else {
        request_[index].emplace(assignment.substr(equals + 1));
    }
    // Set for an unset too: the flag with an empty request value is what hides the process's
    // value, where the empty value alone could not be told from a variable never put.
    put_by_request_[index] = true;
    return true;
}

void locale_environment::forget_request_values() noexcept {
    for (size_t i = 0; i < variable_count; ++i) {
        request_[i].reset();
        put_by_request_[i] = false;
    }
}

bool locale_environment::decides_locale(std::string_view name) noexcept {
    return variable_index(name) != no_variable;
}

bool locale_environment::put_by_request(std::string_view name) const noexcept {
    const size_t index = variable_index(name);
    return index != no_variable && put_by_request_[index];
}

std::optional<std::string_view> locale_environment::value(std::string_view name) const noexcept {
    const size_t index = variable_index(name);
    if (index == no_variable) return std::nullopt;
    return value_at(index);
}

std::optional<std::string_view> locale_environment::value_at(size_t index) const noexcept {
    // The flag decides, not whether a request value exists, so a variable unset by the request
    // reads as unset even while the process has it.
    const std::optional<std::string>& value =
        put_by_request_[index] ? request_[index] : process_[index];
    if (!value) return std::nullopt;
    return std::string_view(*value);
}

// The result views a string inside `environment`, or the literal "C", so it must not be used after
// that variable changes or the environment is gone.
std::string_view environment_locale(const locale_environment& environment,
                                    locale_category category) noexcept {
    std::optional<std::string_view> name = non_empty(environment.value("LC_ALL"));
    if (!name) name = non_empty(environment.value(category_variable(category)));
    if (!name) name = non_empty(environment.value("LANG"));
    return name ? *name : std::string_view("C");
}

std::string environment_locale_all(const locale_environment& environment) {
    const std::string_view first = environment_locale(environment, locale_category{});
    bool same = true;
    // Category 0 is the reference, so the comparison starts at 1.
    for (size_t i = 1; i < locale_category_count; ++i) {
        same = same && environment_locale(environment, static_cast<locale_category>(i)) == first;
    }
    if (same) return std::string(first);
    // One differing category is enough to list all of them: with LANG=de_DE and LC_TIME=C the
    // result begins "LC_CTYPE=de_DE;LC_NUMERIC=de_DE;LC_TIME=C;".
    std::string composite;
    for (size_t i = 0; i < locale_category_count; ++i) {
        const auto category = static_cast<locale_category>(i);
        if (i != 0) composite += ';';
        composite += category_variable(category);
        composite += '=';
        composite += environment_locale(environment, category);
    }
    return composite;
}

bool is_untranslated_locale(std::string_view name) noexcept {
    return name == "C" || name == "POSIX";
}

bool refused_name_selects_catalogs(std::string_view name) noexcept {
    return !name.empty() && name != "0" && name.size() < 255 &&
           name.find_first_of("=;") == std::string_view::npos;
}

void request_locale::start(const std::array<std::string, locale_category_count>& process_names,
                           const locale_environment& process_environment) {
    names_ = process_names;
    environment_ = process_environment;
    // The copied environment may carry values put into its source; they are dropped so that the
    // request begins with the process's values alone.
    environment_.forget_request_values();
}

void request_locale::set(locale_category category, std::string_view name) {
    names_[static_cast<size_t>(category)].assign(name);
}

std::string_view request_locale::name(locale_category category) const noexcept {
    return names_[static_cast<size_t>(category)];
}

std::string_view request_locale::languages(locale_category category) const noexcept {
    const std::string_view locale = name(category);
    // Tested before LANGUAGE is read, since an untranslated locale overrides it; "POSIX" is
    // reported as "C" too, leaving callers a single spelling to check.
    if (is_untranslated_locale(locale)) return "C";
    const std::string_view language = environment_.value("LANGUAGE").value_or(std::string_view());
    return language.empty() ? locale : language;
}

}  // namespace qz
