/*
 * Publishes compiled catalog images in a folder, maps them read-only into catalogs and deletes old
 * ones. A write goes through put_in_place, which fills a temporary file, stamps it and renames it,
 * so that a half-written file does not appear under an image's name. A read checks the header, and
 * goes over the whole image only when the file's volume, index or write time differs from the
 * stamp inside it. Between calls nothing is kept but the counter behind temporary names; processes
 * meet only through the folder's files, without a lock.
 */
#include "image_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "catalog_file.h"
#include "image_checksum.h"

namespace qz {
namespace {

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// join(1, 2) gives 4294967298.
uint64_t join(uint32_t high, uint32_t low) { return uint64_t{high} << 32 | low; }

uint64_t ticks_of(const qzplat::file_time& time) {
    return join(time.dwHighDateTime, time.dwLowDateTime);
}

// File times count units of 100 nanoseconds, so the hour below comes to 36000000000 ticks.
constexpr uint64_t ticks_per_second = 10000000;
// Temporary files older than this were left by a writer that stopped.
constexpr uint64_t stale_temporary_ticks = 3600 * ticks_per_second;

// Fits the unmap callback of mapped_image, hence the size it ignores: UnmapViewOfFile needs only
// the base address.
void unmap_view(const unsigned char* base, uint64_t) noexcept { qzplat::UnmapViewOfFile(base); }

// Writes at offsets through a handle opened for writing.
class file_sink : public image_sink {
public:
    explicit file_sink(qzplat::file_handle handle) : handle_(handle) {}

    // Writes that follow each other skip the seek, because position_ is where the previous one
    // ended. A failed or short write returns false.
    bool write(uint64_t offset, const void* bytes, size_t length) noexcept override {
        if (offset != position_ && !qzplat::SetFilePointerEx(handle_, static_cast<int64_t>(offset),
                                                             nullptr, qzplat::file_begin)) {
            return false;
        }
        const auto* at = static_cast<const unsigned char*>(bytes);
        for (size_t done = 0; done < length;) {
            // WriteFile takes a 32-bit count, so a long run is cut into pieces of at most 1 GiB:
            // 2.5 GiB go out as 1, 1 and 0.5 GiB.
            size_t piece = std::min<size_t>(length - done, size_t{1} << 30);
            uint32_t written = 0;
            if (!qzplat::WriteFile(handle_, at + done, static_cast<uint32_t>(piece), &written,
                                   nullptr) ||
                written != piece) {
                return false;
            }
            done += piece;
        }
        position_ = offset + length;
        return true;
    }

private:
    // Borrowed: put_in_place opens the handle and closes it once the sink is gone.
    qzplat::file_handle handle_;
    // Where the file pointer stands. A new file starts at 0, so a first write at offset 0 needs no
    // seek.
    uint64_t position_ = 0;
};

// A name no other writer picks at the same moment, in this process or
// another: a counter, the clock and an address of this process.
std::string temporary_name() {
    // Relaxed order is enough: only the uniqueness of each count matters, and it separates threads
    // that read the same clock value.
    static std::atomic<uint64_t> counter{0};
    image_checksum sum;
    uint64_t parts[3] = {
        counter.fetch_add(1, std::memory_order_relaxed),
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&counter))};
    sum.add(parts, sizeof parts);
    // The name takes 22 characters and a terminator. tidy_image_folder finds leftovers by this
    // prefix and suffix, so the two places must change together.
    char name[40];
    std::snprintf(name, sizeof name, "t-%016llx.tmp",
                  static_cast<unsigned long long>(sum.finish()));
    return name;
}

