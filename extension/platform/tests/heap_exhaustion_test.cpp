// The stand-ins with a heap that refuses: every call either does its work
// or fails the way its Windows call fails for want of memory (its failure
// value, error_not_enough_memory or ENOMEM), and leaves no descriptor open.
// Calls that need no heap on Windows need none here either.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "refusing_heap.h"
#include "scratch_folder.h"
#include "win32_layer.h"

namespace {

// Counts this process's descriptors through /proc. The iteration holds a descriptor of its own,
// which is listed too, so the number is one too high; two such counts still compare correctly.
size_t open_descriptors() {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++n;
    }
    return n;
}

// How one attempt ended.
enum class outcome { done, out_of_memory, other_failure };

// Runs `call` with allocation k refused (and, when persistent, every one
// after it) for k = 0, 1, ... until a run in which nothing was refused.
// `call` does its work, cleans up what it made and tells how it ended.
template <typename Call>
void for_each_refusal(Call call) {
    // The first pass refuses one allocation and grants those after it, so a call that carries on
    // past a failure is seen; the second refuses all from k on, so a fallback or a clean-up path
    // gets no memory either.
    for (bool persistent : {false, true}) {
        // The loop has no bound of its own: a call that allocates three times is refused at k = 0,
        // 1 and 2, meets no refusal at k = 3, must then succeed, and ends the pass.
        for (long k = 0;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + (persistent ? " onwards" : " alone"));
            // Counted before the heap refuses, because iterating a directory allocates.
            const size_t descriptors = open_descriptors();
            outcome result;
            bool refused;
            {
                // The inner scope holds only the call and the reading of refused(). Counting
                // descriptors and reporting through gtest allocate as well, so they wait until the
                // refusing heap is gone.
                refusing_heap heap(k, persistent);
                result = call();
                refused = heap.refused();
            }
            EXPECT_EQ(open_descriptors(), descriptors) << "a descriptor left open";
            if (!refused) {
                EXPECT_EQ(result, outcome::done) << "nothing was refused";
                break;
            }
            // Success after a refusal is accepted, since a call may manage without that
            // allocation; only a failure reported with another error is wrong.
            EXPECT_NE(result, outcome::other_failure) << "a refusal reported as something else";
            // Stops a pass that would never end. ASSERT_LT returns from this function alone, so
            // the caller goes on with its next call.
            ASSERT_LT(k, 100) << "a call that never stops allocating";
        }
    }
}

// Has to run before any clean-up, which could overwrite the last error.
outcome by_last_error(bool done) {
    if (done) return outcome::done;
    return qzplat::GetLastError() == qzplat::error_not_enough_memory ? outcome::out_of_memory
                                                                     : outcome::other_failure;
}

// Callers set errno to 0 before the call, so that an ENOMEM left by the previous run isn't taken
// for this one's.
outcome by_errno(bool done) {
    if (done) return outcome::done;
    return errno == ENOMEM ? outcome::out_of_memory : outcome::other_failure;
}

using HeapExhaustion = ScratchFolder;

// All paths and modes are built up front, because building a string inside the lambdas would use
// up the refusals meant for the call under test. The accented name takes two bytes in UTF-8 but
// one UTF-16 unit, so the conversion is more than a copy of ASCII.
TEST_F(HeapExhaustion, CallsThatAllocateFailAsWindowsDoesWithoutMemory) {
    write_file("caf\xc3\xa9.txt", "content");
    const wstring16 file = path("caf\xc3\xa9.txt");
    const wstring16 read_mode = to_wide("rb");
    const wstring16 pattern = path("*");
    const wstring16 new_folder = path("new folder");
    const std::string new_folder_name = native("new folder").string();

    {
        SCOPED_TRACE("_wfopen");
        for_each_refusal([&] {
            errno = 0;
            FILE* f = qzplat::_wfopen(file.c_str(), read_mode.c_str());
            // The outcome is settled before fclose, which may change errno.
            const outcome result = by_errno(f != nullptr);
            if (f != nullptr) std::fclose(f);
            return result;
        });
    }
    {
        SCOPED_TRACE("_wstat64i32");
        for_each_refusal([&] {
            errno = 0;
            qzplat::file_status status{};
            return by_errno(qzplat::_wstat64i32(file.c_str(), &status) == 0);
        });
    }
    {
        SCOPED_TRACE("CreateDirectoryW");
        for_each_refusal([&] {
            const bool created = qzplat::CreateDirectoryW(new_folder.c_str(), nullptr) != 0;
            const outcome result = by_last_error(created);
            // Without this the next run would find the folder there and fail for that reason,
            // which counts as other_failure. The heap still refuses here, hence a plain rmdir on a
            // name made beforehand.
            if (created) rmdir(new_folder_name.c_str());
            return result;
        });
    }
    {
        SCOPED_TRACE("FindFirstFileW");
        for_each_refusal([&] {
            qzplat::find_data data{};
            qzplat::find_handle h = qzplat::FindFirstFileW(pattern.c_str(), &data);
            const bool found = h != qzplat::invalid_find_handle();
            const outcome result = by_last_error(found);
            if (found) qzplat::FindClose(h);
            return result;
        });
    }
    {
        SCOPED_TRACE("CreateFileW");
        for_each_refusal([&] {
            qzplat::file_handle h = qzplat::CreateFileW(
                file.c_str(), qzplat::generic_read,
                qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete,
                nullptr, qzplat::open_existing, qzplat::attribute_normal, nullptr);
            const bool opened = h != qzplat::invalid_file_handle();
            const outcome result = by_last_error(opened);
            if (opened) qzplat::CloseHandle(h);
            return result;
        });
    }
}

