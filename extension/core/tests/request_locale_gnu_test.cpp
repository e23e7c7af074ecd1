// A request's locale against the C library's own gettext, which PHP's
// gettext() calls: the same setlocale() and environment steps are taken by
// glibc (for the process) and by request_locale, then dcgettext says which
// language's catalog answers, and the module's languages must lead to the
// same one. What it showed (glibc 2.36):
// - a lookup reads the name of its category's locale, never LC_ALL, LANG or
//   LC_MESSAGES from the environment: those count only through
//   setlocale(..., ""), which reads LC_ALL, the category's variable, LANG,
//   the first set and not empty, else "C";
// - LANGUAGE is read at each lookup, unless the category's locale is "C"
//   ("POSIX" is reported as "C"): "C.UTF-8" reads it;
// - an empty LANGUAGE is unset, one of separators only (":::") names no
//   language and translates nothing;
// - setlocale(LC_ALL, "") with categories named apart reports them as one
//   composite, in the order of environment_locale_all.
// The C library also replaces locale names listed in locale.alias
// ("german" by de_DE.ISO-8859-1) before reading catalogs; the module reads
// no such file, so no case names an alias.
// Only with the GNU C library, with the locales installed (Debian's
// locales-all).

#include <cstdlib>

#if defined(__GLIBC__)

#include <gtest/gtest.h>

#include <libintl.h>
#include <locale.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "locale_chain.h"
#include "mo_writer.h"
#include "request_locale.h"
#include "temp_dir.h"

using namespace qz;

namespace {

constexpr const char* domain = "qz_request_locale";
constexpr const char* msgid = "message";
const char* const languages_with_catalogs[] = {"de", "fr", "pl"};

struct category_of_test {
    int value;
    locale_category category;
};
const category_of_test categories[] = {
    {LC_CTYPE, locale_category::ctype},
    {LC_NUMERIC, locale_category::numeric},
    {LC_TIME, locale_category::time},
    {LC_COLLATE, locale_category::collate},
    {LC_MONETARY, locale_category::monetary},
    {LC_MESSAGES, locale_category::messages},
    {LC_PAPER, locale_category::paper},
    {LC_NAME, locale_category::name},
    {LC_ADDRESS, locale_category::address},
    {LC_TELEPHONE, locale_category::telephone},
    {LC_MEASUREMENT, locale_category::measurement},
    {LC_IDENTIFICATION, locale_category::identification},
};

struct step {
    enum { set_locale, put } kind;
    int category;  // set_locale
    const char* text;
};

step set(int category, const char* name) { return {step::set_locale, category, name}; }
step put(const char* assignment) { return {step::put, 0, assignment}; }

struct gnu_case {
    const char* title;
    std::vector<step> steps;
    const char* messages;  // the answer of each category's catalogs
    const char* time;
};

// putenv() as PHP's does it: "NAME=value" sets, "NAME" unsets.
void put_in_process(const std::string& assignment) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
        unsetenv(assignment.c_str());
    } else {
        setenv(assignment.substr(0, equals).c_str(), assignment.c_str() + equals + 1, 1);
    }
}

class gnu_request_locale : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8", "pl_PL.UTF-8", "C.UTF-8"}) {
            if (setlocale(LC_ALL, locale) == nullptr) GTEST_SKIP() << "no " << locale << " locale";
        }
        for (const char* language : languages_with_catalogs) {
            for (const char* folder : {"LC_MESSAGES", "LC_TIME"}) {
                const std::string directory = catalogs.path() + "/" + language + "/" + folder;
                std::filesystem::create_directories(directory);
                temp_dir::write_file(directory + "/" + domain + ".mo",
                                     write_mo({{msgid, std::string(language) + " " + folder}}));
            }
        }
        bindtextdomain(domain, catalogs.path().c_str());
    }

    void TearDown() override {
        clear_environment();
        setlocale(LC_ALL, "C");
    }

    static void clear_environment() {
        for (size_t i = 0; i < locale_environment::variable_count; ++i) {
            unsetenv(std::string(locale_environment::variable_name(i)).c_str());
        }
    }

    // The catalog the module's reading of `languages` answers from, as
    // dcgettext says it: the first folder of the chain with a catalog.
    static std::string module_answer(std::string_view languages, const char* folder) {
        if (languages == "C") return msgid;
        for (const std::string& name : read_locale_chain(languages).folders) {
            for (const char* language : languages_with_catalogs) {
                if (name == language) return name + " " + folder;
            }
        }
        return msgid;
    }

    temp_dir catalogs;
};

