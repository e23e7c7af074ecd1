// One table of cases for the Windows calls: it runs against the POSIX
// stand-in here and against the real calls in the Windows build, so the two
// must agree.

#include "win32_layer.h"

#include <gtest/gtest.h>

#include "scratch_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using qzplat::code_page_utf8;

// Runs tables of cases through the layer's text conversion, file opening, status, folder creation
// and search calls, and checks both the results and the error each failure leaves in errno or
// GetLastError. Names are written as UTF-8 literals, widened on the way in and turned back to
// UTF-8 on the way out, so comparisons are made on UTF-8 bytes. One conversion table serves both
// directions, and most search tests go through list(), which drives a whole search. Errors are
// read straight after the call that failed, before another call can replace them.
wstring16 wide(const std::u16string& s) { return wstring16(s.begin(), s.end()); }

// `utf16` is what the lenient conversion must give, with U+FFFD where input was ill-formed.
// `well_formed` decides whether the strict conversion must accept the bytes and whether the case
// takes part in the round trip.
struct conversion_case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
    bool well_formed;
};

// Some literals are split because a hex escape swallows every hex digit after it: "\xffb" would be
// one escape, not a byte and a letter. The count of U+FFFD matters as much as their presence. F0
// 8F BF BF gives three: 8F cannot follow F0 and goes with it, then each BF stands alone. A
// sequence cut short but valid so far, such as F0 9F 98, gives just one.
const conversion_case conversions[] = {
    {"ascii", "hello.txt", u"hello.txt", true},
    {"accented", "caf\xc3\xa9 \xc3\xbc", u"caf\u00e9 \u00fc", true},
    {"cjk", "\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587", true},
    {"surrogate pair", "a\xf0\x9f\x98\x80z", u"a\xd83d\xde00z", true},
    {"lone high byte",
     "a\xff"
     "b",
     u"a\xfffd"
     u"b",
     false},
    {"truncated two-byte", "a\xc3", u"a\xfffd", false},
    {"truncated three-byte", "\xe4\xb8x", u"\xfffdx", false},
    {"cut four-byte", "\xf0\x9f\x98", u"\xfffd", false},
    // A continuation byte that makes the sequence invalid goes with the lead.
    {"encoded surrogate", "\xed\xa0\x80", u"\xfffd\xfffd", false},
    {"overlong three-byte", "\xe0\x80\x80", u"\xfffd\xfffd", false},
    {"overlong four-byte", "\xf0\x8f\xbf\xbf", u"\xfffd\xfffd\xfffd", false},
    {"above U+10FFFF", "\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd", false},
    {"overlong two-byte", "\xc0\xaf", u"\xfffd\xfffd", false},
    {"never a lead", "\xf5\x80", u"\xfffd\xfffd", false},
    {"highest code points", "\xef\xbf\xbf\xf4\x8f\xbf\xbf", u"\xffff\xdbff\xdfff", true},
    {"stray continuation", "\x80z", u"\xfffdz", false},
};

TEST(MultiByteToWideChar, ConvertsUtf8WithoutRefusingIllFormedInput) {
    for (const conversion_case& c : conversions) {
        SCOPED_TRACE(c.what);
        const wstring16 expected = wide(c.utf16);
        // A length of -1 means the source ends at its NUL, and a capacity of 0 asks for the size
        // without writing. The count includes the NUL: "a", the surrogate pair and "z" make four
        // units, so the answer is 5.
        const int needed =
            qzplat::MultiByteToWideChar(code_page_utf8, 0, c.utf8.c_str(), -1, nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(expected.size() + 1));

        // The capacity the extension gives, one unit per byte plus the NUL, always suffices.
        std::vector<qzplat::wide_char> buffer(c.utf8.size() + 1, 0x7777);
        const int written = qzplat::MultiByteToWideChar(
            code_page_utf8, 0, c.utf8.c_str(), -1, buffer.data(), static_cast<int>(buffer.size()));
        // Must stop the test on a mismatch, since a result of 0 would make `written - 1` a huge
        // length below.
        ASSERT_EQ(written, needed);
        EXPECT_EQ(wstring16(buffer.data(), static_cast<size_t>(written - 1)), expected);
        // The buffer was filled with 0x7777, so a zero here can only have been written by the
        // call.
        EXPECT_EQ(buffer[static_cast<size_t>(written - 1)], 0);

        // Every case holds at least one unit before the NUL, so `needed - 1` is at least 1. A
        // capacity of 0 would turn the call into a size query and it would succeed.
        EXPECT_EQ(qzplat::MultiByteToWideChar(code_page_utf8, 0, c.utf8.c_str(), -1, buffer.data(),
                                              needed - 1),
                  0)
            << "a buffer one unit short is refused";
        EXPECT_EQ(qzplat::GetLastError(), qzplat::error_insufficient_buffer);
        const int strict = qzplat::MultiByteToWideChar(
            code_page_utf8, 0x8 /* MB_ERR_INVALID_CHARS */, c.utf8.c_str(), -1, nullptr, 0);
        EXPECT_EQ(strict != 0, c.well_formed);
        // The last error means something only after a failure; a successful call need not reset
        // it.
        if (!c.well_formed) {
            EXPECT_EQ(qzplat::GetLastError(), qzplat::error_no_unicode_translation);
        }
    }
}

