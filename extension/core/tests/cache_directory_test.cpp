// The cache directory and its reload generation: what is refused (links,
// other owners, rights for others), what is made, and what the mapped
// generation file does with what it finds. Rows on links, rights and owners
// exist off Windows, where the test can make them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cache_directory.h"
#include "reload_generation.h"
#include "temp_dir.h"

namespace {

using qz::cache_directory;
using qz::cache_problem;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they lie on disk. A file that can't be opened reads as an empty
// string, so comparing with non-empty content also fails when the file has gone.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held, and the stream is closed on return, so the bytes are in place
// before the code under test opens the file. A file already there keeps its rights; a new one
// takes them from the umask.
void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

#ifndef _WIN32
// lstat looks at the path itself and does not follow a link. The mask drops the file type and
// keeps the rights with the setuid, setgid and sticky bits: a folder's 040700 becomes 0700.
unsigned mode_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}
// Another user for files the test hands over, when it may (as root).
constexpr uid_t nobody = 65534;
#endif

// Each test gets its own fixture object and with it its own base folder, so tests can reuse names
// such as "cache". at() only builds a path; it creates nothing.
class CacheDirectory : public ::testing::Test {
protected:
    temp_dir base_;
    std::string at(const std::string& name) const { return base_.path() + "/" + name; }
};

TEST_F(CacheDirectory, MakesAMissingFolderForTheUserAloneAndReopensIt) {
    cache_directory folder;
    ASSERT_EQ(folder.open(at("cache")), cache_problem::none);
    EXPECT_TRUE(folder.is_open());
    EXPECT_EQ(folder.path(), at("cache"));
    EXPECT_TRUE(fs::is_directory(at("cache")));
#ifndef _WIN32
    EXPECT_EQ(mode_of(at("cache")), 0700u);
#endif
    // Trailing separators name the same folder, in either spelling.
    cache_directory again;
    // The path expected next has no separators at its end, so open must strip all of them, not
    // just one.
    ASSERT_EQ(again.open(at("cache") + "//"), cache_problem::none);
    EXPECT_EQ(again.path(), at("cache"));
    // `again` is still open from the call above: open has to accept an object already in use.
    ASSERT_EQ(again.open(at("cache") + "\\"), cache_problem::none);
}

// Each row's path is fixed when the table is built, but its prepare step runs just before its
// open. The file and the folder made first are shared: "own" is the target of the first two links,
// so those rows are refused for the link and not for what it leads to.
TEST_F(CacheDirectory, RefusesWhatItCannotTrust) {
    write_bytes(at("a-file"), "x");
    fs::create_directory(at("own"));
    struct folder_case {
        const char* what;
        std::string path;
        std::function<void()> prepare;
        cache_problem expected;
    };
    std::vector<folder_case> cases = {
        {"a file", at("a-file"), [] {}, cache_problem::not_a_directory},
        {"its parent missing", at("missing/cache"), [] {}, cache_problem::cannot_create},
        {"an empty path", "", [] {}, cache_problem::cannot_open},
#ifndef _WIN32
        {"a link to the user's own folder", at("link"),
         [this] { fs::create_directory_symlink(at("own"), at("link")); }, cache_problem::link},
        {"a link given with a trailing slash", at("link2") + "/",
         [this] { fs::create_directory_symlink(at("own"), at("link2")); }, cache_problem::link},
        {"a dangling link", at("dangling"),
         [this] { fs::create_directory_symlink(at("nowhere"), at("dangling")); },
         cache_problem::link},
        {"writable by its group", at("group"),
         [this] {
             fs::create_directory(at("group"));
             // The rights are set in a second step because creation is subject to the umask: 0777
             // under a umask of 022 gives 0755, without the group's write bit this row needs.
             // chmod ignores the umask.
             chmod(at("group").c_str(), 0770);
         },
         cache_problem::writable_by_others},
        {"writable by everyone, sticky", at("world"),
         [this] {
             fs::create_directory(at("world"));
             // The sticky bit only stops users from removing each other's entries; anyone can
             // still add files, so the folder is refused all the same.
             chmod(at("world").c_str(), 01777);
         },
         cache_problem::writable_by_others},
        {"a device", "/dev/null", [] {}, cache_problem::not_a_directory},
#endif
    };
#ifndef _WIN32
    // Giving a folder to another user takes root, so this row depends on who runs the test.
    if (geteuid() == 0) {
        cases.push_back({"another user's", at("theirs"),
                         [this] {
                             fs::create_directory(at("theirs"));
                             // With 0700 nobody but the owner can write, which leaves the
                             // ownership as the only ground for refusal.
                             chmod(at("theirs").c_str(), 0700);
                             // A failed ASSERT leaves only this lambda: the failure is recorded,
                             // and the loop still goes on to open the folder.
                             ASSERT_EQ(chown(at("theirs").c_str(), nobody, nobody), 0);
                         },
                         cache_problem::other_owner});
    } else {
        // Folders the user cannot own: the system's.
        cases.push_back({"the root folder", "/", [] {}, cache_problem::other_owner});
    }
#endif
    for (const folder_case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        cache_directory folder;
        EXPECT_EQ(folder.open(c.path), c.expected) << qz::describe_cache_problem(c.expected);
        EXPECT_FALSE(folder.is_open());
        EXPECT_TRUE(folder.path().empty());
        qzplat::file_handle handle = qzplat::invalid_file_handle();
        // In an open folder this mode would make the missing file, so cannot_open here comes from
        // the folder not being open.
        EXPECT_EQ(folder.open_file("x", cache_directory::file_mode::read_write_always, handle),
                  cache_problem::cannot_open);
    }
}

