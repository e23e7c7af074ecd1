// Per-thread locales: a thread's setlocale() answers as the process's
// setlocale() answers, and reaches nothing outside the thread.

#include <gtest/gtest.h>

#include <locale.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdio.h>
#include <stdlib.h>

#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "thread_gate.h"
#include "thread_locale.h"

namespace {

std::optional<std::string> text(const char* answer) {
    if (answer == nullptr) return std::nullopt;
    return std::string(answer);
}

std::string formatted(double value) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

bool installed(const char* locale) {
    const std::string before = setlocale(LC_ALL, nullptr);
    const bool found = setlocale(LC_ALL, locale) != nullptr;
    setlocale(LC_ALL, before.c_str());
    return found;
}

// Whether the C run time gives threads locales of their own: Windows' does
// (the UCRT, which PHP's builds use); the older msvcrt.dll that mingw-w64
// links by default has no _configthreadlocale.
bool threads_have_own_locales() {
    bool supported = false;
    std::thread probe([&] {
        supported = qzplat::_configthreadlocale(qzplat::enable_per_thread_locale) != -1;
        if (supported) qzplat::_configthreadlocale(qzplat::disable_per_thread_locale);
    });
    probe.join();
    return supported;
}

// Runs `body` on a thread of its own, with a locale of its own.
template <typename body_type>
void on_own_thread(body_type body) {
    std::thread thread([&] {
        ASSERT_EQ(qzplat::_configthreadlocale(qzplat::enable_per_thread_locale),
                  qzplat::disable_per_thread_locale);
        body();
        EXPECT_EQ(qzplat::_configthreadlocale(qzplat::disable_per_thread_locale),
                  qzplat::enable_per_thread_locale);
    });
    thread.join();
}

struct locale_call {
    int category;
    const char* name;  // null: a query
};

// glibc's names and composites; Windows' run time answers with its own.
#if defined(__GLIBC__)
TEST(ThreadLocale, AnswersAsTheProcesssSetlocale) {
    if (!threads_have_own_locales()) GTEST_SKIP() << "no per-thread locales in this C run time";
    const std::vector<locale_call> calls = {
        {LC_ALL, nullptr},
        {LC_ALL, "de_DE.UTF-8"},
        {LC_ALL, nullptr},
        {LC_NUMERIC, "fr_FR.UTF-8"},
        {LC_NUMERIC, nullptr},
        {LC_ALL, nullptr},
        {LC_MESSAGES, "POSIX"},
        {LC_ALL, nullptr},
        {LC_ALL, "xx_YY"},
        {LC_ALL, nullptr},
        {LC_ALL, "C.UTF-8"},
        {LC_TIME, "german"},
        {LC_ALL, nullptr},
        {LC_CTYPE, ""},
        {LC_ALL, ""},
        {LC_ALL, nullptr},
        {LC_MESSAGES, ""},
        {LC_MESSAGES, nullptr},
        // A composite of every category, as a query returned it, sets them
        // back; a partial one or another category's name is refused.
        {LC_ALL,
         "LC_CTYPE=C.UTF-8;LC_NUMERIC=de_DE.UTF-8;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;"
         "LC_MESSAGES=fr_FR.UTF-8;LC_PAPER=C;LC_NAME=C;LC_ADDRESS=C;LC_TELEPHONE=C;"
         "LC_MEASUREMENT=C;LC_IDENTIFICATION=C"},
        {LC_ALL, nullptr},
        {LC_ALL, "LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=fr_FR.UTF-8"},
        {LC_ALL, "LC_CTYPE=de_DE.UTF-8;LC_ALL=C"},
        {LC_NUMERIC, "LC_NUMERIC=de_DE.UTF-8"},
        {LC_ALL, nullptr},
        {LC_ALL, "POSIX"},
        {LC_ALL, nullptr},
    };
    // setlocale(..., "") reads the environment: LC_MESSAGES and LANG apart.
    setenv("LANG", "pl_PL.UTF-8", 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");

    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
    std::vector<std::optional<std::string>> process_answers;
    for (const locale_call& call : calls) {
        process_answers.push_back(text(setlocale(call.category, call.name)));
    }
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);

    on_own_thread([&] {
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(text(qzplat::setlocale(calls[i].category, calls[i].name)), process_answers[i])
                << "call " << i << ": " << calls[i].category << " "
                << (calls[i].name ? calls[i].name : "(query)");
        }
    });
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    unsetenv("LANG");
    unsetenv("LC_MESSAGES");
}
#endif

TEST(ThreadLocale, UnknownCategoriesAreRefused) {
    if (!threads_have_own_locales()) GTEST_SKIP() << "no per-thread locales in this C run time";
    on_own_thread([] {
        for (int category : {-1, 99}) {
            EXPECT_EQ(qzplat::setlocale(category, nullptr), nullptr) << category;
            EXPECT_EQ(qzplat::setlocale(category, "C"), nullptr) << category;
        }
    });
}