// Conversions, reading a search on, and everything done with an open
// handle work with no heap at all, as on Windows.
TEST_F(HeapExhaustion, CallsThatNeedNoHeapWorkWithoutOne) {
    for (int i = 0; i < 50; ++i) write_file("entry " + std::to_string(i), "0123456789");
    const wstring16 file = path("entry 7");
    qzplat::find_data data{};
    qzplat::find_handle search = qzplat::FindFirstFileW(path("*").c_str(), &data);
    ASSERT_NE(search, qzplat::invalid_find_handle());
    qzplat::file_handle h = qzplat::CreateFileW(
        file.c_str(), qzplat::generic_read,
        qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete, nullptr,
        qzplat::open_existing, qzplat::attribute_normal, nullptr);
    ASSERT_NE(h, qzplat::invalid_file_handle());
    const std::string name = "sm\xc3\xafle \xf0\x9f\x98\x80";

    // Starts at 1 because FindFirstFileW has already delivered the first entry.
    int listed = 1;
    int units;
    int bytes;
    // Results go into fixed arrays and plain variables, so the block below allocates nothing
    // itself and its checks can wait until the heap works again.
    qzplat::wide_char wide[32];
    char narrow[32];
    uint32_t type;
    qzplat::file_information info{};
    int64_t position = -1;
    char content[16] = {};
    uint32_t got = 0;
    bool closed;
    bool refused;
    {
        // Refuses from the very first allocation on, so a single attempt by any call in this block
        // shows in refused().
        refusing_heap heap(0, true);
        units = qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, name.c_str(), -1, wide, 32);
        // Reads back what the line above wrote, up to its terminating null, so the round trip must
        // give the name again.
        bytes = qzplat::WideCharToMultiByte(qzplat::code_page_utf8, 0, wide, -1, narrow, 32,
                                            nullptr, nullptr);
        while (qzplat::FindNextFileW(search, &data) != 0) ++listed;
        type = qzplat::GetFileType(h);
        qzplat::GetFileInformationByHandle(h, &info);
        qzplat::SetFilePointerEx(h, 4, &position, qzplat::file_begin);
        qzplat::ReadFile(h, content, 4, &got, nullptr);
        closed = qzplat::CloseHandle(h) != 0 && qzplat::FindClose(search) != 0;
        refused = heap.refused();
    }
    EXPECT_FALSE(refused) << "an allocation was tried";
    // Six units for the five letters and the space, two for the emoji's surrogate pair and one for
    // the terminating null.
    EXPECT_EQ(units, 9);
    EXPECT_EQ(bytes, static_cast<int>(name.size() + 1));
    EXPECT_EQ(std::string(narrow), name);
    // The 50 files plus the "." and ".." entries.
    EXPECT_EQ(listed, 52);
    EXPECT_EQ(type, qzplat::file_type_disk);
    EXPECT_EQ(info.nFileSizeLow, 10u);
    EXPECT_EQ(position, 4);
    // Four bytes of "0123456789" read from offset 4.
    EXPECT_EQ(std::string(content, got), "4567");
    EXPECT_TRUE(closed);
}

}  // namespace