// All rows work in one folder and run in table order, and some lean on earlier ones: the row that
// makes "link" anew needs the link left by the row before it, and the rights checked at the end
// are those of files the rows made.
TEST_F(CacheDirectory, OpensFilesOnlyWhenTheyCanBeTrusted) {
    cache_directory folder;
    ASSERT_EQ(folder.open(at("cache")), cache_problem::none);
    const std::string inside = at("cache") + "/";
    // Written with the umask's rights, for example 0666 under 022 gives 0644. Others may read such
    // a file and it is still accepted; the umask must withhold their write bit for the "plain"
    // rows to hold.
    write_bytes(inside + "plain", "plain");
    write_bytes(at("outside"), "outside");
    using mode = cache_directory::file_mode;
    struct file_case {
        const char* what;
        const char* name;
        mode how;
        std::function<void()> prepare;
        cache_problem expected;
    };
    std::vector<file_case> cases = {
        {"an existing file, to read", "plain", mode::read_existing, [] {}, cache_problem::none},
        {"an existing file, to write", "plain", mode::read_write_always, [] {},
         cache_problem::none},
        {"a missing file, to read", "absent", mode::read_existing, [] {}, cache_problem::missing},
        {"a missing file, made", "made", mode::read_write_always, [] {}, cache_problem::none},
        {"a new file, made", "new", mode::create_new, [] {}, cache_problem::none},
        {"a new file that is there", "plain", mode::create_new, [] {},
         cache_problem::cannot_create},
        {"a folder", "folder", mode::read_existing,
         [&] { fs::create_directory(inside + "folder"); }, cache_problem::cannot_open},
        {"a name with a separator", "a/b", mode::read_existing, [] {}, cache_problem::cannot_open},
        {"a name with a backslash", "a\\b", mode::read_existing, [] {}, cache_problem::cannot_open},
        {"the parent", "..", mode::read_existing, [] {}, cache_problem::cannot_open},
        {"an empty name", "", mode::read_existing, [] {}, cache_problem::cannot_open},
#ifndef _WIN32
        {"a link to a file outside", "link", mode::read_write_always,
         [&] { fs::create_symlink(at("outside"), inside + "link"); }, cache_problem::link},
        {"a link, to be made new", "link", mode::create_new, [] {}, cache_problem::cannot_create},
        {"a dangling link", "dangling", mode::read_write_always,
         [&] { fs::create_symlink(at("nowhere"), inside + "dangling"); }, cache_problem::link},
        {"a second name of a file outside", "hard", mode::read_existing,
         [&] { fs::create_hard_link(at("outside"), inside + "hard"); }, cache_problem::link},
        {"writable by others", "open-to-all", mode::read_existing,
         [&] {
             write_bytes(inside + "open-to-all", "x");
             // chmod again, since a umask of 022 would have left the new file at 0644.
             chmod((inside + "open-to-all").c_str(), 0666);
         },
         cache_problem::writable_by_others},
        {"a FIFO", "fifo", mode::read_existing,
         [&] { ASSERT_EQ(mkfifo((inside + "fifo").c_str(), 0600), 0); },
         cache_problem::not_a_regular_file},
#endif
    };
#ifndef _WIN32
    if (geteuid() == 0) {
        cases.push_back({"another user's", "theirs", mode::read_existing,
                         [&] {
                             write_bytes(inside + "theirs", "x");
                             // The change of owner leaves the write bits alone, so only the owner
                             // sets this file apart from one that is accepted.
                             ASSERT_EQ(chown((inside + "theirs").c_str(), nobody, nobody), 0);
                         },
                         cache_problem::other_owner});
    }
#endif
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        qzplat::file_handle handle = qzplat::invalid_file_handle();
        // Nothing opens the FIFO for writing, so an open_file that waited for a writer would hang
        // the test at that row.
        EXPECT_EQ(folder.open_file(c.name, c.how, handle), c.expected)
            << qz::describe_cache_problem(c.expected);
        // Checks both directions: success must hand out a handle, and a refusal must leave the
        // handle invalid. The caller closes what it gets.
        EXPECT_EQ(handle != qzplat::invalid_file_handle(), c.expected == cache_problem::none);
        if (handle != qzplat::invalid_file_handle()) qzplat::CloseHandle(handle);
    }
    // What was refused was left as it was.
    EXPECT_EQ(read_bytes(at("outside")), "outside");
