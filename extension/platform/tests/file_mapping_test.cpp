// Files opened for writing and made, and file mappings: the same tables
// against the POSIX stand-in here and the real calls in the Windows build.
// Rows on symbolic links exist only off Windows, where the test can make
// them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "owner_access.h"
#include "scratch_folder.h"
#include "win32_layer.h"

namespace {

using qzplat::file_handle;

// Checks how files are made or opened for writing, how mappings and their views behave, and that a
// private folder and its files belong to the caller alone. A mapping test goes from file handle to
// mapping to view, and each of the three is released by itself. Failure is invalid_file_handle()
// for an open but null for a mapping or view, with the reason in the last error. Tables hold the
// cases that differ only in their arguments, and the tests around them check what is left in the
// file.
constexpr uint32_t share_all =
    qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete;
// A page_readwrite mapping needs a handle with both rights, so the tests that map for writing open
// with this.
constexpr uint32_t read_write = qzplat::generic_read | qzplat::generic_write;

// Folders need file_flag_backup_semantics in place of the default flags. The caller closes the
// handle, and must compare it with invalid_file_handle(), not null.
file_handle open_file(const wstring16& path, uint32_t access, uint32_t disposition,
                      uint32_t flags = qzplat::attribute_normal) {
    return qzplat::CreateFileW(path.c_str(), access, share_all, nullptr, disposition, flags,
                               nullptr);
}

// Queries a handle the caller already holds and leaves it open. On failure the test is marked and
// zeros come back, so a check for a set attribute bit fails too.
qzplat::file_information information(file_handle handle) {
    qzplat::file_information info{};
    EXPECT_NE(qzplat::GetFileInformationByHandle(handle, &info), 0);
    return info;
}

using FileMaking = ScratchFolder;
using FileMapping = ScratchFolder;

// Runs the dispositions against names that exist and names that do not, then looks at the folder
// to see what was really made or left alone.
TEST_F(FileMaking, MakesOpensOrRefusesAsTheDispositionSays) {
    write_file("there.txt", "there");
    std::filesystem::create_directory(native("folder"));
    struct make_case {
        const char* what;
        const char* name;
        uint32_t access;
        uint32_t disposition;
        uint32_t flags;
        uint32_t error;  // the last error afterwards; opened unless it is a failure's
        // Kept apart from the error because an error code does not always mean failure:
        // open_always on an existing file opens it and still reports error_already_exists.
        bool opened;
    };
    // An existing file gives error_already_exists under open_always but error_file_exists under
    // create_new, so the two codes cannot be swapped. Several rows share there.txt, which works
    // because each handle is closed before the next row.
    const make_case cases[] = {
        {"open_always, missing: made", "made.txt", read_write, qzplat::open_always,
         qzplat::attribute_normal, qzplat::error_success, true},
        {"open_always, there: opened", "there.txt", read_write, qzplat::open_always,
         qzplat::attribute_normal, qzplat::error_already_exists, true},
        {"create_new, missing: made", "new.txt", read_write, qzplat::create_new,
         qzplat::attribute_normal, qzplat::error_success, true},
        {"create_new, there", "there.txt", read_write, qzplat::create_new, qzplat::attribute_normal,
         qzplat::error_file_exists, false},
        {"open_existing for writing, missing", "absent.txt", read_write, qzplat::open_existing,
         qzplat::attribute_normal, qzplat::error_file_not_found, false},
        {"open_always in a missing folder", "missing\\made.txt", read_write, qzplat::open_always,
         qzplat::attribute_normal, qzplat::error_path_not_found, false},
        {"a folder for writing", "folder", read_write, qzplat::open_always,
         qzplat::attribute_normal, qzplat::error_access_denied, false},
        {"a folder with backup semantics", "folder", qzplat::generic_read, qzplat::open_existing,
         qzplat::file_flag_backup_semantics, qzplat::error_success, true},
    };
    for (const make_case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects this value, so a successful open must itself set error_success; leaving
        // the last error untouched would fail.
        qzplat::SetLastError(12345);
        file_handle h = open_file(path(c.name), c.access, c.disposition, c.flags);
        // Read straight after the open, before another call can change it.
        EXPECT_EQ(qzplat::GetLastError(), c.error);
        EXPECT_EQ(h != qzplat::invalid_file_handle(), c.opened);
        if (h != qzplat::invalid_file_handle()) {
            EXPECT_NE(qzplat::CloseHandle(h), 0);
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(native("made.txt")));
    // Still the five bytes of "there": neither open_always nor the refused create_new emptied the
    // file.
    EXPECT_EQ(std::filesystem::file_size(native("there.txt")), 5u);

    file_handle folder = open_file(path("folder"), qzplat::generic_read, qzplat::open_existing,
                                   qzplat::file_flag_backup_semantics);
    ASSERT_NE(folder, qzplat::invalid_file_handle());
    // The table shows only that the folder opens; this shows that the handle really is a folder's.
    EXPECT_NE(information(folder).dwFileAttributes & qzplat::attribute_directory, 0u);
    qzplat::CloseHandle(folder);
}

#ifndef _WIN32
// Opens links to a file and to a folder with and without the flag, and tells link from target by
// the reparse point attribute.
TEST_F(FileMaking, OpensALinkItselfWhenAskedTo) {
    write_file("target.txt", "target");
    std::filesystem::create_symlink(native("target.txt"), native("link.txt"));
    std::filesystem::create_directory(native("folder"));
    std::filesystem::create_directory_symlink(native("folder"), native("folder-link"));
    const uint32_t itself = qzplat::attribute_normal | qzplat::file_flag_open_reparse_point;

    // The same flags serve both names: backup semantics is there for the folder link and does not
    // get in the way of the file link.
    for (const char* name : {"link.txt", "folder-link"}) {
        SCOPED_TRACE(name);
        file_handle link = open_file(path(name), read_write, qzplat::open_always,
                                     itself | qzplat::file_flag_backup_semantics);
        ASSERT_NE(link, qzplat::invalid_file_handle());
        // The target has no such attribute, so the bit proves that the link was not followed,
        // although open_always may make files.
        EXPECT_NE(information(link).dwFileAttributes & qzplat::attribute_reparse_point, 0u);
        char byte = 0;
        uint32_t got = 0;
        // A handle to the link itself gives no way to the target's bytes, neither by reading nor,
        // below, by mapping.
        EXPECT_EQ(qzplat::ReadFile(link, &byte, 1, &got, nullptr), 0);
        EXPECT_EQ(qzplat::CreateFileMappingW(link, nullptr, qzplat::page_readonly, 0, 0, nullptr),
                  nullptr);
        qzplat::CloseHandle(link);
    }
    // create_new does not make a file through a link either.
    EXPECT_EQ(open_file(path("link.txt"), read_write, qzplat::create_new, itself),
              qzplat::invalid_file_handle());
    // The name is taken by the link, whatever it points to, so create_new finds it occupied.
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_file_exists);
    // Without the flag the link is followed, as before.
    file_handle followed = open_file(path("link.txt"), qzplat::generic_read, qzplat::open_existing);
    ASSERT_NE(followed, qzplat::invalid_file_handle());
    EXPECT_EQ(information(followed).dwFileAttributes & qzplat::attribute_reparse_point, 0u);
    qzplat::CloseHandle(followed);
}
#endif

// Writes through one view and reads through another that has its own file handle and its own
// mapping, so the file is all they share.
TEST_F(FileMapping, ViewsShareTheFileWithEveryOtherView) {
    write_file("data.bin", std::string(100, 'a'));
    file_handle writer = open_file(path("data.bin"), read_write, qzplat::open_existing);
    file_handle reader = open_file(path("data.bin"), qzplat::generic_read, qzplat::open_existing);
    ASSERT_NE(writer, qzplat::invalid_file_handle());
    ASSERT_NE(reader, qzplat::invalid_file_handle());
    // Size 0, 0 takes the file's present size, 100 bytes here.
    file_handle writable =
        qzplat::CreateFileMappingW(writer, nullptr, qzplat::page_readwrite, 0, 0, nullptr);
    file_handle readable =
        qzplat::CreateFileMappingW(reader, nullptr, qzplat::page_readonly, 0, 0, nullptr);
    ASSERT_NE(writable, nullptr) << qzplat::GetLastError();
    ASSERT_NE(readable, nullptr) << qzplat::GetLastError();
    // The handles may go: the mappings and views stay.
    qzplat::CloseHandle(writer);
    qzplat::CloseHandle(reader);
    // A length of 0 maps up to the end of the mapping, so this view and the one with an explicit
    // 100 cover the same bytes.
    auto* out =
        static_cast<char*>(qzplat::MapViewOfFile(writable, qzplat::file_map_write, 0, 0, 0));
    const auto* in =
        static_cast<const char*>(qzplat::MapViewOfFile(readable, qzplat::file_map_read, 0, 0, 100));
    // Each view keeps its mapping alive, so the mapping handles can go before the views are used.
    // Doing it before the assertions also means that a failed view does not leave them open.
    qzplat::CloseHandle(writable);
    qzplat::CloseHandle(readable);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::string(in, 100), std::string(100, 'a'));
    std::memcpy(out + 10, "written", 7);
    // Seen at once, with no flush or unmapping in between: bytes 10 to 16 are the same memory in
    // both views.
    EXPECT_EQ(std::string(in + 10, 7), "written");
    EXPECT_NE(qzplat::UnmapViewOfFile(out), 0);
    EXPECT_NE(qzplat::UnmapViewOfFile(in), 0);
    // Unmapped once is unmapped.
    EXPECT_EQ(qzplat::UnmapViewOfFile(in), 0);
    // Nothing is mapped between the two unmaps; a new view could land on the old address and make
    // the second call succeed.
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_address);

    // With both views gone, an ordinary read must find the same bytes, so the write reached the
    // file and not only the mapped memory.
    file_handle again = open_file(path("data.bin"), qzplat::generic_read, qzplat::open_existing);
    char bytes[7] = {};
    uint32_t got = 0;
    ASSERT_NE(qzplat::SetFilePointerEx(again, 10, nullptr, qzplat::file_begin), 0);
    ASSERT_NE(qzplat::ReadFile(again, bytes, 7, &got, nullptr), 0);
    // Built from the count, so a short read shows as a difference.
    EXPECT_EQ(std::string(bytes, got), "written");
    qzplat::CloseHandle(again);
}

