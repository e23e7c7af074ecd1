#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cache_directory.h"
#include "catalog_file.h"
#include "image_folder.h"
#include "loaded_file.h"
#include "message_lookup.h"
#include "temp_dir.h"

using namespace qz;

namespace {

void write_test_header(void* header, const char* bytes, uint32_t length) {
    uint64_t fields[3] = {1 | uint64_t{0x56} << 32, msgid_hash(bytes, length) | uint64_t{1} << 63,
                          length};
    std::memcpy(header, fields, sizeof fields);
}

bool test_header_is_sound(const void* header, const char*, uint32_t length) {
    uint64_t fields[3];
    std::memcpy(fields, header, sizeof fields);
    return fields[0] == (1 | uint64_t{0x56} << 32) && (fields[1] >> 63) == 1 && fields[2] == length;
}

image_build test_build() {
    image_build build;
    build.identity = "test engine";
    build.layout.header_size = 24;
    build.layout.write_header = write_test_header;
    build.header_is_sound = test_header_is_sound;
    return build;
}

std::vector<mo_message> version_of(const std::string& tag) {
    return sorted_messages({{"", "Plural-Forms: nplurals=2; plural=n != 1;\n"},
                            {"Cancel", "Abbrechen " + tag},
                            {std::string("file\0files", 10),
                             "Datei " + tag + std::string(1, '\0') + "Dateien " + tag}});
}

std::string translated(const catalog& made, const std::string& key) {
    lookup_tables tables = tables_of(made);
    int32_t found = find_exact(tables, key.data(), static_cast<uint32_t>(key.size()));
    return found < 0 ? key : std::string(whole_translation(tables, found));
}

class image_folder_test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(folder_.open(cache_.path() + "/images"), cache_problem::none);
    }

    // The catalog file of `tag` written (over the last one, by rename) and
    // read into the heap, as a selection reads it.
    catalog* read(const std::string& tag, const std::string& language = "de") {
        const std::string path = catalogs_.catalog_path(language, "ui");
        const std::string fresh = path + ".new";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        temp_dir::write_file(fresh, write_mo(version_of(tag)));
        std::filesystem::rename(fresh, path);
        loaded_file file;
        EXPECT_EQ(file.load(catalogs_.path(), "ui", language, build_.layout), load_ok);
        source_.file = file.identity;
        source_path_ = path;
        return make_catalog(file.contents, file.identity, nullptr, build_.hasher, build_.layout,
                            header_plural_rule(file.contents));
    }

    image_publish_result publish(const catalog& made, bool replace = false) {
        return publish_catalog_image(folder_, source_, build_, made, source_path_.c_str(), replace);
    }

    catalog* map(image_map_result expected) {
        catalog* mapped = nullptr;
        EXPECT_EQ(map_catalog_image(folder_, source_, build_, mapped), expected);
        EXPECT_EQ(mapped != nullptr, expected == image_map_result::mapped);
        return mapped;
    }

    std::filesystem::path image_path() const {
        return std::filesystem::path(folder_.path()) / image_file_name(source_, build_);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    temp_dir cache_;
    temp_dir catalogs_;
    cache_directory folder_;
    image_build build_ = test_build();
    image_source source_;
    std::string source_path_;
};

TEST_F(image_folder_test, AnImagePublishedIsMappedByNameAndAnswersAsTheRead) {
    catalog* made = read("v1");
    ASSERT_NE(made, nullptr);
    map(image_map_result::absent);
    EXPECT_EQ(publish(*made), image_publish_result::published);
    EXPECT_EQ(names(), std::vector<std::string>{image_file_name(source_, build_)})
        << "the temporary file is gone";
    catalog* mapped = map(image_map_result::mapped);
    ASSERT_NE(mapped, nullptr);
    EXPECT_NE(mapped->image, nullptr);
    EXPECT_EQ(translated(*mapped, "Cancel"), "Abbrechen v1");
    EXPECT_EQ(translated(*mapped, std::string("file\0files", 10)),
              std::string("Datei v1\0Dateien v1", 19));
    // A second writer of the same version leaves the first one's image.
    EXPECT_EQ(publish(*made), image_publish_result::already_there);
    release_catalog(made);
    release_catalog(mapped);
}

// Writers of one image at once: one publishes, the others find it there,
// and all map the one file.
TEST_F(image_folder_test, WritersAtOnceLeaveOneImage) {
    catalog* made = read("v1");
    ASSERT_NE(made, nullptr);
    std::vector<image_publish_result> results(4);
    std::vector<std::thread> writers;
    for (size_t i = 0; i < results.size(); ++i) {
        writers.emplace_back([&, i] { results[i] = publish(*made); });
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), image_publish_result::published), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), image_publish_result::already_there), 3);
    EXPECT_EQ(names().size(), 1u);
    catalog* mapped = map(image_map_result::mapped);
    release_catalog(mapped);
    release_catalog(made);
}

