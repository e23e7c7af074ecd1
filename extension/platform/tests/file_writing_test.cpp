// The calls that write a file and put it in place, with the same tables
// against the POSIX stand-in here and the real calls in the Windows build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_folder.h"
#include "win32_layer.h"

namespace {

using qzplat::file_handle;

constexpr uint32_t share_all =
    qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete;

file_handle create_new(const wstring16& path) {
    return qzplat::CreateFileW(path.c_str(), qzplat::generic_read | qzplat::generic_write,
                               share_all, nullptr, qzplat::create_new, qzplat::attribute_normal,
                               nullptr);
}

uint64_t write_time_of(file_handle handle) {
    qzplat::file_information info{};
    EXPECT_NE(qzplat::GetFileInformationByHandle(handle, &info), 0);
    return (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
           info.ftLastWriteTime.dwLowDateTime;
}

using FileWriting = ScratchFolder;

std::string contents_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Written bytes land at the file position, a seek moves it, and a write
// time set last is the one the file keeps.
TEST_F(FileWriting, WritesAtThePositionAndKeepsTheWriteTimeSet) {
    file_handle h = create_new(path("made.bin"));
    ASSERT_NE(h, qzplat::invalid_file_handle()) << qzplat::GetLastError();
    uint32_t written = 0;
    ASSERT_NE(qzplat::WriteFile(h, "0123456789", 10, &written, nullptr), 0);
    EXPECT_EQ(written, 10u);
    ASSERT_NE(qzplat::SetFilePointerEx(h, 2, nullptr, qzplat::file_begin), 0);
    ASSERT_NE(qzplat::WriteFile(h, "ab", 2, &written, nullptr), 0);
    ASSERT_NE(qzplat::SetFilePointerEx(h, 20, nullptr, qzplat::file_begin), 0);
    ASSERT_NE(qzplat::WriteFile(h, "z", 1, &written, nullptr), 0);
    EXPECT_NE(qzplat::FlushFileBuffers(h), 0);
    // 2020-01-01, in 100 ns ticks since 1601, a multiple of two seconds.
    const uint64_t ticks = 132223104000000000u;
    qzplat::file_time time{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
    ASSERT_NE(qzplat::SetFileTime(h, nullptr, nullptr, &time), 0);
    EXPECT_EQ(write_time_of(h), ticks);
    EXPECT_NE(qzplat::CloseHandle(h), 0);
    EXPECT_EQ(contents_of(native("made.bin")),
              std::string("01ab456789") + std::string(10, '\0') + "z");
    // Closing the handle left the time as set.
    file_handle again =
        qzplat::CreateFileW(path("made.bin").c_str(), qzplat::generic_read, share_all, nullptr,
                            qzplat::open_existing, qzplat::attribute_normal, nullptr);
    ASSERT_NE(again, qzplat::invalid_file_handle());
    EXPECT_EQ(write_time_of(again), ticks);
    qzplat::CloseHandle(again);

    uint32_t put = 7;
    EXPECT_EQ(qzplat::WriteFile(qzplat::invalid_file_handle(), "x", 1, &put, nullptr), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_invalid_handle);
}

// A file moves into place without replacing one there unless asked: beside
// a file there it fails and both stay; asked to replace, it takes the place.
TEST_F(FileWriting, MovesWithoutOrWithReplacing) {
    write_file("new.txt", "new");
    write_file("old.txt", "old");
    EXPECT_EQ(qzplat::MoveFileExW(path("new.txt").c_str(), path("old.txt").c_str(), 0), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_already_exists);
    EXPECT_EQ(contents_of(native("old.txt")), "old");
    EXPECT_EQ(contents_of(native("new.txt")), "new");

    ASSERT_NE(qzplat::MoveFileExW(path("new.txt").c_str(), path("moved.txt").c_str(), 0), 0);
    EXPECT_FALSE(std::filesystem::exists(native("new.txt")));
    EXPECT_EQ(contents_of(native("moved.txt")), "new");

    ASSERT_NE(qzplat::MoveFileExW(path("moved.txt").c_str(), path("old.txt").c_str(),
                                  qzplat::movefile_replace_existing),
              0);
    EXPECT_FALSE(std::filesystem::exists(native("moved.txt")));
    EXPECT_EQ(contents_of(native("old.txt")), "new");

    EXPECT_EQ(qzplat::MoveFileExW(path("missing.txt").c_str(), path("there.txt").c_str(), 0), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_file_not_found);
}

TEST_F(FileWriting, DeletesFilesNotFolders) {
    write_file("gone.txt", "x");
    std::filesystem::create_directory(native("folder"));
    ASSERT_NE(qzplat::DeleteFileW(path("gone.txt").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(native("gone.txt")));
    EXPECT_EQ(qzplat::DeleteFileW(path("gone.txt").c_str()), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_file_not_found);
    EXPECT_EQ(qzplat::DeleteFileW(path("missing\\gone.txt").c_str()), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_path_not_found);
    EXPECT_EQ(qzplat::DeleteFileW(path("folder").c_str()), 0);
    EXPECT_EQ(qzplat::GetLastError(), qzplat::error_access_denied);
    EXPECT_TRUE(std::filesystem::exists(native("folder")));
}

// A mapped file can be deleted; the view keeps what it mapped.
TEST_F(FileWriting, AMappedFileIsDeletedAndItsViewStays) {
    write_file("mapped.bin", std::string(100, 'm'));
    file_handle h =
        qzplat::CreateFileW(path("mapped.bin").c_str(), qzplat::generic_read, share_all, nullptr,
                            qzplat::open_existing, qzplat::attribute_normal, nullptr);
    ASSERT_NE(h, qzplat::invalid_file_handle());
    file_handle mapping =
        qzplat::CreateFileMappingW(h, nullptr, qzplat::page_readonly, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const auto* view =
        static_cast<const char*>(qzplat::MapViewOfFile(mapping, qzplat::file_map_read, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    qzplat::CloseHandle(mapping);
    qzplat::CloseHandle(h);
    EXPECT_NE(qzplat::DeleteFileW(path("mapped.bin").c_str()), 0);
    EXPECT_EQ(std::string(view, 100), std::string(100, 'm'));
    EXPECT_NE(qzplat::UnmapViewOfFile(view), 0);
    EXPECT_FALSE(std::filesystem::exists(native("mapped.bin")));
}

}  // namespace