// Asks for 64 bytes over a file of 3 and checks that the file itself grows, not just the view.
TEST_F(FileMapping, GrowsAFileMappedForWritingToTheSizeAsked) {
    write_file("short.bin", "abc");
    file_handle file = open_file(path("short.bin"), read_write, qzplat::open_existing);
    ASSERT_NE(file, qzplat::invalid_file_handle());
    file_handle mapping =
        qzplat::CreateFileMappingW(file, nullptr, qzplat::page_readwrite, 0, 64, nullptr);
    ASSERT_NE(mapping, nullptr) << qzplat::GetLastError();
    // The growth happens when the mapping is made: no view exists yet, and the size already reads
    // 64.
    EXPECT_EQ(information(file).nFileSizeLow, 64u);
    const auto* view =
        static_cast<const char*>(qzplat::MapViewOfFile(mapping, qzplat::file_map_read, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    // The old 3 bytes stay and the 61 new ones read as zero, which makes 64.
    EXPECT_EQ(std::string(view, 64), "abc" + std::string(61, '\0'));
    qzplat::UnmapViewOfFile(view);
    qzplat::CloseHandle(mapping);
    qzplat::CloseHandle(file);
}

// Goes through refused mappings first, then refused views over two good mappings of the same
// 100-byte file.
TEST_F(FileMapping, RefusesWhatWindowsRefuses) {
    write_file("data.bin", std::string(100, 'a'));
    write_file("empty.bin", "");
    file_handle reader = open_file(path("data.bin"), qzplat::generic_read, qzplat::open_existing);
    file_handle writer = open_file(path("data.bin"), read_write, qzplat::open_existing);
    file_handle empty = open_file(path("empty.bin"), read_write, qzplat::open_existing);
    ASSERT_NE(reader, qzplat::invalid_file_handle());
    ASSERT_NE(writer, qzplat::invalid_file_handle());
    ASSERT_NE(empty, qzplat::invalid_file_handle());

    struct mapping_case {
        const char* what;
        // Borrowed from the test, which uses the handles again after the table and closes them at
        // the end.
        file_handle file;
        uint32_t protect;
        uint32_t size;
        uint32_t error;
    };
    // Size 0 means the file's own size, and for an empty file that leaves nothing to map. Asking
    // for 200 of 100 bytes would need the file to grow, which a read-only mapping cannot do.
    const mapping_case mappings[] = {
        {"writable mapping of a file opened for reading", reader, qzplat::page_readwrite, 0,
         qzplat::error_access_denied},
        {"an empty file, its own size", empty, qzplat::page_readwrite, 0,
         qzplat::error_file_invalid},
        {"beyond a file mapped for reading", reader, qzplat::page_readonly, 200,
         qzplat::error_not_enough_memory},
    };
    for (const mapping_case& c : mappings) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qzplat::CreateFileMappingW(c.file, nullptr, c.protect, 0, c.size, nullptr),
                  nullptr);
        EXPECT_EQ(qzplat::GetLastError(), c.error);
    }

    // These two must succeed, so that the refusals below come from the view request and not from a
    // bad mapping.
    file_handle readonly =
        qzplat::CreateFileMappingW(reader, nullptr, qzplat::page_readonly, 0, 0, nullptr);
    file_handle writable =
        qzplat::CreateFileMappingW(writer, nullptr, qzplat::page_readwrite, 0, 0, nullptr);
    ASSERT_NE(readonly, nullptr);
    ASSERT_NE(writable, nullptr);
    struct view_case {
        const char* what;
        file_handle mapping;
        uint32_t access;
        uint32_t offset;
        size_t bytes;
        uint32_t error;
    };
    // 4096 is a whole page but not a multiple of the 64 KB granularity Windows uses, so page
    // alignment is not enough. It also lies past the 100 bytes, yet the alignment error is the one
    // expected. The last row is over by a single byte, 101 of 100.
    const view_case views[] = {
        {"writing through a read-only mapping", readonly, qzplat::file_map_write, 0, 0,
         qzplat::error_access_denied},
        {"an offset off the allocation granularity", writable, qzplat::file_map_read, 4096, 10,
         qzplat::error_mapped_alignment},
        {"more than the mapping holds", writable, qzplat::file_map_read, 0, 101,
         qzplat::error_access_denied},
    };
    for (const view_case& c : views) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qzplat::MapViewOfFile(c.mapping, c.access, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(qzplat::GetLastError(), c.error);
    }
    qzplat::CloseHandle(readonly);
    qzplat::CloseHandle(writable);
    qzplat::CloseHandle(reader);
    qzplat::CloseHandle(writer);
    qzplat::CloseHandle(empty);
}