TEST_F(gnu_request_locale, LanguagesLeadToTheCatalogGlibcAnswersFrom) {
    const gnu_case cases[] = {
        {"the process's start", {}, "message", "message"},
        {"LANGUAGE in the C locale", {put("LANGUAGE=de")}, "message", "message"},
        {"LANG without setlocale", {put("LANG=de_DE.UTF-8")}, "message", "message"},
        {"one name", {set(LC_ALL, "de_DE.UTF-8")}, "de LC_MESSAGES", "de LC_TIME"},
        {"LANGUAGE over the locale",
         {set(LC_ALL, "de_DE.UTF-8"), put("LANGUAGE=fr:pl")},
         "fr LC_MESSAGES",
         "fr LC_TIME"},
        {"LANGUAGE's first name without a catalog",
         {set(LC_ALL, "de_DE.UTF-8"), put("LANGUAGE=xx:pl")},
         "pl LC_MESSAGES",
         "pl LC_TIME"},
        {"empty LANGUAGE",
         {set(LC_ALL, "de_DE.UTF-8"), put("LANGUAGE=")},
         "de LC_MESSAGES",
         "de LC_TIME"},
        {"LANGUAGE of separators only",
         {set(LC_ALL, "de_DE.UTF-8"), put("LANGUAGE=:::")},
         "message",
         "message"},
        {"C ends LANGUAGE",
         {set(LC_ALL, "de_DE.UTF-8"), put("LANGUAGE=C:fr")},
         "message",
         "message"},
        {"LANGUAGE unset again",
         {set(LC_ALL, "de_DE.UTF-8"), put("LANGUAGE=fr"), put("LANGUAGE")},
         "de LC_MESSAGES",
         "de LC_TIME"},
        {"POSIX ignores LANGUAGE",
         {set(LC_ALL, "POSIX"), put("LANGUAGE=fr")},
         "message",
         "message"},
        {"C.UTF-8 reads LANGUAGE",
         {set(LC_ALL, "C.UTF-8"), put("LANGUAGE=fr")},
         "fr LC_MESSAGES",
         "fr LC_TIME"},
        {"categories apart",
         {set(LC_ALL, "de_DE.UTF-8"), set(LC_TIME, "fr_FR.UTF-8")},
         "de LC_MESSAGES",
         "fr LC_TIME"},
        {"messages in C, time translated",
         {set(LC_TIME, "pl_PL.UTF-8"), put("LANGUAGE=fr")},
         "message",
         "fr LC_TIME"},
        {"the environment through setlocale(LC_ALL, \"\")",
         {put("LANG=pl_PL.UTF-8"), set(LC_ALL, "")},
         "pl LC_MESSAGES",
         "pl LC_TIME"},
        {"LC_MESSAGES over LANG",
         {put("LANG=pl_PL.UTF-8"), put("LC_MESSAGES=fr_FR.UTF-8"), set(LC_ALL, "")},
         "fr LC_MESSAGES",
         "pl LC_TIME"},
        {"LC_ALL over LC_MESSAGES, one category",
         {put("LC_ALL=de_DE.UTF-8"), put("LC_MESSAGES=fr_FR.UTF-8"), set(LC_MESSAGES, "")},
         "de LC_MESSAGES",
         "message"},
        {"empty LC_ALL skipped",
         {put("LC_ALL="), put("LANG=pl_PL.UTF-8"), set(LC_ALL, "")},
         "pl LC_MESSAGES",
         "pl LC_TIME"},
        {"the environment changed after setlocale",
         {set(LC_ALL, "de_DE.UTF-8"), put("LC_ALL=fr_FR.UTF-8"), put("LANG=pl_PL.UTF-8")},
         "de LC_MESSAGES",
         "de LC_TIME"},
        {"an empty environment gives C",
         {set(LC_ALL, "de_DE.UTF-8"), set(LC_ALL, "")},
         "message",
         "message"},
    };
    for (const gnu_case& test : cases) {
        SCOPED_TRACE(test.title);
        clear_environment();
        ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
        std::array<std::string, locale_category_count> start;
        for (const category_of_test& category : categories) {
            start[static_cast<size_t>(category.category)] = setlocale(category.value, nullptr);
        }
        request_locale locale;
        locale.start(start, locale_environment{});

        for (const step& step : test.steps) {
            if (step.kind == step::put) {
                put_in_process(step.text);
                locale.environment().put(step.text);
                continue;
            }
            ASSERT_NE(setlocale(step.category, step.text), nullptr) << step.text;
            for (const category_of_test& category : categories) {
                if (step.category != LC_ALL && step.category != category.value) continue;
                const std::string reported = setlocale(category.value, nullptr);
                if (std::string_view(step.text).empty()) {
                    EXPECT_EQ(environment_locale(locale.environment(), category.category),
                              reported);
                }
                locale.set(category.category, reported);
            }
            if (step.category == LC_ALL && std::string_view(step.text).empty()) {
                EXPECT_EQ(environment_locale_all(locale.environment()), setlocale(LC_ALL, nullptr));
            }
        }
        // The library keeps what it found until the domain is set again.
        textdomain(textdomain(nullptr));

        EXPECT_STREQ(dcgettext(domain, msgid, LC_MESSAGES), test.messages);
        EXPECT_STREQ(dcgettext(domain, msgid, LC_TIME), test.time);
        EXPECT_EQ(module_answer(locale.languages(locale_category::messages), "LC_MESSAGES"),
                  test.messages);
        EXPECT_EQ(module_answer(locale.languages(locale_category::time), "LC_TIME"), test.time);
    }
}

}  // namespace

#endif
