// The file-handle calls a catalog reader uses, with the same tables against
// the POSIX stand-in here and the real calls in the Windows build. Rows on
// FIFOs, devices and permissions exist only off Windows.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "scratch_folder.h"
#include "win32_layer.h"

namespace {

using qzplat::file_handle;
using qzplat::file_information;

// Checks opening, typing, reading, seeking and identifying files through handles, with success and
// failure told apart by the return value and the last error. Tests lay out real files first, then
// open them and run rows of cases or compare two snapshots of file information. Helpers join the
// 32-bit halves of sizes and times and reduce the information to an identity, so that results can
// be compared after the handles are closed. Handles keep a file position between calls, so the
// rows that seek and read depend on their order.
constexpr uint32_t share_all =
    qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete;

// Failure comes back as invalid_file_handle(), not null, with the reason in the last error. A
// handle that opens belongs to the caller, who closes it.
file_handle open_for_reading(const wstring16& path) {
    return qzplat::CreateFileW(path.c_str(), qzplat::generic_read, share_all, nullptr,
                               qzplat::open_existing, qzplat::attribute_normal, nullptr);
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
uint64_t size_of(const file_information& info) {
    return (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// One number instead of two halves lets a test subtract times; the low half alone wraps about
// every seven minutes.
uint64_t write_time_of(const file_information& info) {
    return (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
           info.ftLastWriteTime.dwLowDateTime;
}

// Volume serial and file index: what names a file whatever path opened it.
struct identity {
    // All three fields must agree: an index names a file only within its volume, so equal indexes
    // on two volumes are two files.
    uint32_t volume;
    uint32_t index_high;
    uint32_t index_low;
    // Only equality is defined, so a test for different files is written EXPECT_FALSE(a == b).
    bool operator==(const identity& o) const {
        return volume == o.volume && index_high == o.index_high && index_low == o.index_low;
    }
};

// The information of the file at `path`, read through a handle.
file_information information(const wstring16& path) {
    // Zeroed, so a failed open returns defined values instead of leftovers.
    file_information info{};
    file_handle h = open_for_reading(path);
    EXPECT_NE(h, qzplat::invalid_file_handle()) << to_utf8(path.c_str());
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
    // above and the early return is written out. The test goes on with zeros but is already marked
    // as failed.
    if (h == qzplat::invalid_file_handle()) return info;
    EXPECT_NE(qzplat::GetFileInformationByHandle(h, &info), 0);
    // Closed before returning: the result is a snapshot, and later changes to the file do not show
    // in it.
    EXPECT_NE(qzplat::CloseHandle(h), 0);
    return info;
}

identity identity_of(const file_information& info) {
    return identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

using FileHandles = ScratchFolder;

// Runs one open per row. A refused row is judged by its last error, an opened one by type,
// attributes and link count.
TEST_F(FileHandles, OpensWhatCanBeReadAndRefusesTheRest) {
    write_file("file.txt", "twelve bytes");
    std::filesystem::create_directory(native("folder"));
    write_file("folder\\inner.txt", "");
#ifndef _WIN32
    // Mode 0600 gives the owner both rights, so the FIFO row tests the kind of file and not its
    // permissions.
    ASSERT_EQ(mkfifo(native("fifo").c_str(), 0600), 0);
    write_file("locked.txt", "secret");
    // Rights are taken away only after the content is written; the other way round the write
    // itself could fail.
    std::filesystem::permissions(native("locked.txt"), std::filesystem::perms::none);
    // Permissions do not stop the superuser.
    const bool rights_apply = geteuid() != 0;
#endif

    struct open_case {
        const char* what;
        wstring16 path;
        uint32_t error;  // error_success: opens
        // Compared only when the row opens, so refused rows leave it 0. The "no rights" row fills
        // it in because it opens for the superuser.
        uint32_t type;
        uint32_t attributes;  // of attribute_directory and attribute_device
    };
    // The error tells which part of the path failed: a missing last name is error_file_not_found,
    // while a missing folder, or a file used as one, is error_path_not_found.
    const open_case cases[] = {
        {"existing file", path("file.txt"), qzplat::error_success, qzplat::file_type_disk, 0},
        {"forward slashes", to_wide(forward_ + "/folder/inner.txt"), qzplat::error_success,
         qzplat::file_type_disk, 0},
        {"missing file", path("missing.txt"), qzplat::error_file_not_found, 0, 0},
        {"missing folder on the way", path("missing\\file.txt"), qzplat::error_path_not_found, 0,
         0},
        {"a file on the way", path("file.txt\\inner.txt"), qzplat::error_path_not_found, 0, 0},
        {"a directory", path("folder"), qzplat::error_access_denied, 0, 0},
        {"a wildcard", path("*.txt"), qzplat::error_invalid_name, 0, 0},
        {"empty path", to_wide(""), qzplat::error_path_not_found, 0, 0},
#ifndef _WIN32
        // Opening a FIFO must not wait for a writer.
        {"a FIFO", path("fifo"), qzplat::error_success, qzplat::file_type_pipe,
         qzplat::attribute_device},
        {"a character device", to_wide("/dev/null"), qzplat::error_success, qzplat::file_type_char,
         qzplat::attribute_device},
        {"no rights", path("locked.txt"),
         rights_apply ? qzplat::error_access_denied : qzplat::error_success, qzplat::file_type_disk,
         0},
#endif
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row left. Two neighbouring rows both expect
        // error_path_not_found, and without this the second could pass on the first one's error.
        qzplat::SetLastError(0);
        file_handle h = open_for_reading(c.path);
        if (c.error != qzplat::error_success) {
            EXPECT_EQ(h, qzplat::invalid_file_handle());
            EXPECT_EQ(qzplat::GetLastError(), c.error);
            // A refused open leaves no handle to query or close.
            continue;
        }
        ASSERT_NE(h, qzplat::invalid_file_handle()) << "last error " << qzplat::GetLastError();
        EXPECT_EQ(qzplat::GetFileType(h), c.type);
        file_information info{};
        ASSERT_NE(qzplat::GetFileInformationByHandle(h, &info), 0);
        // Other attribute bits may differ between systems and files, so only the two that the
        // table states are compared.
        EXPECT_EQ(info.dwFileAttributes & (qzplat::attribute_directory | qzplat::attribute_device),
                  c.attributes);
        // A lower bound, since the exact link count of a device is not the test's to fix.
        EXPECT_GE(info.nNumberOfLinks, 1u);
        EXPECT_NE(qzplat::CloseHandle(h), 0);
    }
}

// Moves one handle through the file row by row, checking after each read the bytes, the count and
// the new position.
TEST_F(FileHandles, ReadsRangesAnywhereInTheFile) {
    std::string content(200000, '\0');
    // 251 is prime, so the pattern takes 251 different values before repeating. A read from a
    // wrong offset therefore shows other bytes unless it is off by a multiple of 251.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
    write_file("data.bin", content);
    const int64_t size = static_cast<int64_t>(content.size());

    file_handle h = open_for_reading(path("data.bin"));
    ASSERT_NE(h, qzplat::invalid_file_handle());
    file_information info{};
    ASSERT_NE(qzplat::GetFileInformationByHandle(h, &info), 0);
    EXPECT_EQ(size_of(info), content.size());

    struct read_case {
        const char* what;
        int64_t distance;
        uint32_t method;
        int64_t position;  // where the move lands
        uint32_t count;
        uint32_t expected;  // bytes read
    };
    // Order matters, as file_current rows start where the last read stopped. The header read ends
    // at 28, so 100 on is 128; that read ends at 1128, and 500 back is 628. Inserting a row before
    // these changes their positions.
    const read_case cases[] = {
        {"the header", 0, qzplat::file_begin, 0, 28, 28},
        {"on from there", 100, qzplat::file_current, 128, 1000, 1000},
        {"back from there", -500, qzplat::file_current, 628, 10, 10},
        {"the whole file at once", 0, qzplat::file_begin, 0, 200000, 200000},
        {"more than is left", -10, qzplat::file_end, size - 10, 100, 10},
        {"at the end", 0, qzplat::file_end, size, 100, 0},
        {"past the end", 5000, qzplat::file_end, size + 5000, 100, 0},
        {"nothing", 64, qzplat::file_begin, 64, 0, 0},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t position = -1;
        ASSERT_NE(qzplat::SetFilePointerEx(h, c.distance, &position, c.method), 0);
        EXPECT_EQ(position, c.position);
        // The extra byte is a guard behind the largest permitted read. It also keeps the buffer
        // non-empty when count is 0, so buffer[got] below is valid.
        std::vector<char> buffer(c.count + 1, '\x55');
        // A value no row expects, so a read that leaves the count untouched is noticed.
        uint32_t got = 12345;
        ASSERT_NE(qzplat::ReadFile(h, buffer.data(), c.count, &got, nullptr), 0);
        ASSERT_EQ(got, c.expected);
        // substr throws when its start lies beyond the string. Position 205000 is cut to 200000,
        // the size, which yields the empty string that a read past the end should match.
        EXPECT_EQ(std::string(buffer.data(), got),
                  content.substr(static_cast<size_t>(std::min(position, size)), got));
        EXPECT_EQ(buffer[got], '\x55') << "nothing written past what was read";
        int64_t after = -1;
        ASSERT_NE(qzplat::SetFilePointerEx(h, 0, &after, qzplat::file_current), 0);
        // The position moves by the bytes read, not by those asked for: 100 asked at 199990 leaves
        // it at 200000, and an empty read past the end leaves it at 205000.
        EXPECT_EQ(after, position + got);
    }

    // Before the start: refused, and the position stays.
    ASSERT_NE(qzplat::SetFilePointerEx(h, 300, nullptr, qzplat::file_begin), 0);
    EXPECT_EQ(qzplat::SetFilePointerEx(h, -1, nullptr, qzplat::file_begin), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_negative_seek);
    // From 300, going back 301 would land on -1, so the limit is checked on the resulting position
    // and not on the sign of the distance.
    EXPECT_EQ(qzplat::SetFilePointerEx(h, -301, nullptr, qzplat::file_current), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_negative_seek);
    int64_t position = -1;
    ASSERT_NE(qzplat::SetFilePointerEx(h, 0, &position, qzplat::file_current), 0);
    // A move of zero from file_current only reports the position; 300 shows that neither refused
    // move took effect.
    EXPECT_EQ(position, 300);
    EXPECT_NE(qzplat::CloseHandle(h), 0);
}

// Compares identities across a hard link, a copy and a symbolic link. Links are made before the
// first query, so the original already counts two names.
TEST_F(FileHandles, IdentityFollowsTheFileNotThePath) {
    write_file("original.txt", "the same bytes");
    write_file("copy.txt", "the same bytes");
    std::filesystem::create_hard_link(native("original.txt"), native("hard link.txt"));
    std::error_code no_symlink;
    std::filesystem::create_symlink(native("original.txt"), native("symlink.txt"), no_symlink);

    const file_information original = information(path("original.txt"));
    EXPECT_EQ(original.nNumberOfLinks, 2u);
    const file_information hard_link = information(path("hard link.txt"));
    EXPECT_EQ(identity_of(hard_link), identity_of(original));
    EXPECT_EQ(hard_link.nNumberOfLinks, 2u);
    // Equal bytes do not make the same file: the copy has an index of its own.
    EXPECT_FALSE(identity_of(information(path("copy.txt"))) == identity_of(original));
    // Windows lets only some accounts make symbolic links.
    if (!no_symlink) {
        // The open has no flag for the link itself, so it is followed and the target's information
        // comes back.
        EXPECT_EQ(identity_of(information(path("symlink.txt"))), identity_of(original));
    } else {
        // The failure arrives in an error code instead of an exception, so the rest of the test
        // still counts.
        std::cout << "symbolic link row left out: " << no_symlink.message() << "\n";
    }
#ifndef _WIN32
    // Off Windows a failed link is an error, so the row cannot drop out unnoticed there.
    EXPECT_FALSE(no_symlink) << no_symlink.message();
#endif
}

// Takes one snapshot before a rewrite and one after it, then checks size, time and identity, and
// ends with a replacement by rename.
TEST_F(FileHandles, SizeAndWriteTimeFollowARewrite) {
    write_file("catalog.mo", "first version");
    // An hour back, so that the rewrite shows whatever the clock's grain.
    const auto written = std::filesystem::last_write_time(native("catalog.mo"));
    std::filesystem::last_write_time(native("catalog.mo"), written - std::chrono::hours(1));
    const file_information before = information(path("catalog.mo"));
    EXPECT_EQ(size_of(before), 13u);

    // The write time counts 100 ns from 1601, the status seconds from 1970.
    qzplat::file_status status{};
    ASSERT_EQ(qzplat::_wstat64i32(path("catalog.mo").c_str(), &status), 0);
    constexpr uint64_t ticks_per_second = 10000000;
    constexpr uint64_t seconds_1601_to_1970 = 11644473600;
    // Division drops the part below a second, as the status holds whole seconds. For example,
    // 116444736000000000 ticks give 11644473600 seconds, and taking off the offset leaves 0, the
    // start of 1970.
    EXPECT_EQ(write_time_of(before) / ticks_per_second - seconds_1601_to_1970,
              static_cast<uint64_t>(status.mtime));

    const std::string second = "the second, longer version";
    write_file("catalog.mo", second);
    const file_information after = information(path("catalog.mo"));
    EXPECT_EQ(size_of(after), second.size());
    // Unsigned, so a time that ran backwards wraps to a huge number and fails the upper bound.
    const uint64_t later = write_time_of(after) - write_time_of(before);
    // The expected gap is 3600 seconds plus the time the test took: ten seconds of slack below for
    // coarse clocks, a hundred above for slow runs.
    EXPECT_GE(later, 3590 * ticks_per_second);
    EXPECT_LE(later, 3700 * ticks_per_second);
    EXPECT_EQ(identity_of(after), identity_of(before)) << "rewritten in place: the same file";

    // Replaced by another file under the same name: another identity.
    write_file("new.mo", "the replacement");
    // Both files exist until the rename, so the new one cannot have been given the old one's
    // index.
    std::filesystem::rename(native("new.mo"), native("catalog.mo"));
    EXPECT_FALSE(identity_of(information(path("catalog.mo"))) == identity_of(before));
}

#ifndef _WIN32
// Checks that unsupported open requests fail outright instead of being treated as a plain open,
// then what a closed handle does.
TEST_F(FileHandles, TheStandInRefusesRequestsItDoesNotMirror) {
    write_file("file.txt", "x");
    const wstring16 file = path("file.txt");
    struct request {
        const char* what;
        uint32_t access;
        uint32_t share;
        uint32_t disposition;
        uint32_t flags;
    };
    // Each row departs in one field from a request that opens, so the refusal can only come from
    // that field. Write access is refused here for lacking read access; the two together are used
    // for opening elsewhere in these tests.
    const request refused[] = {
        {"write access alone", qzplat::generic_write, share_all, qzplat::open_existing,
         qzplat::attribute_normal},
        {"exclusive", qzplat::generic_read, 0, qzplat::open_existing, qzplat::attribute_normal},
        {"create always", qzplat::generic_read, share_all, 2, qzplat::attribute_normal},
        {"truncate existing", qzplat::generic_read, share_all, 5, qzplat::attribute_normal},
        {"delete on close", qzplat::generic_read, share_all, qzplat::open_existing, 0x04000000u},
    };
    for (const request& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(qzplat::CreateFileW(file.c_str(), r.access, r.share, nullptr, r.disposition,
                                      r.flags, nullptr),
                  qzplat::invalid_file_handle());
        EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_parameter);
    }
    file_handle h = qzplat::CreateFileW(file.c_str(), qzplat::generic_read, share_all, nullptr,
                                        qzplat::open_existing, 0, nullptr);
    ASSERT_NE(h, qzplat::invalid_file_handle()) << "no attributes reads as normal";
    // Mapping calls use null for failure, so a good file handle must not be null either.
    EXPECT_NE(h, nullptr);
    EXPECT_NE(qzplat::CloseHandle(h), 0);

    // A closed handle is an invalid one.
    EXPECT_EQ(qzplat::GetFileType(h), qzplat::file_type_unknown);
    // The old handle value is used on purpose. Nothing may be opened between the close and these
    // calls, or the value could be handed out again and name a live file.
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_handle);
    char byte;
    uint32_t got = 7;
    EXPECT_EQ(qzplat::ReadFile(h, &byte, 1, &got, nullptr), 0);
    // The count is set to 0 even when the read fails, so a caller that looks only at the count
    // sees no data.
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_handle);
    EXPECT_EQ(qzplat::CloseHandle(h), 0);
    EXPECT_EQ(qzplat::CloseHandle(qzplat::invalid_file_handle()), 0);
}

// The read succeeds with a count of 0, just as at the end of a disk file, so a reader needs no
// special case for it.
TEST_F(FileHandles, AFifoWithNothingWrittenReadsAsNoData) {
    ASSERT_EQ(mkfifo(native("fifo").c_str(), 0600), 0);
    file_handle h = open_for_reading(path("fifo"));
    ASSERT_NE(h, qzplat::invalid_file_handle());
    char buffer[16];
    uint32_t got = 7;
    // No writer has ever opened it: the end at once, without waiting.
    EXPECT_NE(qzplat::ReadFile(h, buffer, sizeof buffer, &got, nullptr), 0);
    EXPECT_EQ(got, 0u);
    // A pipe has no position, so even a move to the start is refused, with an error that differs
    // from error_negative_seek.
    EXPECT_EQ(qzplat::SetFilePointerEx(h, 0, nullptr, qzplat::file_begin), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_seek_on_device);
    EXPECT_NE(qzplat::CloseHandle(h), 0);
}
#endif

}  // namespace