// Makes a private folder, then asks through open handles who owns the folder and a file made in
// it, and who else may write to them.
TEST_F(FileMaking, AFolderMadePrivateIsTheUsersAloneAndSoAreItsFiles) {
    ASSERT_NE(qzplat::create_private_directory(path("private").c_str()), 0)
        << qzplat::GetLastError();
    // A folder that is already there is refused and not taken over, so success means this call
    // made it.
    EXPECT_EQ(qzplat::create_private_directory(path("private").c_str()), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_already_exists);
    // Only the last name is made; missing parents are an error.
    EXPECT_EQ(qzplat::create_private_directory(path("missing\\private").c_str()), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_path_not_found);

    file_handle folder = open_file(path("private"), qzplat::generic_read, qzplat::open_existing,
                                   qzplat::file_flag_backup_semantics);
    // The open passes no security attributes and so does not ask for privacy itself, yet the file
    // has to pass the same check as the folder.
    file_handle file = open_file(path("private\\file"), read_write, qzplat::create_new);
    ASSERT_NE(folder, qzplat::invalid_file_handle());
    ASSERT_NE(file, qzplat::invalid_file_handle());
    for (file_handle h : {folder, file}) {
        qzplat::owner_access access{};
        // Stops the test on failure, since the fields mean something only after a successful
        // query.
        ASSERT_NE(qzplat::query_owner_access(h, &access), 0) << qzplat::GetLastError();
        EXPECT_TRUE(access.owned_by_caller);
        EXPECT_FALSE(access.writable_by_others);
        qzplat::CloseHandle(h);
    }
    char tag[192];
    EXPECT_GT(qzplat::caller_user_tag(tag, sizeof tag), 0u);
    // One byte cannot hold the tag, and the result is 0 instead of a shortened tag that could be
    // mistaken for a whole one.
    EXPECT_EQ(qzplat::caller_user_tag(tag, 1), 0u);
}

}  // namespace