#ifndef _WIN32
    // Made files take the folder's rights, whatever the umask.
    const mode_t umask_before = umask(0);
    // The umask can only be read by setting it, so it is 0 for a moment and put back at once. It
    // belongs to the whole process: a file made by another thread in between would get wider
    // rights.
    umask(umask_before);
    EXPECT_EQ(mode_of(inside + "made"), 0600u) << "umask " << umask_before;
    EXPECT_EQ(mode_of(inside + "new"), 0600u);
#endif
}

TEST_F(CacheDirectory, DefaultsToAFolderOfTheUserUnderTheTemporaryFolder) {
    const std::string folder = qz::default_cache_directory(base_.path() + "/");
#ifndef _WIN32
    // For effective user 1000 the name ends in "qzgettext-1000".
    EXPECT_EQ(folder, base_.path() + "/qzgettext-" + std::to_string(geteuid()));
#else
    // rfind from position 0 can match only at the start, which makes this a prefix test; the rest
    // of the identifier differs between accounts.
    EXPECT_EQ(folder.rfind(base_.path() + "/qzgettext-S-1-", 0), 0u) << folder;
#endif
    // The separator at the end of the temporary folder makes no difference.
    EXPECT_EQ(qz::default_cache_directory(base_.path()), folder);
}

// A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
// folder. The generation file is not made here but by the first reload_generation opened on the
// folder.
class ReloadGeneration : public CacheDirectory {
protected:
    void SetUp() override { ASSERT_EQ(folder_.open(at("cache")), cache_problem::none); }
    std::string file() const { return at("cache") + "/" + qz::reload_generation::file_name; }
    cache_directory folder_;
};

// Two objects open the same file, and each must see the other's advance without opening it again.
// advance returns the new value, so two calls, one through each object, lead from start to start +
// 2.
TEST_F(ReloadGeneration, IsSharedByEveryMappingOfTheFile) {
    qz::reload_generation first;
    qz::reload_generation second;
    ASSERT_EQ(first.open(folder_), cache_problem::none);
    ASSERT_EQ(second.open(folder_), cache_problem::none);
    const uint64_t start = first.current();
    // 0 is what a closed object reports, as checked below, so a live generation must never start
    // there.
    EXPECT_NE(start, 0u);
    EXPECT_EQ(second.current(), start);
    EXPECT_EQ(second.advance(), start + 1);
    EXPECT_EQ(first.current(), start + 1);
    EXPECT_EQ(first.advance(), start + 2);
    EXPECT_EQ(second.current(), start + 2);
    EXPECT_EQ(fs::file_size(file()), qz::reload_generation::file_size);

    // Opened again later, it keeps counting from where it was.
    first.close();
    EXPECT_FALSE(first.is_open());
    EXPECT_EQ(first.current(), 0u);
    ASSERT_EQ(first.open(folder_), cache_problem::none);
    EXPECT_EQ(first.current(), start + 2);
}

