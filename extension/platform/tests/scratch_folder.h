#pragma once

// Helpers shared by the tests of the Windows layer: UTF-8 <-> UTF-16
// through the layer itself, and a scratch folder named in UTF-8.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "temp_dir.h"

#include "win32_layer.h"

using wstring16 = std::basic_string<qzplat::wide_char>;

wstring16 to_wide(const std::string& utf8);
std::string to_utf8(const qzplat::wide_char* text);

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The UTF-16 path of `relative` (backslash-separated) in the folder.
    wstring16 path(const std::string& relative) const;
    // The same path for std::filesystem.
    std::filesystem::path native(const std::string& relative) const;
    // A file with that content, made through std::filesystem.
    void write_file(const std::string& relative, const std::string& content) const;

    std::unique_ptr<temp_dir> folder_;
    std::filesystem::path root_;
    std::string base_;     // backslash-separated
    std::string forward_;  // slash-separated
};