TEST(WideCharToMultiByte, RoundTripsWellFormedText) {
    for (const conversion_case& c : conversions) {
        // Ill-formed input cannot come back: its U+FFFD would encode as EF BF BD, not as the
        // original bytes.
        if (!c.well_formed) continue;
        SCOPED_TRACE(c.what);
        const wstring16 source = wide(c.utf16);
        const int needed = qzplat::WideCharToMultiByte(code_page_utf8, 0, source.c_str(), -1,
                                                       nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(needed, static_cast<int>(c.utf8.size() + 1));
        std::string out(static_cast<size_t>(needed), '\x7f');
        ASSERT_EQ(qzplat::WideCharToMultiByte(code_page_utf8, 0, source.c_str(), -1, out.data(),
                                              needed, nullptr, nullptr),
                  needed);
        // `needed` counts the NUL, so `out` ends with one and the expected text needs it too.
        // Appending the literal "\0" would add nothing, hence the explicit one-character string.
        EXPECT_EQ(out, c.utf8 + std::string(1, '\0'));
    }
}

// D800 opens a surrogate pair, but "z" cannot complete it. The lone unit becomes EF BF BD, the
// UTF-8 form of U+FFFD, and "z" is kept.
TEST(WideCharToMultiByte, LoneSurrogateBecomesReplacementCharacter) {
    const wstring16 source = wide(u"a\xd800z");
    EXPECT_EQ(to_utf8(source.c_str()), "a\xef\xbf\xbdz");
}

// Between them the names use UTF-8 sequences of one to four bytes; the last needs a surrogate pair
// in UTF-16. The search test picks its single name by index, so keep the order in mind when adding
// one.
const char* const names[] = {
    "plain.txt",
    "caf\xc3\xa9.txt",
    "\xe4\xb8\xad\xe6\x96\x87.txt",
    "smile \xf0\x9f\x98\x80.txt",
};

TEST_F(ScratchFolder, FilesWithUtf8NamesAreCreatedReadAndStatted) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const wstring16 file = path(name);
        FILE* out = qzplat::_wfopen(file.c_str(), to_wide("wb").c_str());
        ASSERT_NE(out, nullptr);
        const std::string content = std::string("content of ") + name;
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), out), content.size());
        // Closing flushes the buffered bytes; the read and the size check below depend on it.
        std::fclose(out);

        FILE* in = qzplat::_wfopen(file.c_str(), to_wide("rb").c_str());
        ASSERT_NE(in, nullptr);
        // The longest content is 25 bytes, so the buffer leaves room for surplus bytes to show up
        // as a mismatch.
        char buffer[128] = {};
        const size_t got = std::fread(buffer, 1, sizeof buffer, in);
        std::fclose(in);
        EXPECT_EQ(std::string(buffer, got), content);

        qzplat::file_status status{};
        ASSERT_EQ(qzplat::_wstat64i32(file.c_str(), &status), 0);
        EXPECT_EQ(status.size, static_cast<int32_t>(content.size()));
        // The mask keeps only the file type bits, so permissions do not affect the comparison.
        EXPECT_EQ(status.mode & 0xF000, 0x8000) << "regular file";
        EXPECT_GE(status.nlink, 1);
        EXPECT_GT(status.mtime, 0);
    }
}

