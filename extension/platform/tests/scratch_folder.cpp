/*
 * Converts text between UTF-8 and UTF-16 through the layer under test, and gives each test a
 * folder of its own. SetUp derives the folder's spellings from one path; path() and native() then
 * name the same file for the layer and for std::filesystem.
 */
#include "scratch_folder.h"

#include <algorithm>
#include <fstream>

// The first call only measures. A length of -1 includes the terminating null, so "ab" gives 3
// units and pop_back leaves 2.
wstring16 to_wide(const std::string& utf8) {
    const int n =
        qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, utf8.c_str(), -1, nullptr, 0);
    wstring16 out(static_cast<size_t>(n), 0);
    qzplat::MultiByteToWideChar(qzplat::code_page_utf8, 0, utf8.c_str(), -1, out.data(), n);
    out.pop_back();
    return out;
}

std::string to_utf8(const qzplat::wide_char* text) {
    const int n = qzplat::WideCharToMultiByte(qzplat::code_page_utf8, 0, text, -1, nullptr, 0,
                                              nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    qzplat::WideCharToMultiByte(qzplat::code_page_utf8, 0, text, -1, out.data(), n, nullptr,
                                nullptr);
    out.pop_back();
    return out;
}

void ScratchFolder::SetUp() {
    folder_ = std::make_unique<temp_dir>();
    forward_ = folder_->path();
    base_ = backslashed(forward_);
    root_ = std::filesystem::u8path(forward_);
}

void ScratchFolder::TearDown() { folder_.reset(); }

wstring16 ScratchFolder::path(const std::string& relative) const {
    return to_wide(base_ + "\\" + relative);
}

std::filesystem::path ScratchFolder::native(const std::string& relative) const {
    std::string forward = relative;
    // Tests write backslashes, which std::filesystem takes as ordinary characters on POSIX.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    return root_ / std::filesystem::u8path(forward);
}

void ScratchFolder::write_file(const std::string& relative, const std::string& content) const {
    std::ofstream out(native(relative), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failure here ends write_file only, not the calling test.
    ASSERT_TRUE(out.good()) << relative;
}