// A valid file is made by the class itself, then damaged in copies, one field or cut at a time.
// Each row is written over the file, opened, and opened once more to show that the mended file is
// now accepted as it stands.
TEST_F(ReloadGeneration, MendsAFileItCannotReadAndKeepsOneItCan) {
    std::string valid;
    {
        qz::reload_generation made;
        ASSERT_EQ(made.open(folder_), cache_problem::none);
        made.advance();
        made.close();
        valid = read_bytes(file());
    }
    ASSERT_EQ(valid.size(), qz::reload_generation::file_size);
    std::string other_version = valid;
    // Only this byte changes. The bytes before it and the generation stay valid, so the refusal
    // has to come from this field.
    other_version[8] = 2;
    std::string other_size = valid;
    other_size[12] = 32;
    struct file_case {
        const char* what;
        std::string bytes;
        bool kept;  // read as it is: the generation stays
    };
    // The generation fills bytes 16 to 23, so 24 bytes are enough to keep it although the file is
    // shorter than file_size; with 12 there is none to keep.
    const file_case cases[] = {
        {"empty", "", false},
        {"a few bytes", "QZRELO", false},
        {"cut inside the header", valid.substr(0, 12), false},
        {"cut after the generation", valid.substr(0, 24), true},
        {"another program's", std::string(64, '\x5a'), false},
        {"another format version", other_version, false},
        {"another header size", other_size, false},
        {"all zeros", std::string(64, '\0'), false},
        {"intact", valid, true},
        {"intact, with more after it", valid + std::string(100, 'x'), true},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file keeps the rights it was made with, so each row tests its content alone.
        write_bytes(file(), c.bytes);
        // What the row's bytes hold as a generation, in the machine's own byte order, or 0 when
        // they end before byte 24.
        const uint64_t stored =
            c.bytes.size() >= 24 ? [&] {
                uint64_t value = 0;
                std::memcpy(&value, c.bytes.data() + 16, sizeof value);
                return value;
            }()
                                 : 0;
        qz::reload_generation generation;
        ASSERT_EQ(generation.open(folder_), cache_problem::none);
        if (c.kept) {
            EXPECT_EQ(generation.current(), stored);
        } else {
            // Rows with a damaged field still hold a plausible number, which must not be carried
            // over. For short or zeroed files stored is 0, so this checks that the new generation
            // is not 0.
            EXPECT_NE(generation.current(), stored);
        }
        // Whatever it was, it is the layout now, and stays as it is when
        // opened again.
        const uint64_t now = generation.current();
        // The first 16 bytes are all that comes before the generation, the one part that may
        // differ from the valid file.
        EXPECT_EQ(read_bytes(file()).substr(0, 16), valid.substr(0, 16));
        // At least, not exactly: the file cut to 24 bytes has to grow, while the one with 100
        // extra bytes may keep them.
        EXPECT_GE(fs::file_size(file()), qz::reload_generation::file_size);
        qz::reload_generation again;
        ASSERT_EQ(again.open(folder_), cache_problem::none);
        EXPECT_EQ(again.current(), now);
        EXPECT_EQ(again.advance(), now + 1);
        EXPECT_EQ(generation.current(), now + 1);
    }
}

TEST_F(ReloadGeneration, IsNotOpenedThroughALinkOrFromAnotherKindOfFile) {
    fs::create_directory(file());
    qz::reload_generation generation;
    // A folder holds the file's name, so the file can be neither opened nor made.
    EXPECT_EQ(generation.open(folder_), cache_problem::cannot_create);
    EXPECT_FALSE(generation.is_open());
    // Without an open file advance counts nothing and returns 0, as current does.
    EXPECT_EQ(generation.advance(), 0u);
#ifndef _WIN32
    // The folder is empty, so remove deletes it and frees the name for the link.
    fs::remove(file());
    write_bytes(at("elsewhere"), "not a generation");
    fs::create_symlink(at("elsewhere"), file());
    EXPECT_EQ(generation.open(folder_), cache_problem::link);
    // These bytes are no valid generation and would be mended in a file of the folder itself;
    // behind a link they must stay untouched.
    EXPECT_EQ(read_bytes(at("elsewhere")), "not a generation");
#endif
}

}  // namespace