TEST_F(ScratchFolder, OpeningFailsForMissingFilesDirectoriesAndBadModes) {
    const wstring16 file = path("exists.txt");
    // Creates the file that the table's successful cases open; none of them uses a mode that could
    // create it.
    FILE* f = qzplat::_wfopen(file.c_str(), to_wide("w").c_str());
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    struct open_case {
        const char* what;
        wstring16 path;
        const char* mode;
        bool opens;
    };
    // The folder case needs care off Windows, where a plain fopen() with "r" can succeed on a
    // folder.
    const open_case cases[] = {
        {"read existing", file, "r", true},
        {"read+binary", file, "rb+", true},
        {"repeated flags are ignored", file, "r++", true},
        {"missing file", path("missing.txt"), "r", false},
        {"a directory", to_wide(base_), "r", false},
        {"empty mode", file, "", false},
        {"mode not r, w or a", file, "q", false},
        {"forward slashes", to_wide(forward_ + "/exists.txt"), "r", true},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case because successful calls do not reset errno, and a value left
        // by an earlier case would satisfy the check below.
        errno = 0;
        FILE* opened = qzplat::_wfopen(c.path.c_str(), to_wide(c.mode).c_str());
        EXPECT_EQ(opened != nullptr, c.opens);
        if (opened) std::fclose(opened);
        if (!c.opens) {
            EXPECT_NE(errno, 0) << "errno tells why";
        }
    }
    errno = 0;
    EXPECT_EQ(qzplat::_wfopen(path("missing.txt").c_str(), to_wide("r").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    qzplat::file_status status{};
    EXPECT_EQ(qzplat::_wstat64i32(path("missing.txt").c_str(), &status), -1);
    EXPECT_EQ(qzplat::_wstat64i32(to_wide("").c_str(), &status), -1);
}

TEST_F(ScratchFolder, CreateDirectoryMakesOneLevelOnly) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string dir = std::string("dir ") + name;
        EXPECT_NE(qzplat::CreateDirectoryW(path(dir).c_str(), nullptr), 0);
        // Repeats the call on the folder just made, so the failure can only come from its
        // existence.
        EXPECT_EQ(qzplat::CreateDirectoryW(path(dir).c_str(), nullptr), 0) << "exists already";
        EXPECT_EQ(qzplat::GetLastError(), qzplat::error_already_exists);
        qzplat::file_status status{};
        ASSERT_EQ(qzplat::_wstat64i32(path(dir).c_str(), &status), 0);
        EXPECT_EQ(status.mode & 0xF000, 0x4000) << "directory";
    }
    EXPECT_EQ(qzplat::CreateDirectoryW(path("no parent\\child").c_str(), nullptr), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_path_not_found);
    qzplat::file_status status{};
    // The failed call must not have made the missing parent on the way.
    EXPECT_EQ(qzplat::_wstat64i32(path("no parent").c_str(), &status), -1);
}

// Windows refuses wildcards, < > | " and control characters in names, for
// every call alike. Off Windows such names can exist (made by other means
// than the layer), and the layer refuses them all the same.
TEST_F(ScratchFolder, NamesWithCharactersWindowsRefusesAreRefusedByEveryCall) {
    // 0x01 and 0x1F are the two ends of the control range; NUL is left out because it would end
    // the name.
    for (const char c : {'*', '?', '<', '>', '|', '"', '\x01', '\x1f'}) {
        const std::string name = std::string("a") + c + "b";
        // Shown as a number, since control characters would not be readable in a failure message.
        SCOPED_TRACE(static_cast<int>(c));
#ifndef _WIN32
        // With the file and folder really present, a refusal must come from the name itself and
        // not from a missing entry.
        write_file(name, "made by other means");
        std::filesystem::create_directory(native("d" + name));
#endif
        errno = 0;
        EXPECT_EQ(qzplat::_wfopen(path(name).c_str(), to_wide("r").c_str()), nullptr);
        EXPECT_EQ(errno, EINVAL);
        errno = 0;
        // Mode "w" would create the file, so the refusal has to come before anything is made.
        EXPECT_EQ(qzplat::_wfopen(path("new " + name).c_str(), to_wide("w").c_str()), nullptr);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(qzplat::CreateDirectoryW(path("new dir " + name).c_str(), nullptr), 0);
        EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_name);
        // Asked through std::filesystem because the layer would refuse the name whether or not the
        // entry exists.
        EXPECT_FALSE(std::filesystem::exists(native("new " + name)));
        EXPECT_FALSE(std::filesystem::exists(native("new dir " + name)));

        qzplat::file_status status{};
        errno = 0;
        // The status call reports a refused name as ENOENT, unlike _wfopen, which gives EINVAL.
        EXPECT_EQ(qzplat::_wstat64i32(path(name).c_str(), &status), -1);
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(
            qzplat::CreateFileW(
                path(name).c_str(), qzplat::generic_read,
                qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete,
                nullptr, qzplat::open_existing, qzplat::attribute_normal, nullptr),
            qzplat::invalid_file_handle());
        EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_name);

        // A search takes '*' and '?' in its last part only, as its pattern.
        qzplat::find_data data{};
        EXPECT_EQ(qzplat::FindFirstFileW(path("d" + name + "\\*").c_str(), &data),
                  qzplat::invalid_find_handle());
        EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_name);
        // With '*' or '?' the last part is a pattern: "a*b" would match the file of that very name
        // and the search would succeed. The other characters find nothing, and the error is file
        // not found, not invalid name.
        if (c != '*' && c != '?') {
            EXPECT_EQ(qzplat::FindFirstFileW(path(name).c_str(), &data),
                      qzplat::invalid_find_handle());
            EXPECT_EQ(qzplat::GetLastError(), qzplat::error_file_not_found);
        }
    }
}

