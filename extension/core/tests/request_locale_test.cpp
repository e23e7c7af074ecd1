// A request's locale as its gettext lookups read it. The rules are the C
// library's, checked against glibc itself by request_locale_gnu_test.cpp.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "request_locale.h"

using namespace qz;

namespace {

using names = std::array<std::string, locale_category_count>;

// Stands for a process in which one setlocale call has named every category alike.
names all_named(const std::string& name) {
    names all;
    all.fill(name);
    return all;
}

// Keeps unset apart from set but empty: the first gives nullopt, the second "". The value is
// copied, so the result does not depend on the environment's later changes.
std::optional<std::string> seen(const locale_environment& environment, std::string_view name) {
    const std::optional<std::string_view> value = environment.value(name);
    if (!value) return std::nullopt;
    return std::string(*value);
}

// Two layers are at work: what the request puts hides the process's value, and forgetting the
// request's values brings the process's back.
TEST(LocaleEnvironment, RequestValuesOverTheProcessesUntilForgotten) {
    locale_environment environment;
    environment.set_process_value("LANG", "de_DE.UTF-8");
    environment.set_process_value("LANGUAGE", "fr");
    environment.set_process_value("HOME", "/root");  // decides no locale
    environment.set_process_value("LC_ALL", std::nullopt);

    EXPECT_TRUE(environment.put("LANGUAGE=pl:de"));
    // The result of put tells whether the name is one that decides a locale, not whether anything
    // changed, so unsetting an unset variable gives true too.
    EXPECT_TRUE(environment.put("LC_ALL"));  // unset: stays unset
    EXPECT_TRUE(environment.put("LANG"));    // unsets the process's value
    // Only the first equals sign separates name and value, so the value here is "a=b".
    EXPECT_TRUE(environment.put("LC_TIME=a=b"));
    EXPECT_TRUE(environment.put("LC_NUMERIC="));
    EXPECT_FALSE(environment.put("HOME=/tmp"));
    // Names have to match exactly: a known name with a letter added, a bare prefix and an empty
    // name are all turned down.
    EXPECT_FALSE(environment.put("LANGUAGES=x"));
    EXPECT_FALSE(environment.put("LC_=x"));
    EXPECT_FALSE(environment.put("=x"));

    EXPECT_EQ(seen(environment, "LANGUAGE"), "pl:de");
    EXPECT_EQ(seen(environment, "LC_ALL"), std::nullopt);
    EXPECT_EQ(seen(environment, "LANG"), std::nullopt);
    EXPECT_EQ(seen(environment, "LC_TIME"), "a=b");
    EXPECT_EQ(seen(environment, "LC_NUMERIC"), "");
    // The process's value for HOME was handed over above, yet nothing is kept for it.
    EXPECT_EQ(seen(environment, "HOME"), std::nullopt);

    // Unsetting counts as put by the request: LANG has no value now, but it was the request that
    // took it away.
    EXPECT_TRUE(environment.put_by_request("LANG"));
    EXPECT_FALSE(environment.put_by_request("LC_MESSAGES"));
    EXPECT_FALSE(environment.put_by_request("HOME"));
    EXPECT_TRUE(locale_environment::decides_locale("LC_MEASUREMENT"));
    EXPECT_FALSE(locale_environment::decides_locale("LC_ALLX"));

    environment.forget_request_values();
    EXPECT_FALSE(environment.put_by_request("LANG"));
    EXPECT_EQ(seen(environment, "LANGUAGE"), "fr");
    EXPECT_EQ(seen(environment, "LANG"), "de_DE.UTF-8");
    // The process gave no LC_TIME, so once the request's value is forgotten the variable is unset,
    // not empty.
    EXPECT_EQ(seen(environment, "LC_TIME"), std::nullopt);
}

TEST(EnvironmentLocale, LcAllThenTheCategorysThenLangThenC) {
    struct environment_case {
        // Places left unfilled are null pointers, which end the list in the loop below.
        const char* puts[3];
        locale_category category;
        std::string_view expected;
    };
    const environment_case cases[] = {
        {{}, locale_category::messages, "C"},
        {{"LANG=pl_PL.UTF-8"}, locale_category::messages, "pl_PL.UTF-8"},
        {{"LANG=pl_PL.UTF-8", "LC_MESSAGES=fr_FR.UTF-8"}, locale_category::messages, "fr_FR.UTF-8"},
        {{"LANG=pl_PL.UTF-8", "LC_MESSAGES=fr_FR.UTF-8"}, locale_category::time, "pl_PL.UTF-8"},
        {{"LC_ALL=de_DE.UTF-8", "LC_MESSAGES=fr_FR.UTF-8", "LANG=pl_PL.UTF-8"},
         locale_category::messages,
         "de_DE.UTF-8"},
        // Set but empty counts as unset, at every step.
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=pl_PL.UTF-8"}, locale_category::messages, "pl_PL.UTF-8"},
        {{"LC_ALL=", "LANG="}, locale_category::messages, "C"},
        {{"LC_IDENTIFICATION=ja_JP.UTF-8"}, locale_category::identification, "ja_JP.UTF-8"},
        // LANGUAGE names no locale: setlocale never reads it.
        {{"LANGUAGE=de"}, locale_category::messages, "C"},
    };
    for (const environment_case& test : cases) {
        locale_environment environment;
        std::string puts;
        for (const char* assignment : test.puts) {
            if (assignment == nullptr) break;
            environment.put(assignment);
            puts += std::string(assignment) + " ";
        }
        EXPECT_EQ(environment_locale(environment, test.category), test.expected) << puts;
    }
}

// Categories that agree are reported as a single name, and one that differs turns the result into
// a list of all twelve.
TEST(EnvironmentLocale, AllCategoriesAsOneNameOrAComposite) {
    locale_environment environment;
    EXPECT_EQ(environment_locale_all(environment), "C");
    environment.put("LANG=pl_PL.UTF-8");
    EXPECT_EQ(environment_locale_all(environment), "pl_PL.UTF-8");
    // The C library's own composite for this environment.
    environment.put("LC_MESSAGES=fr_FR.UTF-8");
    // Only LC_MESSAGES has a variable of its own, so the other eleven categories take LANG's name.
    // The order of the categories is part of the expected text.
    EXPECT_EQ(environment_locale_all(environment),
              "LC_CTYPE=pl_PL.UTF-8;LC_NUMERIC=pl_PL.UTF-8;LC_TIME=pl_PL.UTF-8;"
              "LC_COLLATE=pl_PL.UTF-8;LC_MONETARY=pl_PL.UTF-8;LC_MESSAGES=fr_FR.UTF-8;"
              "LC_PAPER=pl_PL.UTF-8;LC_NAME=pl_PL.UTF-8;LC_ADDRESS=pl_PL.UTF-8;"
              "LC_TELEPHONE=pl_PL.UTF-8;LC_MEASUREMENT=pl_PL.UTF-8;"
              "LC_IDENTIFICATION=pl_PL.UTF-8");
    // LC_ALL goes before LC_MESSAGES, which is still set, so all categories agree again and the
    // composite gives way to one name.
    environment.put("LC_ALL=de_DE.UTF-8");
    EXPECT_EQ(environment_locale_all(environment), "de_DE.UTF-8");
}

TEST(RequestLocale, LanguagesAsGnuGettextDecidesThem) {
    struct languages_case {
        std::string_view locale;              // the messages category's
        // nullopt leaves the variable unset, while "" sets it to an empty value. Both are expected
        // to fall back to the locale's name.
        std::optional<std::string> language;  // LANGUAGE as the request sees it
        std::string_view expected;
    };
    const languages_case cases[] = {
        {"de_DE.UTF-8", std::nullopt, "de_DE.UTF-8"},
        {"de_DE.UTF-8", "fr:pl", "fr:pl"},
        {"de_DE.UTF-8", "", "de_DE.UTF-8"},
        // A list of nothing but separators is still a list: it names no
        // language, so nothing is translated, not the locale's language.
        {"de_DE.UTF-8", ":::", ":::"},
        // "C" and "POSIX" translate nothing, whatever LANGUAGE holds.
        {"C", "fr", "C"},
        {"POSIX", "fr", "C"},
        {"C", std::nullopt, "C"},
        // Other names beginning with C are ordinary locales.
        {"C.UTF-8", "fr", "fr"},
        {"C.UTF-8", std::nullopt, "C.UTF-8"},
        {"c", std::nullopt, "c"},
        // A name the system lacks selects catalogs all the same.
        {"xx_YY", std::nullopt, "xx_YY"},
    };
    for (const languages_case& test : cases) {
        locale_environment process;
        // Given as the process's value before start, so the request sees LANGUAGE without having
        // put it itself.
        if (test.language) process.set_process_value("LANGUAGE", *test.language);
        request_locale locale;
        locale.start(all_named("C"), process);
        // The other categories stay "C", so an answer other than "C" can only come from the name
        // of the messages category.
        locale.set(locale_category::messages, test.locale);
        EXPECT_EQ(locale.languages(locale_category::messages), test.expected)
            << test.locale << " LANGUAGE=" << test.language.value_or("(unset)");
    }
}

TEST(RequestLocale, EachCategoryReadsItsOwnName) {
    names process = all_named("C");
    // Only the exact names "C" and "POSIX" shut LANGUAGE out, so this category follows it from the
    // start, without any set.
    process[static_cast<size_t>(locale_category::ctype)] = "C.UTF-8";
    locale_environment environment;
    request_locale locale;
    locale.start(process, environment);
    locale.set(locale_category::time, "fr_FR.UTF-8");
    // LANGUAGE is put after the category was named and still counts, because it is read when the
    // languages are asked for.
    locale.environment().put("LANGUAGE=pl");

    // The same LANGUAGE gives different answers: messages is still "C" and ignores it, while time
    // and ctype both follow it.
    EXPECT_EQ(locale.languages(locale_category::messages), "C");
    EXPECT_EQ(locale.languages(locale_category::time), "pl");
    EXPECT_EQ(locale.languages(locale_category::ctype), "pl");
    // With LANGUAGE unset, each category falls back to its own name, which shows that the earlier
    // answers had not replaced the names.
    locale.environment().put("LANGUAGE");
    EXPECT_EQ(locale.languages(locale_category::time), "fr_FR.UTF-8");
    EXPECT_EQ(locale.languages(locale_category::ctype), "C.UTF-8");
    EXPECT_EQ(locale.name(locale_category::numeric), "C");
}

TEST(RequestLocale, EachRequestStartsFromTheProcessAgain) {
    locale_environment process;
    process.set_process_value("LANGUAGE", "de");
    request_locale locale;
    locale.start(all_named("de_DE.UTF-8"), process);
    locale.set(locale_category::messages, "fr_FR.UTF-8");
    locale.environment().put("LANGUAGE=pl");
    EXPECT_EQ(locale.languages(locale_category::messages), "pl");

    // The second start drops both the name and the LANGUAGE of the first request. The languages
    // are "de" from the process's LANGUAGE, not "pl" and not the locale's name.
    locale.start(all_named("de_DE.UTF-8"), process);
    EXPECT_EQ(locale.name(locale_category::messages), "de_DE.UTF-8");
    EXPECT_EQ(locale.languages(locale_category::messages), "de");
}

// Decides for names that setlocale has turned down: one that reads like a locale may still pick
// catalogs, as with "xx".
TEST(RefusedNames, OnlyLocaleNamesSelectCatalogs) {
    EXPECT_TRUE(refused_name_selects_catalogs("de_DE.UTF-8"));
    EXPECT_TRUE(refused_name_selects_catalogs("xx"));
    // The longest name accepted has 254 characters; one more is refused.
    EXPECT_TRUE(refused_name_selects_catalogs(std::string(254, 'a')));
    EXPECT_FALSE(refused_name_selects_catalogs(std::string(255, 'a')));
    EXPECT_FALSE(refused_name_selects_catalogs("0"));
    EXPECT_FALSE(refused_name_selects_catalogs(""));
    // Composite names and single category assignments are lists for setlocale, not names of one
    // locale, so they select nothing.
    EXPECT_FALSE(refused_name_selects_catalogs("LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=C"));
    EXPECT_FALSE(refused_name_selects_catalogs("LC_MESSAGES=de"));
}

}  // namespace