bool starts_with(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool ends_with(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    // The length test comes first: for a shorter text the subtraction would wrap around and
    // compare would throw.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Failures are passed over in silence, so a caller cannot tell from this whether the file is gone.
void delete_file(const cache_directory& folder, const std::string& name) {
    std::basic_string<qzplat::wide_char> path = folder.file_path(name.c_str());
    if (!path.empty()) qzplat::DeleteFileW(path.c_str());
}

// Writes a new file of the folder with `write` (given the stamp the file
// will have), stamps it and moves it to `name`. The stamp's write time is
// the file's own creation time in whole even seconds, which every file
// system keeps exactly.
template <typename Write>
image_publish_result put_in_place(const cache_directory& folder, const std::string& name,
                                  bool replace, Write write) {
    std::string temporary;
    qzplat::file_handle handle = qzplat::invalid_file_handle();
    // Only cannot_create is worth another name, for up to four attempts; any other problem ends
    // the attempt at once.
    for (int attempt = 0; attempt < 4 && handle == qzplat::invalid_file_handle(); ++attempt) {
        temporary = temporary_name();
        cache_problem problem =
            folder.open_file(temporary.c_str(), cache_directory::file_mode::create_new, handle);
        if (problem != cache_problem::none && problem != cache_problem::cannot_create) {
            return image_publish_result::failed;
        }
    }
    if (handle == qzplat::invalid_file_handle()) return image_publish_result::failed;
    qzplat::file_information info{};
    // This flag carries success through the steps below, so that a failure in one of them still
    // reaches CloseHandle and the deletion of the temporary file. Without the file's information
    // there is no true stamp to give, and nothing is written.
    bool written = qzplat::GetFileInformationByHandle(handle, &info) != 0;
    const uint64_t two_seconds = 2 * ticks_per_second;
    // Integer division rounds the time down to an even second: 35000000 ticks (3.5 s) become 1 *
    // 20000000, which is 2 s. The stamp is settled before the write because it is stored inside
    // the image.
    image_stamp stamp{info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
                      ticks_of(info.ftLastWriteTime) / two_seconds * two_seconds};
    uint64_t size = 0;
    if (written) {
        file_sink sink(handle);
        size = write(sink, stamp);
        written = size != 0 && qzplat::FlushFileBuffers(handle) != 0;
    }
    if (written) {
        // The time is set after the last write, since writing changes it. Reading it back proves
        // that the file system kept it exactly; if it had not, map_catalog_image would find the
        // stamp wrong and check the whole image each time. The size must also equal what the
        // writer reported.
        qzplat::file_time time{static_cast<uint32_t>(stamp.write_time),
                               static_cast<uint32_t>(stamp.write_time >> 32)};
        qzplat::file_information after{};
        written = qzplat::SetFileTime(handle, nullptr, nullptr, &time) != 0 &&
                  qzplat::GetFileInformationByHandle(handle, &after) != 0 &&
                  ticks_of(after.ftLastWriteTime) == stamp.write_time &&
                  join(after.nFileSizeHigh, after.nFileSizeLow) == size;
    }
    qzplat::CloseHandle(handle);
    std::basic_string<qzplat::wide_char> from = folder.file_path(temporary.c_str());
    std::basic_string<qzplat::wide_char> to = folder.file_path(name.c_str());
    if (!written || from.empty() || to.empty()) {
        delete_file(folder, temporary);
        return image_publish_result::failed;
    }
    // Without the replace flag the move fails when the target exists, so the first of several
    // writers wins and the others report already_there.
    if (qzplat::MoveFileExW(from.c_str(), to.c_str(),
                            replace ? qzplat::movefile_replace_existing : 0) != 0) {
        return image_publish_result::published;
    }
    // The error is fetched before delete_file, whose own system call can overwrite it.
    const uint32_t error = qzplat::GetLastError();
    delete_file(folder, temporary);
    return error == qzplat::error_already_exists || error == qzplat::error_file_exists
               ? image_publish_result::already_there
               : image_publish_result::failed;
}

// An image checked whole, published again under the stamp of a file of its
// own: its bytes as they are, with the header's stamp made anew.
void publish_again(const cache_directory& folder, const std::string& name,
                   const unsigned char* image, uint64_t size) {
    // The result is dropped on purpose: if this fails, the caller still has the view it checked,
    // and a later process merely checks the whole file again.
    put_in_place(folder, name, true, [&](image_sink& sink, const image_stamp& stamp) -> uint64_t {
        image_header header;
        std::memcpy(&header, image, sizeof header);
        unsigned char bytes[sizeof header];
        std::memcpy(bytes, &header, sizeof header);
        // The view is mapped read-only, so the new stamp goes into this copy of the header.
        restamp_image(bytes, stamp);
        // The body is copied from just past the header, and the restamped header is written last,
        // at offset 0. The size is at least that of a header, because map_catalog_image refuses
        // shorter files.
        for (uint64_t done = sizeof header; done < size;) {
            uint64_t piece = std::min<uint64_t>(size - done, uint64_t{1} << 30);
            if (!sink.write(done, image + done, static_cast<size_t>(piece))) return 0;
            done += piece;
        }
        return sink.write(0, bytes, sizeof bytes) ? size : 0;
    });
}

// Reads `length` bytes at `offset` of an open file.
bool read_at(qzplat::file_handle handle, uint64_t offset, void* into, uint32_t length) {
    // ReadFile also succeeds with fewer bytes at the end of a file, so the count is compared as
    // well.
    uint32_t got = 0;
    return qzplat::SetFilePointerEx(handle, static_cast<int64_t>(offset), nullptr,
                                    qzplat::file_begin) != 0 &&
           qzplat::ReadFile(handle, into, length, &got, nullptr) != 0 && got == length;
}

// Whether the image at `name` was built from a version of a catalog file
// that is gone: the file its header names is missing or another version.
// Images of another build count as well (their catalog file changed);
// files that are no images of this format are left to the bound on the
// folder's size.
bool image_outlived_its_source(const cache_directory& folder, const std::string& name) {
    qzplat::file_handle handle = qzplat::invalid_file_handle();
    if (folder.open_file(name.c_str(), cache_directory::file_mode::read_existing, handle) !=
        cache_problem::none) {
        return false;
    }
    image_header header{};
    std::string path;
    // The order matters: the path's size is used only after the header's checksum matches. The
    // bound of 65536 keeps the allocation below small and the cast to 32 bits exact.
    bool readable =
        read_at(handle, 0, &header, sizeof header) &&
        std::memcmp(header.magic, image_magic, sizeof header.magic) == 0 &&
        header.format == image_format_version &&
        header.header_checksum == checksum_of(&header, offsetof(image_header, header_checksum)) &&
        header.parts[part_source_path].size < 65536;
    if (readable) {
        path.resize(static_cast<size_t>(header.parts[part_source_path].size));
        readable = path.empty() || read_at(handle, header.parts[part_source_path].offset, &path[0],
                                           static_cast<uint32_t>(path.size()));
    }
    qzplat::CloseHandle(handle);
    // An unreadable header or an image that names no source proves nothing about the source, so
    // the image is kept.
    if (!readable || path.empty()) return false;
    catalog_file source;
    if (open_catalog_file(path.c_str(), source) != catalog_file_result::ok) return true;
    const file_identity built_from{header.source_volume, header.source_index, header.source_size,
                                   header.source_write_time};
    return !same_version(source.identity, built_from);
}

struct folder_entry {
    std::string name;
    uint64_t size;
    uint64_t write_time;
};

// The folder's files whose names are plain ASCII, as this module names them.
std::vector<folder_entry> list_folder(const cache_directory& folder) {
    std::vector<folder_entry> entries;
    std::basic_string<qzplat::wide_char> pattern = folder.file_path("*");
    if (pattern.empty()) return entries;
    qzplat::find_data data{};
    qzplat::find_handle search = qzplat::FindFirstFileW(pattern.c_str(), &data);
    // A failed search gives an empty list, which leaves tidy_image_folder nothing to delete.
    if (search == qzplat::invalid_find_handle()) return entries;
    do {
        // In a do loop, continue goes to the condition, so the search still moves on past a
        // directory.
        if ((data.dwFileAttributes & qzplat::attribute_directory) != 0) continue;
        std::string name;
        bool plain = true;
        for (const qzplat::wide_char* unit = data.cFileName; *unit != 0; ++unit) {
            // Such a unit would not survive the cast to char, and deleting by the altered name
            // could hit another file.
            if (*unit >= 0x80) plain = false;
            name.push_back(static_cast<char>(*unit));
        }
        if (!plain) continue;
        entries.push_back(folder_entry{name, join(data.nFileSizeHigh, data.nFileSizeLow),
                                       ticks_of(data.ftLastWriteTime)});
    } while (qzplat::FindNextFileW(search, &data) != 0);
    qzplat::FindClose(search);
    return entries;
}

}  // namespace

image_map_result map_catalog_image(const cache_directory& folder, const image_source& source,
                                   const image_build& build, catalog*& mapped) noexcept {
    mapped = nullptr;
    try {
        const std::string name = image_file_name(source, build);
        qzplat::file_handle file = qzplat::invalid_file_handle();
        // Missing and refused are kept apart because a refused image has to be replaced, while a
        // missing one is simply written. Lack of memory says nothing about the file, so it counts
        // as failed.
        switch (folder.open_file(name.c_str(), cache_directory::file_mode::read_existing, file)) {
        case cache_problem::none:
            break;
        case cache_problem::missing:
            return image_map_result::absent;
        case cache_problem::out_of_memory:
            return image_map_result::failed;
        default:
            return image_map_result::refused;
        }
        qzplat::file_information info{};
        const bool known = qzplat::GetFileInformationByHandle(file, &info) != 0;
        const uint64_t size = join(info.nFileSizeHigh, info.nFileSizeLow);
        // The header is read through the view, so the file must hold at least that much; this also
        // rules out an empty file, which cannot be mapped. The SIZE_MAX test matters in a 32-bit
        // process, whose address space cannot hold a larger file.
        if (!known || size < sizeof(image_header) || size > SIZE_MAX) {
            qzplat::CloseHandle(file);
            return known ? image_map_result::refused : image_map_result::failed;
        }
        qzplat::file_handle mapping =
            qzplat::CreateFileMappingW(file, nullptr, qzplat::page_readonly, 0, 0, nullptr);
        // The mapping keeps the file open and the view keeps the mapping, so each handle can be
        // closed as soon as the next object exists.
        qzplat::CloseHandle(file);
        if (mapping == nullptr) return image_map_result::failed;
        const auto* view = static_cast<const unsigned char*>(
            qzplat::MapViewOfFile(mapping, qzplat::file_map_read, 0, 0, 0));
        qzplat::CloseHandle(mapping);
        if (view == nullptr) return image_map_result::failed;

        image_stamp stamp;
        if (check_image_header(view, size, source, build, &stamp) != image_check::usable) {
            qzplat::UnmapViewOfFile(view);
            return image_map_result::refused;
        }
        // A copy has another index or volume, and a later write normally changes the time. When
        // all three match, the pages of the body need not be read here.
        const bool as_stamped = stamp.volume == info.dwVolumeSerialNumber &&
                                stamp.index == join(info.nFileIndexHigh, info.nFileIndexLow) &&
                                stamp.write_time == ticks_of(info.ftLastWriteTime);
        if (!as_stamped) {
            if (!verify_image(view, size, build)) {
                qzplat::UnmapViewOfFile(view);
                return image_map_result::refused;
            }
            publish_again(folder, name, view, size);
        }
        auto* image = new (std::nothrow) mapped_image;
        if (image == nullptr) {
            qzplat::UnmapViewOfFile(view);
            return image_map_result::failed;
        }
        // The view now goes with the mapped_image, which carries the function that releases it.
        image->base = view;
        image->size = size;
        image->unmap = unmap_view;
        mapped = catalog_from_image(image, build);
        return mapped != nullptr ? image_map_result::mapped : image_map_result::failed;
    } catch (...) {
        return image_map_result::failed;
    }
}

image_publish_result publish_catalog_image(const cache_directory& folder,
                                           const image_source& source, const image_build& build,
                                           const catalog& made, const char* source_path,
                                           bool replace) noexcept {
    try {
        return put_in_place(folder, image_file_name(source, build), replace,
                            [&](image_sink& sink, const image_stamp& stamp) {
                                // The returned size is what put_in_place compares with the
                                // finished file; 0 counts as failure.
                                return write_catalog_image(made, source, build, source_path, stamp,
                                                           sink);
                            });
    } catch (...) {
        return image_publish_result::failed;
    }
}

void tidy_image_folder(const cache_directory& folder, const image_source& source,
                       const image_build& build, uint64_t limit) noexcept {
    try {
        const std::string published = image_file_name(source, build);
        std::vector<folder_entry> entries = list_folder(folder);
        uint64_t now = 0;
        // The newest write time in the folder serves as the present, so the unsigned subtraction
        // below cannot wrap around. If the newest file is from 10:00, a temporary file from 08:50
        // is deleted and one from 09:30 stays.
        for (const folder_entry& entry : entries) now = std::max(now, entry.write_time);
        std::vector<folder_entry> images;
        for (const folder_entry& entry : entries) {
            if (starts_with(entry.name, "t-") && ends_with(entry.name, ".tmp")) {
                if (now - entry.write_time > stale_temporary_ticks) delete_file(folder, entry.name);
                continue;
            }
            if (!starts_with(entry.name, "c-") || !ends_with(entry.name, ".qzimg")) continue;
            // The image just published is kept without looking at its source, but its size counts
            // towards the total.
            if (entry.name == published) {
                images.push_back(entry);
                continue;
            }
            if (image_outlived_its_source(folder, entry.name)) {
                delete_file(folder, entry.name);
                continue;
            }
            images.push_back(entry);
        }
        // Without a limit the work ends here, after stale temporary files and outlived images were
        // dealt with.
        if (limit == 0) return;
        uint64_t total = 0;
        for (const folder_entry& image : images) total += image.size;
        std::sort(images.begin(), images.end(), [](const folder_entry& a, const folder_entry& b) {
            return a.write_time < b.write_time;
        });
        // Sizes of 40, 30 and 50, oldest first, make 120; with a limit of 100 the 40 goes, 80
        // remain and the loop stops. If the published image alone exceeds the limit, the loop goes
        // through all the others and still leaves it.
        for (const folder_entry& image : images) {
            if (total <= limit) break;
            if (image.name == published) continue;
            delete_file(folder, image.name);
            total -= image.size;
        }
    } catch (...) {
        // The folder stays as it is until the next image is published.
    }
}

}  // namespace qz