// Collects the names in the order the search delivers them, with `attributes`, when given, filled
// in step. A search that cannot start gives an empty list and no reason, so tests that check the
// error call FindFirstFileW themselves.
std::vector<std::string> list(const wstring16& pattern,
                              std::vector<uint32_t>* attributes = nullptr) {
    std::vector<std::string> found;
    qzplat::find_data data{};
    qzplat::find_handle h = qzplat::FindFirstFileW(pattern.c_str(), &data);
    if (h == qzplat::invalid_find_handle()) return found;
    // FindFirstFileW has already filled `data` with the first entry, so it is recorded before
    // asking for the next.
    do {
        found.push_back(to_utf8(data.cFileName));
        if (attributes) attributes->push_back(data.dwFileAttributes);
    } while (qzplat::FindNextFileW(h, &data));
    EXPECT_NE(qzplat::FindClose(h), 0);
    return found;
}

TEST_F(ScratchFolder, SearchListsDotEntriesAndEveryName) {
    std::vector<std::string> expected = {".", ".."};
    for (const char* name : names) {
        FILE* f = qzplat::_wfopen(path(name).c_str(), to_wide("w").c_str());
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        expected.emplace_back(name);
    }
    ASSERT_NE(qzplat::CreateDirectoryW(path("sub \xc3\xa9").c_str(), nullptr), 0);
    expected.emplace_back("sub \xc3\xa9");

    std::vector<uint32_t> attributes;
    std::vector<std::string> found = list(path("*"), &attributes);
    // Stops here on a wrong count, because the lines below index into `found`. Two dot entries,
    // four files and one folder make seven.
    ASSERT_EQ(found.size(), expected.size());
    EXPECT_EQ(found[0], ".");
    EXPECT_EQ(found[1], "..");
    // Has to run before the sort, which would break the pairing of `found[i]` with
    // `attributes[i]`.
    for (size_t i = 0; i < found.size(); ++i) {
        const bool is_dir = found[i] == "." || found[i] == ".." || found[i] == "sub \xc3\xa9";
        EXPECT_EQ((attributes[i] & qzplat::attribute_directory) != 0, is_dir) << found[i];
    }
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);

    // A trailing separator before the asterisk still lists the folder.
    EXPECT_EQ(list(to_wide(base_ + "\\\\*")).size(), expected.size());
    // Without a wildcard the search finds the one name itself.
    EXPECT_EQ(list(path(names[2])), std::vector<std::string>{names[2]});
}

TEST_F(ScratchFolder, SearchFailsWhenNothingCanBeListed) {
    FILE* f = qzplat::_wfopen(path("file.txt").c_str(), to_wide("w").c_str());
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct failing_search {
        wstring16 pattern;
        uint32_t error;  // error_success: no particular one
    };
    const failing_search cases[] = {
        {path("missing\\*"), qzplat::error_path_not_found},
        // Wine says error_invalid_name; the stand-in error_path_not_found.
        {path("file.txt\\*"), qzplat::error_success},
        {path("nothing-like-this"), qzplat::error_file_not_found},
        {path("*.none"), qzplat::error_file_not_found},
    };
    for (const failing_search& c : cases) {
        SCOPED_TRACE(to_utf8(c.pattern.c_str()));
        qzplat::find_data data{};
        EXPECT_EQ(qzplat::FindFirstFileW(c.pattern.c_str(), &data), qzplat::invalid_find_handle());
        // The search must fail in every case; only the check of the error is skipped for
        // error_success.
        if (c.error != qzplat::error_success) {
            EXPECT_EQ(qzplat::GetLastError(), c.error);
        }
    }
}