// Changed bytes change the file's write time: the image is checked whole,
// refused, and a writer told to replace it puts a sound one in its place.
TEST_F(image_folder_test, AnImageWrittenToSinceIsRefusedAndReplaced) {
    catalog* made = read("v1");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(publish(*made), image_publish_result::published);
    {
        std::fstream image(image_path(), std::ios::in | std::ios::out | std::ios::binary);
        image.seekp(-100, std::ios::end);
        image.put('\x7f');
    }
    map(image_map_result::refused);
    EXPECT_EQ(publish(*made, true), image_publish_result::published);
    catalog* mapped = map(image_map_result::mapped);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(translated(*mapped, "Cancel"), "Abbrechen v1");
    release_catalog(mapped);
    release_catalog(made);
}

// A copy of a sound image (a folder copied elsewhere) is another file than
// its stamp says: checked whole once, used, and published again under its
// own stamp, so that the next process trusts it without the check.
TEST_F(image_folder_test, ACopiedImageIsCheckedOnceAndStampedAnew) {
    catalog* made = read("v1");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(publish(*made), image_publish_result::published);
    const std::filesystem::path image = image_path();
    std::filesystem::copy_file(image, image.string() + ".copy");
    std::filesystem::rename(image.string() + ".copy", image);
    catalog_file before;
    ASSERT_EQ(open_catalog_file(image.string().c_str(), before), catalog_file_result::ok);
    catalog* mapped = map(image_map_result::mapped);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(translated(*mapped, "Cancel"), "Abbrechen v1");
    catalog_file after;
    ASSERT_EQ(open_catalog_file(image.string().c_str(), after), catalog_file_result::ok);
#ifdef _WIN32
    // Windows refuses to replace a file that a process maps: the copy stays,
    // and the next process checks it whole again.
    EXPECT_TRUE(same_file(before.identity, after.identity));
#else
    EXPECT_FALSE(same_file(before.identity, after.identity)) << "published again";
#endif
    // Now as stamped: a damaged body would no longer be looked at, so a
    // changed size (the header's check) is what still tells.
    catalog* again = map(image_map_result::mapped);
    release_catalog(again);
    release_catalog(mapped);
    release_catalog(made);
}

TEST_F(image_folder_test, WhatIsNoImageOfThisVersionIsRefused) {
    catalog* made = read("v1");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(publish(*made), image_publish_result::published);
    const std::filesystem::path image = image_path();
    std::filesystem::resize_file(image, std::filesystem::file_size(image) - 64);
    map(image_map_result::refused);
    { std::ofstream(image, std::ios::binary | std::ios::trunc) << "not an image"; }
    map(image_map_result::refused);
    std::filesystem::remove(image);
#ifndef _WIN32
    std::filesystem::create_symlink(catalogs_.path() + "/elsewhere", image);
    map(image_map_result::refused);
    std::filesystem::remove(image);
#endif
    map(image_map_result::absent);
    release_catalog(made);
}

// Publishing keeps the folder to the images of catalog files as they are:
// older versions of the file and images of files since replaced or gone
// go, temporary files left long ago go, and over the limit the oldest go.
TEST_F(image_folder_test, PublishingKeepsTheFolderBounded) {
    catalog* first = read("v1");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(publish(*first), image_publish_result::published);
    const std::string first_name = image_file_name(source_, build_);

    catalog* other = read("other", "fr");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(publish(*other), image_publish_result::published);
    const std::string other_name = image_file_name(source_, build_);
    std::filesystem::remove(source_path_);  // the fr catalog is gone

    { std::ofstream(std::filesystem::path(folder_.path()) / "t-0000000000000001.tmp") << "left"; }
    std::filesystem::last_write_time(
        std::filesystem::path(folder_.path()) / "t-0000000000000001.tmp",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    { std::ofstream(std::filesystem::path(folder_.path()) / "t-0000000000000002.tmp") << "busy"; }
    { std::ofstream(std::filesystem::path(folder_.path()) / "reload-generation") << "theirs"; }

    catalog* second = read("v2");  // the de catalog replaced by rename
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(publish(*second), image_publish_result::published);
    tidy_image_folder(folder_, source_, build_, 0);
    const std::string second_name = image_file_name(source_, build_);
    std::vector<std::string> expected = {second_name, "reload-generation",
                                         "t-0000000000000002.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected) << first_name << " and " << other_name << " should be gone";

    // Over a limit, the oldest images go first, never the one just published.
    catalog* third = read("v3", "it");
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(publish(*third), image_publish_result::published);
    tidy_image_folder(folder_, source_, build_, 1);
    EXPECT_TRUE(std::filesystem::exists(image_path()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_.path()) / second_name));
    release_catalog(first);
    release_catalog(other);
    release_catalog(second);
    release_catalog(third);
}

}  // namespace
