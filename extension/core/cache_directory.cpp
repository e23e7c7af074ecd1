/*
 * Opens a folder and the files in it through the platform layer, and hands out a handle only after
 * checking what was actually opened. Folder and file take the same path: the UTF-8 name becomes
 * UTF-16, the open stops at a link instead of following it, and one shared routine examines the
 * handle. The folder must be opened first, because that stores the wide path, ending in a
 * backslash, which is later put in front of each file name. Most failures come back as a
 * cache_problem, but a std::string that cannot grow while opening still throws.
 */
#include "cache_directory.h"

#include <cstdlib>
#include <new>

#include "owner_access.h"
#include "wide_text.h"

namespace qz {
namespace {

// Other processes may read, write, rename or delete a file while a handle to it is open here.
// Without the delete share, renaming a finished file over one that is in use would fail.
constexpr uint32_t share_all =
    qzplat::file_share_read | qzplat::file_share_write | qzplat::file_share_delete;

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The UTF-16 form of a UTF-8 text with '/' as '\', as the catalog paths
// are given to the platform; false when it cannot be converted.
bool widen(const std::string& text, std::basic_string<qzplat::wide_char>& wide,
           cache_problem& problem) {
    // Tells the two reasons for a null result apart: heap exhausted, or text that cannot be
    // converted.
    bool out_of_memory = false;
    qzplat::wide_char* converted = to_wide_text(text.c_str(), out_of_memory);
    if (converted == nullptr) {
        problem = out_of_memory ? cache_problem::out_of_memory : cache_problem::cannot_open;
        return false;
    }
    // The converted text is a malloc buffer that nothing else owns, so it is freed here before a
    // failed assign passes its exception on.
    try {
        wide.assign(converted);
    } catch (...) {
        std::free(converted);
        throw;
    }
    std::free(converted);
    for (qzplat::wide_char& unit : wide) {
        if (unit == u'/') unit = u'\\';
    }
    return true;
}

// Whether what `handle` opened may be trusted: not a link, of the kind
// wanted, the user's own, writable by nobody else.
cache_problem examine(qzplat::file_handle handle, bool want_directory) {
    qzplat::file_information info{};
    qzplat::owner_access access{};
    // Everything is asked of the handle, not of the path, so the answers concern the very object
    // that was opened even if its name is moved meanwhile.
    if (qzplat::GetFileInformationByHandle(handle, &info) == 0) return cache_problem::cannot_open;
    // Tested before the kind, since a link to a directory carries the directory attribute as well
    // and would otherwise pass as one.
    if ((info.dwFileAttributes & qzplat::attribute_reparse_point) != 0) return cache_problem::link;
    const bool directory = (info.dwFileAttributes & qzplat::attribute_directory) != 0;
    const bool device = (info.dwFileAttributes & qzplat::attribute_device) != 0;
    if (want_directory && (!directory || device)) return cache_problem::not_a_directory;
    if (!want_directory) {
        if (directory || device) return cache_problem::not_a_regular_file;
        // A second name of a file elsewhere would let writes reach it.
        if (info.nNumberOfLinks > 1) return cache_problem::link;
    }
    // An owner or rights that cannot be read count as a refusal, not as a pass.
    if (qzplat::query_owner_access(handle, &access) == 0) return cache_problem::cannot_open;
    if (!access.owned_by_caller) return cache_problem::other_owner;
    if (access.writable_by_others) return cache_problem::writable_by_others;
    return cache_problem::none;
}

// CreateFileW opens a directory only with backup semantics. The reparse flag opens a link itself,
// so that examine can see it. The caller closes the handle.
qzplat::file_handle open_folder(const qzplat::wide_char* path) {
    return qzplat::CreateFileW(
        path, qzplat::generic_read, share_all, nullptr, qzplat::open_existing,
        qzplat::file_flag_backup_semantics | qzplat::file_flag_open_reparse_point, nullptr);
}

}  // namespace

const char* describe_cache_problem(cache_problem problem) noexcept {
    switch (problem) {
    case cache_problem::none:
        return "usable";
    case cache_problem::missing:
        return "is missing";
    case cache_problem::cannot_create:
        return "cannot be created";
    case cache_problem::cannot_open:
        return "cannot be opened";
    case cache_problem::link:
        return "is a link";
    case cache_problem::not_a_directory:
        return "is not a directory";
    case cache_problem::not_a_regular_file:
        return "is not a regular file";
    case cache_problem::other_owner:
        return "belongs to another user";
    case cache_problem::writable_by_others:
        return "is writable by others";
    case cache_problem::out_of_memory:
        return "cannot be opened for want of memory";
    }
    // Reached only by a value that is none of the enumerators, as the switch has no default.
    return "cannot be used";
}

cache_problem cache_directory::open(const std::string& path) {
    // Cleared first, so that every early return leaves the object closed, even if it was open
    // before.
    path_.clear();
    wide_path_.clear();
    // With the separators stripped, "/tmp/c//" becomes "/tmp/c". The last one is kept, so a path
    // of separators alone does not turn into an empty one.
    std::string folder = path;
    while (folder.size() > 1 && is_separator(folder.back())) folder.pop_back();
    if (folder.empty()) return cache_problem::cannot_open;
    std::basic_string<qzplat::wide_char> wide;
    cache_problem problem = cache_problem::none;
    if (!widen(folder, wide, problem)) return problem;

    qzplat::file_handle handle = open_folder(wide.c_str());
    if (handle == qzplat::invalid_file_handle()) {
        // Read at once, before another call can overwrite it. Path not found means a parent is
        // missing, which is not made here; only file not found, where just the last part is
        // missing, goes on to the creation.
        const uint32_t error = qzplat::GetLastError();
        if (error == qzplat::error_not_enough_memory) return cache_problem::out_of_memory;
        if (error == qzplat::error_path_not_found) return cache_problem::cannot_create;
        if (error != qzplat::error_file_not_found) return cache_problem::cannot_open;
        // Another process of the server may make it at the same moment.
        if (qzplat::create_private_directory(wide.c_str()) == 0 &&
            qzplat::GetLastError() != qzplat::error_already_exists) {
            return cache_problem::cannot_create;
        }
        // Opened again whoever made it, so a folder that another process created in between goes
        // through the same examination.
        handle = open_folder(wide.c_str());
        if (handle == qzplat::invalid_file_handle()) return cache_problem::cannot_open;
    }
    problem = examine(handle, true);
    qzplat::CloseHandle(handle);
    if (problem != cache_problem::none) return problem;
    // This can still throw, so it comes before the members change. The two moves after it cannot,
    // so both paths are set or neither is.
    wide.push_back(u'\\');
    path_ = std::move(folder);
    wide_path_ = std::move(wide);
    return cache_problem::none;
}

cache_problem cache_directory::open_file(const char* name, file_mode mode,
                                         qzplat::file_handle& handle) const {
    // Set before any check, so that on each failure the caller holds an invalid handle and has
    // nothing to close.
    handle = qzplat::invalid_file_handle();
    const std::string plain = name;
    if (!is_open() || plain.empty() || plain == "." || plain == ".." ||
        plain.find_first_of("/\\") != std::string::npos) {
        return cache_problem::cannot_open;
    }
    std::basic_string<qzplat::wide_char> wide;
    cache_problem problem = cache_problem::none;
    if (!widen(plain, wide, problem)) return problem;
    wide.insert(0, wide_path_);

    const bool reading = mode == file_mode::read_existing;
    // Opening with open_always keeps the content of a file that is already there, while create_new
    // fails on one.
    const uint32_t disposition = reading                                ? qzplat::open_existing
                                 : mode == file_mode::read_write_always ? qzplat::open_always
                                                                        : qzplat::create_new;
    qzplat::file_handle opened = qzplat::CreateFileW(
        wide.c_str(), reading ? qzplat::generic_read : qzplat::generic_read | qzplat::generic_write,
        share_all, nullptr, disposition,
        qzplat::attribute_normal | qzplat::file_flag_open_reparse_point, nullptr);
    if (opened == qzplat::invalid_file_handle()) {
        const uint32_t error = qzplat::GetLastError();
        if (error == qzplat::error_not_enough_memory) return cache_problem::out_of_memory;
        // Only a reader can get missing. For both writing modes any failure but lack of memory is
        // cannot_create, including a create_new that finds the file there.
        if (reading) {
            return error == qzplat::error_file_not_found ? cache_problem::missing
                                                         : cache_problem::cannot_open;
        }
        return cache_problem::cannot_create;
    }
    // A file made just now is examined too. One that is refused is closed but stays on disk.
    problem = examine(opened, false);
    if (problem != cache_problem::none) {
        qzplat::CloseHandle(opened);
        return problem;
    }
    handle = opened;
    return cache_problem::none;
}

// Joins the paths without opening or examining anything, and does not check the name for
// separators. Call it only while the folder is open, since the prefix is empty otherwise. A name
// that cannot be converted also gives an empty result.
std::basic_string<qzplat::wide_char> cache_directory::file_path(const char* name) const {
    std::basic_string<qzplat::wide_char> wide;
    cache_problem problem = cache_problem::none;
    try {
        if (!widen(name, wide, problem)) return {};
        wide.insert(0, wide_path_);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return wide;
}

std::string default_cache_directory(const std::string& temporary_folder) {
    char user[192];
    if (qzplat::caller_user_tag(user, sizeof user) == 0) return {};
    // "C:\Temp\" is stripped to "C:\Temp" and gets one '/' back, giving "C:\Temp/qzgettext-" and
    // the user's tag; widen later turns the '/' into '\'. A lone "/" keeps its separator and gets
    // no second one.
    std::string folder = temporary_folder;
    while (folder.size() > 1 && is_separator(folder.back())) folder.pop_back();
    if (folder.empty() || !is_separator(folder.back())) folder += '/';
    return folder + "qzgettext-" + user;
}

}  // namespace qz