TEST(ThreadLocale, ThreadsFormatInTheirOwnLocales) {
    if (!threads_have_own_locales()) GTEST_SKIP() << "no per-thread locales in this C run time";
    if (!installed("de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
    thread_gate gate;
    gate.parties = 2;
    std::string german, plain, german_point, plain_point;
    // localeconv() fills one structure for the whole process (PHP's own
    // localeconv() takes a lock around it too): one thread at a time reads it.
    std::mutex one_reader;
    auto run = [&](const char* locale, std::string& number, std::string& point) {
        ASSERT_EQ(qzplat::_configthreadlocale(qzplat::enable_per_thread_locale),
                  qzplat::disable_per_thread_locale);
        const bool set = qzplat::setlocale(LC_ALL, locale) != nullptr;
        gate_pass(gate);  // both threads have set their locales
        number = formatted(1234.5);
        {
            std::lock_guard<std::mutex> reading(one_reader);
            point = localeconv()->decimal_point;
        }
        gate_pass(gate);
        EXPECT_TRUE(set) << locale;
        qzplat::_configthreadlocale(qzplat::disable_per_thread_locale);
    };
    std::thread first(run, "de_DE.UTF-8", std::ref(german), std::ref(german_point));
    std::thread second(run, "C", std::ref(plain), std::ref(plain_point));
    first.join();
    second.join();
    EXPECT_EQ(german, "1234,50");
    EXPECT_EQ(german_point, ",");
    EXPECT_EQ(plain, "1234.50");
    EXPECT_EQ(plain_point, ".");
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(formatted(1234.5), "1234.50");
}

TEST(ThreadLocale, RefusedNamesChangeNothingAndDisablingFollowsTheProcessAgain) {
    if (!threads_have_own_locales()) GTEST_SKIP() << "no per-thread locales in this C run time";
    if (!installed("de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
    std::thread thread([] {
        EXPECT_EQ(qzplat::_configthreadlocale(0), qzplat::disable_per_thread_locale);
        EXPECT_EQ(qzplat::_configthreadlocale(7), -1);
        ASSERT_EQ(qzplat::_configthreadlocale(qzplat::enable_per_thread_locale),
                  qzplat::disable_per_thread_locale);
        EXPECT_EQ(qzplat::_configthreadlocale(qzplat::enable_per_thread_locale),
                  qzplat::enable_per_thread_locale);
        ASSERT_NE(qzplat::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        EXPECT_EQ(qzplat::setlocale(LC_ALL, "xx_YY"), nullptr);
        EXPECT_EQ(qzplat::setlocale(LC_NUMERIC, "xx_YY"), nullptr);
        EXPECT_STREQ(qzplat::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
        EXPECT_EQ(formatted(0.5), "0,50");

        EXPECT_EQ(qzplat::_configthreadlocale(qzplat::disable_per_thread_locale),
                  qzplat::enable_per_thread_locale);
        EXPECT_EQ(formatted(0.5), "0.50");
        EXPECT_STREQ(qzplat::setlocale(LC_NUMERIC, nullptr), "C");
        // A thread that follows the process's locale changes it for all.
        EXPECT_STREQ(qzplat::setlocale(LC_NUMERIC, "de_DE.UTF-8"), "de_DE.UTF-8");
    });
    thread.join();
    EXPECT_EQ(formatted(0.5), "0,50");
    ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
}

// A server's requests each set locales and give them back: nothing may be
// left behind (glibc's newlocale() of "C" for every category, given a base,
// hands back its own object and leaks the base).
#if defined(__GLIBC__)
TEST(ThreadLocale, LocalesSetAgainAndAgainKeepTheHeapFlat) {
    if (!threads_have_own_locales()) GTEST_SKIP() << "no per-thread locales in this C run time";
    // Locales no other test sets for the process (glibc keeps those).
    const char* names[] = {"it_IT.UTF-8", "es_ES.UTF-8", "C", "nl_NL.UTF-8", "en_US.UTF-8"};
    for (const char* name : names) {
        const locale_t probe = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
        if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << "no " << name << " locale";
        freelocale(probe);
    }
    auto requests = [&](int count) {
        for (int i = 0; i < count; ++i) {
            qzplat::_configthreadlocale(qzplat::enable_per_thread_locale);
            ASSERT_NE(qzplat::setlocale(LC_ALL, names[i % 5]), nullptr);
            ASSERT_NE(qzplat::setlocale(LC_NUMERIC, names[(i + 1) % 5]), nullptr);
            qzplat::_configthreadlocale(qzplat::disable_per_thread_locale);
        }
    };
    requests(30);
    const size_t before = mallinfo2().uordblks;
    requests(2000);
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 4096) << "heap grew by " << after - before << " bytes";
    qzplat::release_kept_locales();
}
#endif

}  // namespace