TEST_F(ScratchFolder, SearchMatchesNamesWithoutRegardToCase) {
    // "txt" has no dot and so must not match "*.txt", while "Two.TXT" must, despite its case.
    for (const char* name : {"one.txt", "Two.TXT", "three.md", "txt"}) write_file(name, "");
    std::vector<std::string> found = list(path("*.txt"));
    std::sort(found.begin(), found.end());
    // Sorting goes by byte value, which puts the capital "T" before "o".
    EXPECT_EQ(found, (std::vector<std::string>{"Two.TXT", "one.txt"}));
    EXPECT_EQ(list(path("T?O.txt")), std::vector<std::string>{"Two.TXT"});
}

// The scratch folder is left empty, so the dot entries are the whole listing and the third step
// must report the end. Asking again must fail too, and the handle still has to be closed.
TEST_F(ScratchFolder, SearchEndsAndStaysEnded) {
    qzplat::find_data data{};
    qzplat::find_handle h = qzplat::FindFirstFileW(path("*").c_str(), &data);
    ASSERT_NE(h, qzplat::invalid_find_handle());
    EXPECT_EQ(to_utf8(data.cFileName), ".");
    ASSERT_NE(qzplat::FindNextFileW(h, &data), 0);
    EXPECT_EQ(to_utf8(data.cFileName), "..");
    EXPECT_EQ(qzplat::FindNextFileW(h, &data), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_no_more_files);
    EXPECT_EQ(qzplat::FindNextFileW(h, &data), 0);
    EXPECT_NE(qzplat::FindClose(h), 0);
}

// A folder large enough that the file system keeps its own order of the
// names: "." and ".." come first all the same, then every name once.
TEST_F(ScratchFolder, SearchOfALargeFolderGivesDotsFirstThenEveryNameOnce) {
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        // 7919 shares no factor with 600, so the products modulo 600 run through 0 to 599 once
        // each in scattered order: 0, 119, 238 and so on. The files are thus not created in name
        // order.
        expected.push_back("entry " + std::to_string(i * 7919 % 600) + ".txt");
        write_file(expected.back(), "");
    }
    std::vector<std::string> found = list(path("*"));
    // Guards the two index reads and `begin() + 2` below.
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(found[0], ".");
    EXPECT_EQ(found[1], "..");
    std::vector<std::string> rest(found.begin() + 2, found.end());
#ifndef _WIN32
    // The stand-in delivers the names in the order the system reads them.
    std::vector<std::string> system_order;
    // directory_iterator leaves out the dot entries, so it is compared with `rest`, and before the
    // sort below destroys the delivered order.
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        const auto u8 = entry.path().filename().u8string();
        system_order.emplace_back(u8.begin(), u8.end());
    }
    EXPECT_EQ(rest, system_order);
#endif
    std::sort(rest.begin(), rest.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rest, expected);
}

TEST(FindFirstFileW, ARootHasNoDotEntries) {
    const std::vector<std::string> found = list(to_wide("\\*"));
    // list() returns nothing when a search fails, and the two counts of zero would then pass
    // without proving anything.
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(std::count(found.begin(), found.end(), "."), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), ".."), 0);
}

// Two threads set their last errors in turns and each reads back its own.
// They hand over by spinning on an atomic: waiting through the system would
// itself change the last error.
TEST(GetLastError, IsKeptPerThread) {
    // Counts the turns: 1 once the other thread has set its error, 2 once this one has set a
    // different one, 3 once the other has read its own back.
    std::atomic<int> step{0};
    auto wait_for = [&step](int value) {
        while (step.load() != value) {
        }
    };
    uint32_t seen_by_other = 0;
    std::thread other([&] {
        qzplat::SetLastError(qzplat::error_not_enough_memory);
        step = 1;
        wait_for(2);
        // Read after this test's main thread has set error_access_denied; a value shared between
        // threads would show up here.
        seen_by_other = qzplat::GetLastError();
        step = 3;
    });
    wait_for(1);
    qzplat::SetLastError(qzplat::error_access_denied);
    step = 2;
    wait_for(3);
    // Read before join() and the checks, which may call the system and change this thread's last
    // error.
    const uint32_t seen_here = qzplat::GetLastError();
    other.join();
    EXPECT_EQ(seen_by_other, qzplat::error_not_enough_memory);
    EXPECT_EQ(seen_here, qzplat::error_access_denied);
}

}  // namespace
