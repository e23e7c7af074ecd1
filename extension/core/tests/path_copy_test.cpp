/*
 * Checks two helpers for path arguments given as bytes and a length, which may hold NULs. One
 * copies a path with backslashes for slashes and appends a suffix, the other decides whether an
 * argument can serve as a path and how long that path is. Both tests run tables of cases and
 * preset the output, so a result that was never written shows up.
 */
#include "path_copy.h"

#include <gtest/gtest.h>

#include <string>

using namespace qz;

namespace {

struct copy_case {
    std::string argument;
    std::string suffix;
    std::string expected;  // all length + suffix + 1 bytes
};

TEST(CopyBackslashPath, ReplacesSlashesStopsAtNulAndAppendsSuffix) {
    // The suffix lands at the argument's full length, not at its first NUL: "ab\0/d" with "\*"
    // gives ab, three NULs, then the suffix at offset 5 and a closing NUL.
    const copy_case cases[] = {
        {"a/b/c.txt", "", std::string("a\\b\\c.txt\0", 10)},
        {"a\\b/c", "", std::string("a\\b\\c\0", 6)},
        {"", "", std::string("\0", 1)},
        {"", "\\*", std::string("\\*\0", 3)},
        {"dir/", "\\*", std::string("dir\\\\*\0", 7)},
        {std::string("ab\0/d", 5), "", std::string("ab\0\0\0\0", 6)},
        {std::string("ab\0/d", 5), "\\*", std::string("ab\0\0\0\\*\0", 8)},
        {"caf\xc3\xa9/\xe4\xb8\xad", "", "caf\xc3\xa9\\\xe4\xb8\xad" + std::string(1, '\0')},
    };
    for (const copy_case& c : cases) {
        // The filler byte occurs in no expected result, so a byte the copy leaves unwritten fails
        // the comparison.
        std::string out(c.argument.size() + c.suffix.size() + 1, '\x7f');
        copy_backslash_path(out.data(), c.argument.data(), c.argument.size(), c.suffix.data(),
                            c.suffix.size());
        EXPECT_EQ(out, c.expected) << "argument " << c.argument;
    }
}

struct length_case {
    std::string argument;
    bool usable;
    size_t path_length;
};

TEST(UsablePathLength, AllowsOnlyATerminatingNul) {
    const length_case cases[] = {
        {"", true, 0},
        {"a/b", true, 3},
        {std::string("a/b\0", 4), true, 3},
        {std::string("\0", 1), true, 0},
        {std::string("a/b\0c", 5), false, 3},
        {std::string("a/b\0\0", 5), false, 3},
        {std::string("\0/etc", 5), false, 0},
    };
    for (const length_case& c : cases) {
        // No case expects 99, so this also proves that the length is set for refused arguments,
        // where it counts the bytes before the first NUL.
        size_t path_length = 99;
        EXPECT_EQ(usable_path_length(c.argument.data(), c.argument.size(), path_length), c.usable)
            << "argument of " << c.argument.size() << " bytes";
        EXPECT_EQ(path_length, c.path_length);
    }
}

}  // namespace
