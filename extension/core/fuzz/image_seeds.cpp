// Writes the starting corpus of the image fuzz target into a folder: the
// images of a few catalogs from the tests' MO writer, as the module writes
// them.
//   qzfuzz_image_seeds <folder>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog.h"
#include "catalog_image.h"
#include "image_fuzz_build.h"
#include "mo_loader.h"
#include "temp_dir.h"

namespace {

// Keeps the image in memory. Writes may come in any order: the buffer grows to the furthest end
// seen, and a gap reads as zeros until it is filled. Writing 8 bytes at offset 24 into an empty
// sink gives 32 bytes, the first 24 zero.
class vector_sink : public qz::image_sink {
public:
    bool write(uint64_t offset, const void* bytes, size_t length) noexcept override {
        if (out.size() < offset + length) out.resize(offset + length);
        std::memcpy(out.data() + offset, bytes, length);
        return true;
    }
    std::vector<unsigned char> out;
};

// Goes through a real file because the loader reads catalogs from a folder. An empty result means
// that some step failed.
std::vector<unsigned char> image_of(const std::vector<mo_message>& messages) {
    // Must be the build the fuzz target checks against, or its header check would refuse the seeds
    // as they stand.
    const qz::image_build build = image_fuzz::build();
    temp_dir dir;
    dir.write_catalog("xx", "seed", write_mo(messages));
    qz::catalog_file file;
    char detail[qz::load_detail_size];
    qz::mo_contents contents;
    if (qz::open_catalog(dir.path().c_str(), "xx", "seed", file, detail) != qz::load_ok ||
        qz::read_mo_file(file, build.layout, contents, detail) != qz::load_ok) {
        return {};
    }
    qz::catalog* made = qz::make_catalog(contents, file.identity, nullptr, build.hasher,
                                         build.layout, qz::header_plural_rule(contents));
    if (made == nullptr) return {};
    vector_sink sink;
    // The file identity differs from run to run, which does no harm: the fuzz target takes the
    // expected source from the image's own header.
    qz::image_source source{file.identity, ""};
    uint64_t size =
        qz::write_catalog_image(*made, source, build, "/seed.mo", qz::image_stamp{}, sink);
    // Released before the size is looked at, so a failed write frees the catalog too; the sink has
    // its own copy of the bytes.
    qz::release_catalog(made);
    return size == 0 ? std::vector<unsigned char>{} : sink.out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The first catalog has three plural forms: n = 1 picks form 0, 3 picks form 1 and 5 picks
    // form 2. It also has a msgid with a context before \x04 and an empty translation. The second
    // is out of order, so it gets no index, and the last has no messages.
    const std::vector<std::vector<mo_message>> catalogs = {
        sorted_messages({
            {"",
             "Content-Type: text/plain; charset=UTF-8\n"
             "Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2;\n"},
            {"Cancel", "Abbrechen"},
            {"Open the file you chose a moment ago", "Die gerade gew\xc3\xa4hlte Datei"},
            {std::string("file\0files", 10), std::string("plik\0pliki\0plik\xc3\xb3w", 18)},
            {std::string("menu\x04Open", 9),
             "\xc3\x96"
             "ffnen"},
            {"Empty", ""},
        }),
        {{"b", "B"}, {"a", "A"}},
        {},
    };
    int written = 0;
    for (const auto& messages : catalogs) {
        std::vector<unsigned char> image = image_of(messages);
        // Even the catalog without messages must give a nonempty image, so empty can stand for
        // failure here.
        if (image.empty()) {
            std::fprintf(stderr, "cannot make a seed image\n");
            return 1;
        }
        std::string path = std::string(argv[1]) + "/image-" + std::to_string(written++);
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(image.data(), 1, image.size(), out) != image.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
