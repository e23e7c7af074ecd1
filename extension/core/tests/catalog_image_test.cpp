/*
 * Checks that a catalog written out as one flat image and mapped back answers lookups as the
 * original does, and that altered or mismatched images are refused. The fixture reads a made .mo
 * file into a catalog, writes its image into memory, and maps a copy of those bytes. The intended
 * order is header check, verification, then mapping. The fixture's load records the file's
 * identity in the shared source_, which both writing and checking use, so it must run first. The
 * refusal tests change a good image and often recompute its checksums to reach the checks behind
 * them. The last tests cover image names and the checksum alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalog_image.h"
#include "image_checksum.h"
#include "loaded_file.h"
#include "message_lookup.h"
#include "temp_dir.h"

using namespace qz;

namespace {

// A string header as the module's engine strings have it, in the fields the
// engine reads: a reference count, a type with flags, a hash, a length.
struct test_string_header {
    // The fields take 4 + 4 + 8 + 8 = 24 bytes without padding. The damage tests rely on the
    // reference count being first: they overwrite the four bytes that lie
    // sizeof(test_string_header) before a translation.
    uint32_t references;
    uint32_t type_info;
    uint64_t hash;
    uint64_t length;
};
constexpr uint32_t interned_type = 0x56;

void write_test_header(void* header, const char* bytes, uint32_t length) {
    // The top bit is set whatever the hash is, so a stored hash is never 0. test_header_is_sound
    // looks for that bit.
    test_string_header fields{1, interned_type, msgid_hash(bytes, length) | uint64_t{1} << 63,
                              length};
    std::memcpy(header, &fields, sizeof fields);
}

bool test_header_is_sound(const void* header, const char*, uint32_t length) {
    // Copied out before reading, so the header's address needs no particular alignment. Of the
    // hash the top bit is compared and not the value, while the reference count, type and length
    // must match exactly.
    test_string_header fields;
    std::memcpy(&fields, header, sizeof fields);
    return fields.references == 1 && fields.type_info == interned_type &&
           (fields.hash >> 63) == 1 && fields.length == length;
}

// The identity can be varied, so that a test can pose as another engine. The hasher has to stay
// msgid_hash, because the tests call that function directly when they look a key up in a mapped
// catalog.
image_build test_build(const std::string& identity = "test engine 1") {
    image_build build;
    build.identity = identity;
    build.layout.header_size = sizeof(test_string_header);
    build.layout.write_header = write_test_header;
    build.hasher = msgid_hash;
    build.header_is_sound = test_header_is_sound;
    return build;
}

// Stands in for a file on disk: it collects the written bytes and can be told to fail after a
// number of writes.
class memory_sink : public image_sink {
public:
    bool write(uint64_t offset, const void* bytes, size_t length) noexcept override {
        // Tested before it is counted down, so fail_after(0) refuses the very first write and
        // fail_after(2) lets two through. Once at 0 it stays there, and later writes fail as well.
        if (fail_after_ == 0) return false;
        --fail_after_;
        // Writes may come in any order or leave gaps: the buffer grows to the end of the piece,
        // and bytes not written yet are zero. A write inside the present size overwrites and does
        // not shorten the buffer.
        if (bytes_.size() < offset + length) bytes_.resize(offset + length);
        std::memcpy(bytes_.data() + offset, bytes, length);
        return true;
    }
    void fail_after(int writes) { fail_after_ = writes; }
    std::vector<unsigned char>& bytes() { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
    int fail_after_ = 1 << 30;
};

// The entries are chosen for the cases that lookups and damages need: long keys, plurals, a
// context, an empty translation and an embedded NUL. The long-key damage needs at least one key
// above inline_key_limit. The last plural has two forms although the header declares three.
// Lengths count bytes: "plików" takes 7, so its entry is 4 + 1 + 5 + 1 + 7 = 18.
const std::vector<mo_message> messages = sorted_messages({
    {"",
     "Content-Type: text/plain; charset=UTF-8\n"
     "Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2;\n"},
    {"Cancel", "Abbrechen"},
    {"Open the file you chose a moment ago", "Die gerade gewählte Datei öffnen"},
    {std::string("file\0files", 10), std::string("plik\0pliki\0plików", 18)},
    {std::string("menu\x04Open", 9), "Öffnen"},
    {"Empty", ""},
    // A plain msgid whose translation holds a NUL: qzgettext gives up to it.
    {"Cut", std::string("Eins\0Zwei", 9)},
    {std::string("%d long plural entry with a long singular\0%d long entries", 57),
     std::string("eins\0zwei", 9)},
});

// A catalog of `messages` read from a file the way a selection reads one.
class image_test : public ::testing::Test {
protected:
    catalog* load(const std::vector<mo_message>& entries) {
        dir_.write_catalog("de", "ui", write_mo(entries));
        loaded_file file;
        EXPECT_EQ(file.load(dir_.path(), "ui", "de", build_.layout), load_ok) << file.detail;
        // image_of and check_image_header both use this identity. Loading again replaces it, so an
        // image must be written and checked before the next load.
        source_.file = file.identity;
        catalog* made = make_catalog(file.contents, file.identity, nullptr, build_.hasher,
                                     build_.layout, header_plural_rule(file.contents));
        EXPECT_NE(made, nullptr);
        if (made != nullptr) {
            // No conversion took place here. The values are set by hand so that the image has
            // something recognizable to carry, which the mapped catalog must then show.
            made->conversion.outcome = codeset_outcome::converted;
            made->conversion.dropped = 2;
            std::strcpy(made->conversion.charset, "KOI8-R");
        }
        // The caller has to give the catalog back with release_catalog.
        return made;
    }

    std::vector<unsigned char> image_of(const catalog& made) {
        memory_sink sink;
        // The writer returns 0 on failure. The stamp has three different numbers, so that fields
        // read back in the wrong order would be noticed.
        EXPECT_NE(write_catalog_image(made, source_, build_, "/srv/locale/de/LC_MESSAGES/ui.mo",
                                      image_stamp{7, 8, 9}, sink),
                  0u);
        return sink.bytes();
    }

    // The image mapped, as far as a test maps: a copy it keeps.
    catalog* map(const std::vector<unsigned char>& image) {
        // Neither the header nor the tables are checked here: the tests that map an image run
        // check_image_header and verify_image on the same bytes first.
        auto* mapping = new mapped_image;
        auto* copy = new unsigned char[image.size()];
        std::memcpy(copy, image.data(), image.size());
        mapping->base = copy;
        mapping->size = image.size();
        // The copy was made with new[], so unmapping has to use delete[]. The lambda captures
        // nothing, and the base pointer it is handed is enough to free the copy.
        mapping->unmap = [](const unsigned char* base, uint64_t) noexcept { delete[] base; };
        return catalog_from_image(mapping, build_);
    }

    temp_dir dir_;
    image_build build_ = test_build();
    image_source source_;
};

// What every kind of lookup answers for a key, as one text.
std::string answers(const catalog& made, const std::string& key) {
    lookup_tables tables = tables_of(made);
    auto length = static_cast<uint32_t>(key.size());
    // The hasher is reached through the index. A catalog without an index has none to call, so 0
    // is passed as the hash.
    uint64_t hash = tables.index != nullptr ? tables.index->hasher(key.data(), key.size()) : 0;
    std::string out;
    const char* found = find_translation(tables, hash, key.data(), length);
    // Building a string from the bare pointer stops at the first NUL, so "Cut" is recorded as
    // "Eins". A dash marks a key that was not found, which keeps it apart from an empty
    // translation.
    out += found == nullptr ? "-" : std::string(found);
    int32_t entry = find_by_singular(tables, key.data(), length);
    // With the rule in `messages` these counts select forms 0, 1, 2 and 1. 22 is there for the n %
    // 10 part: it ends in 2 and takes the same form as 3.
    for (uint32_t n : {1u, 3u, 5u, 22u}) {
        out += "|";
        out += entry < 0
                   ? "-"
                   : std::string(translation_form(tables, entry, plural_form(made.plural, n)));
    }
    return out;
}

TEST_F(image_test, AMappedImageAnswersAsTheCatalogItWasWrittenFrom) {
    catalog* read = load(messages);
    ASSERT_NE(read, nullptr);
    std::vector<unsigned char> image = image_of(*read);
    EXPECT_EQ(image.size() % image_part_alignment, 0u);
    image_stamp stamp;
    ASSERT_EQ(check_image_header(image.data(), image.size(), source_, build_, &stamp),
              image_check::usable);
    EXPECT_EQ(stamp.volume, 7u);
    EXPECT_EQ(stamp.index, 8u);
    EXPECT_EQ(stamp.write_time, 9u);
    ASSERT_TRUE(verify_image(image.data(), image.size(), build_));
    EXPECT_EQ(image_source_path(image.data()), "/srv/locale/de/LC_MESSAGES/ui.mo");

    catalog* mapped = map(image);
    ASSERT_NE(mapped, nullptr);
    // Lookups also work without an index, as the next test shows, so equal answers alone would not
    // tell that these tables came through the image. Their pointers are therefore checked
    // separately.
    ASSERT_NE(mapped->image, nullptr);
    EXPECT_NE(mapped->msgids->index, nullptr);
    EXPECT_NE(mapped->slot_translations, nullptr);
    EXPECT_NE(mapped->forms.first, nullptr);
    EXPECT_TRUE(same_version(mapped->identity, read->identity));
    EXPECT_EQ(mapped->plural.nplurals(), 3u);
    EXPECT_EQ(mapped->plural_problem, read->plural_problem);
    EXPECT_EQ(mapped->conversion.outcome, codeset_outcome::converted);
    EXPECT_EQ(mapped->conversion.dropped, 2u);
    EXPECT_STREQ(mapped->conversion.charset, "KOI8-R");
    // Besides the stored msgids this asks for the singular alone, for the full plural msgid with
    // its NUL, for an absent key, and for a long key that differs from a stored one in its last
    // letter alone. That last one must be refused by comparing the key to its end.
    std::vector<std::string> keys = {"",
                                     "Cancel",
                                     "Open the file you chose a moment ago",
                                     "file",
                                     std::string("file\0files", 10),
                                     "menu\x04Open",
                                     "Empty",
                                     "Cut",
                                     "%d long plural entry with a long singular",
                                     "absent",
                                     "Open the file you chose a moment agO"};
    for (const std::string& key : keys) {
        EXPECT_EQ(answers(*mapped, key), answers(*read, key)) << key;
    }
    // The first "plik" is the answer to a plain lookup by the singular; the other four are the
    // forms for 1, 3, 5 and 22. Comparing with fixed text guards against both catalogs being wrong
    // in the same way.
    EXPECT_EQ(answers(*mapped, "file"), "plik|plik|pliki|plików|pliki");
    // Translations are laid out as the layout lays them out, headers and all.
    lookup_tables tables = tables_of(*mapped);
    const char* cancel = find_translation(tables, msgid_hash("Cancel", 6), "Cancel", 6);
    ASSERT_NE(cancel, nullptr);
    // The header in front is 24 bytes, itself a multiple of 8, so an aligned translation means
    // that the header's 64-bit fields are aligned too.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cancel) % 8, 0u);
    EXPECT_TRUE(test_header_is_sound(cancel - sizeof(test_string_header), cancel, 9));
    // A plain msgid's translation that holds a NUL: its first form, "Eins".
    int32_t cut = find_exact(tables, "Cut", 3);
    ASSERT_GE(cut, 0);
    // This compares addresses and not text: the plain lookup and the first form must lead to the
    // same bytes in the image.
    EXPECT_EQ(find_translation(tables, msgid_hash("Cut", 3), "Cut", 3),
              translation_form(tables, cut, 0).data());
    // The mapping goes with the last catalog that reads from it.
    release_catalog(read);
    release_catalog(mapped);
}

// An image of a catalog kept without an index (msgids out of order), one
// without plural forms and one without messages read as their catalogs do.
TEST_F(image_test, CatalogsWithoutIndexFormsOrMessages) {
    // The entries go to the file as they stand, without sorted_messages: the first case needs "b"
    // before "a" to be kept without an index. The last case has no messages at all, not even a
    // header.
    std::vector<std::vector<mo_message>> cases = {
        {{"b", "B"}, {"a", "A"}, {std::string("c\0cs", 4), std::string("C\0Cs", 4)}},
        {{"", "Plural-Forms: nplurals=1; plural=0;\n"}, {"x", "y"}},
        {},
    };
    for (const auto& entries : cases) {
        catalog* read = load(entries);
        ASSERT_NE(read, nullptr);
        std::vector<unsigned char> image = image_of(*read);
        ASSERT_EQ(check_image_header(image.data(), image.size(), source_, build_),
                  image_check::usable);
        ASSERT_TRUE(verify_image(image.data(), image.size(), build_));
        catalog* mapped = map(image);
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(mapped->msgids->index == nullptr, read->msgids->index == nullptr);
        // The keys of the different cases are asked of each catalog, so most catalogs also have to
        // answer for keys they lack.
        for (const char* key : {"a", "b", "c", "x", "", "none"}) {
            EXPECT_EQ(answers(*mapped, key), answers(*read, key)) << key;
        }
        release_catalog(read);
        release_catalog(mapped);
    }
}

TEST_F(image_test, AFailedWriteGivesNoImage) {
    catalog* read = load(messages);
    ASSERT_NE(read, nullptr);
    // Failing after 0 to 5 writes also requires that an image takes at least six writes: with
    // fewer, the last rounds would succeed and return a size.
    for (int writes = 0; writes < 6; ++writes) {
        memory_sink sink;
        sink.fail_after(writes);
        EXPECT_EQ(write_catalog_image(*read, source_, build_, "", image_stamp{}, sink), 0u)
            << writes;
    }
    image_source long_codeset = source_;
    // This sink does not fail, so the 0 must come from the codeset name of 80 characters, which
    // the writer has to refuse and not cut short.
    long_codeset.codeset = std::string(80, 'x');
    memory_sink sink;
    EXPECT_EQ(write_catalog_image(*read, long_codeset, build_, "", image_stamp{}, sink), 0u);
    release_catalog(read);
}

// Recomputes both checksums, so that a change reaches the checks behind them.
void reseal(std::vector<unsigned char>& image) {
    // Works on a copy of the header and puts it back at the end. The header's checksum is computed
    // last, once body_checksum has its new value, and covers the fields in front of
    // header_checksum. The image must be at least as long as the header, or the subtraction of
    // sizes would wrap around.
    image_header header;
    std::memcpy(&header, image.data(), sizeof header);
    header.body_checksum = checksum_of(image.data() + sizeof header, image.size() - sizeof header);
    header.header_checksum = checksum_of(&header, offsetof(image_header, header_checksum));
    std::memcpy(image.data(), &header, sizeof header);
}

image_header header_of(const std::vector<unsigned char>& image) {
    image_header header;
    std::memcpy(&header, image.data(), sizeof header);
    return header;
}

TEST_F(image_test, TheHeaderCheckRefusesWhatIsNotThisImage) {
    catalog* read = load(messages);
    ASSERT_NE(read, nullptr);
    const std::vector<unsigned char> good = image_of(*read);
    // The image holds its own copy of the data, so the catalog can go before the checks begin.
    release_catalog(read);
    struct refusal {
        const char* name;
        // A change may touch the image, the source or the build. Altering what is asked for, with
        // the image left good, tests the same comparison from the other side.
        std::function<void(std::vector<unsigned char>&, image_source&, image_build&)> change;
        image_check expected;
    };
    // Overwrites four bytes of the header and makes the checksums right again, so that the refusal
    // comes from the check of that field and not from the checksum.
    auto header_field = [](std::vector<unsigned char>& image, size_t offset, uint32_t value) {
        std::memcpy(image.data() + offset, &value, sizeof value);
        reseal(image);
    };
    // The expected results keep three kinds apart: bytes that do not form a sound image, an image
    // made for another engine or layout, and one made from another file, version or codeset.
    // Flipping a bit of the count without new checksums must give `damaged`, as must a count that
    // is one too high under correct checksums.
    const refusal refusals[] = {
        {"cut short", [](auto& image, auto&, auto&) { image.resize(image.size() - 64); },
         image_check::damaged},
        {"shorter than a header", [](auto& image, auto&, auto&) { image.resize(100); },
         image_check::damaged},
        {"longer", [](auto& image, auto&, auto&) { image.resize(image.size() + 64); },
         image_check::damaged},
        {"not an image", [](auto& image, auto&, auto&) { image[0] = 'X'; }, image_check::damaged},
        {"a header byte changed",
         [](auto& image, auto&, auto&) { image[offsetof(image_header, count)] ^= 1; },
         image_check::damaged},
        {"another format",
         [&](auto& image, auto&, auto&) {
             header_field(image, offsetof(image_header, format), image_format_version + 1);
         },
         image_check::other_build},
        {"another engine", [](auto&, auto&, auto& build) { build.identity = "test engine 2"; },
         image_check::other_build},
        {"another string header", [](auto&, auto&, auto& build) { build.layout.header_size = 32; },
         image_check::other_build},
        {"another version of the file (size)",
         [](auto&, auto& source, auto&) { ++source.file.size; }, image_check::other_source},
        {"another version of the file (write time)",
         [](auto&, auto& source, auto&) { ++source.file.write_time; }, image_check::other_source},
        {"another file", [](auto&, auto& source, auto&) { ++source.file.index; },
         image_check::other_source},
        {"another codeset", [](auto&, auto& source, auto&) { source.codeset = "UTF-8"; },
         image_check::other_source},
        {"a part outside the file",
         [&](auto& image, auto&, auto&) {
             header_field(
                 image,
                 offsetof(image_header, parts) + part_translation_block * sizeof(image_range),
                 static_cast<uint32_t>(image.size()));
         },
         image_check::damaged},
        {"a count the parts do not hold",
         [&](auto& image, auto&, auto&) {
             header_field(image, offsetof(image_header, count), header_of(image).count + 1);
         },
         image_check::damaged},
        {"a slot count the parts do not hold",
         [&](auto& image, auto&, auto&) {
             header_field(image, offsetof(image_header, slot_count),
                          header_of(image).slot_count + 1);
         },
         image_check::damaged},
        {"unknown flags",
         [&](auto& image, auto&, auto&) {
             header_field(image, offsetof(image_header, flags), header_of(image).flags | 64);
         },
         image_check::damaged},
    };
    for (const refusal& r : refusals) {
        // Fresh copies for each case, so that one change does not carry over into the next.
        std::vector<unsigned char> image = good;
        image_source source = source_;
        image_build build = build_;
        r.change(image, source, build);
        EXPECT_EQ(check_image_header(image.data(), image.size(), source, build), r.expected)
            << r.name;
    }
}

// Bytes changed behind the header: the checksum tells; changed with the
// checksums made anew (a lie only someone meaning it can tell), the tables'
// own checks refuse whatever would make a lookup read outside the image,
// loop or hand the engine a string it would write to.
TEST_F(image_test, VerificationRefusesChangedBytesAndTablesOutOfBounds) {
    catalog* read = load(messages);
    ASSERT_NE(read, nullptr);
    const std::vector<unsigned char> good = image_of(*read);
    const image_header header = header_of(good);
    release_catalog(read);
    auto part = [&](image_part which) { return header.parts[which].offset; };
    auto put32 = [](std::vector<unsigned char>& image, uint64_t at, uint32_t value) {
        std::memcpy(image.data() + at, &value, sizeof value);
    };
    auto first_taken_slot = [&](const std::vector<unsigned char>& image) {
        // The loop has no upper bound and relies on the index having at least one taken slot,
        // which holds for `messages`. A tag is two bytes wide, and 0 marks an empty slot.
        for (uint32_t slot = 0;; ++slot) {
            uint16_t tag;
            std::memcpy(&tag, image.data() + part(part_index_tags) + 2 * slot, sizeof tag);
            if (tag != 0) return slot;
        }
    };
    struct damage {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> change;
    };
    // The offsets follow the layout of the tables: entries are 8 bytes with the offset in the
    // second half, so + 8 + 4 is the offset of entry 1. Index slots are 16 bytes, starting with
    // the key's length and, for long keys, holding the offset at byte 8. 1u << 30 lies far beyond
    // the small blocks written here.
    const damage damages[] = {
        {"a msgid past its block",
         [&](auto& image) { put32(image, part(part_msgid_entries) + 8 + 4, 1u << 30); }},
        {"a translation past its block",
         [&](auto& image) { put32(image, part(part_translation_entries) + 8 + 4, 1u << 30); }},
        {"a translation off its layout",
         [&](auto& image) {
             uint32_t offset;
             std::memcpy(&offset, image.data() + part(part_translation_entries) + 8 + 4, 4);
             put32(image, part(part_translation_entries) + 8 + 4, offset + 1);
         }},
        {"a string header the engine would write to",
         [&](auto& image) {
             uint32_t offset;
             std::memcpy(&offset, image.data() + part(part_translation_entries) + 8 + 4, 4);
             // The reference count is the first field of the header, which ends where the
             // translation begins. 2 is a valid number, but test_header_is_sound accepts nothing
             // but 1.
             put32(image, part(part_translation_block) + offset - sizeof(test_string_header), 2);
         }},
        {"a string without its NUL",
         [&](auto& image) {
             catalog_entry entry;
             std::memcpy(&entry, image.data() + part(part_translation_entries) + 8, 8);
             // offset + length is the place of the closing NUL, one past the last byte of the
             // text.
             image[part(part_translation_block) + entry.offset + entry.length] = 'x';
         }},
        {"an index slot for an entry past the table",
         [&](auto& image) {
             // Entries are numbered from 0, so count itself is the first number past the table.
             put32(image, part(part_index_entries) + 4 * first_taken_slot(image), header.count);
         }},
        {"a long key past its block",
         [&](auto& image) {
             for (uint32_t slot = 0; slot < header.slot_count; ++slot) {
                 uint32_t length;
                 std::memcpy(&length, image.data() + part(part_index_slots) + 16 * slot, 4);
                 // The length field also carries alias_flag, which has to be masked off before
                 // comparing. Short keys are passed over, because it is the long ones that refer
                 // to a block by offset.
                 if ((length & ~alias_flag) > inline_key_limit) {
                     put32(image, part(part_index_slots) + 16 * slot + 8, 1u << 30);
                     return;
                 }
             }
         }},
        {"no empty slot to end a probe",
         [&](auto& image) {
             // A probe for an absent key ends at an empty slot, so with each tag set to 1 it would
             // go round without end. The slots are pointed at entry 0, which is within the table.
             for (uint32_t slot = 0; slot < header.slot_count; ++slot) {
                 uint16_t tag = 1;
                 std::memcpy(image.data() + part(part_index_tags) + 2 * slot, &tag, 2);
                 put32(image, part(part_index_entries) + 4 * slot, 0);
                 put32(image, part(part_slot_translations) + 4 * slot, no_slot_offset);
             }
         }},
        {"a slot translation that is not its entry's",
         [&](auto& image) {
             put32(image, part(part_slot_translations) + 4 * first_taken_slot(image), 8);
         }},
        {"plural forms past the forms' table",
         [&](auto& image) {
             for (uint32_t i = 0; i < header.count; ++i) {
                 uint32_t first;
                 std::memcpy(&first, image.data() + part(part_form_first) + 4 * i, 4);
                 // Entries whose first form is 0 are passed over. The one found is sent to
                 // form_count, one past the last form in the table.
                 if (first != 0) {
                     put32(image, part(part_form_first) + 4 * i, header.form_count);
                     return;
                 }
             }
         }},
        {"a plural form past its block",
         [&](auto& image) { put32(image, part(part_form_entries) + 4, 1u << 30); }},
    };
    std::vector<unsigned char> changed = good;
    // Exclusive or with a nonzero value is certain to change the byte. The image is not resealed
    // here, so the body's checksum has to notice.
    changed[part(part_translation_block) + 30] ^= 0x20;
    EXPECT_FALSE(verify_image(changed.data(), changed.size(), build_)) << "a changed byte";
    for (const damage& d : damages) {
        std::vector<unsigned char> image = good;
        d.change(image);
        // Some damages search for a suitable slot or entry and change nothing if there is none.
        // This stops the test before an untouched image could be mistaken for a damaged one.
        ASSERT_NE(image, good) << d.name;
        reseal(image);
        // The damages lie behind the header and the checksums are right again, so the header check
        // must still pass. What refuses the image below is then the verification of the tables.
        ASSERT_EQ(check_image_header(image.data(), image.size(), source_, build_),
                  image_check::usable)
            << d.name;
        EXPECT_FALSE(verify_image(image.data(), image.size(), build_)) << d.name;
    }
}

TEST_F(image_test, ARestampedImageKeepsItsHeaderSound) {
    catalog* read = load(messages);
    ASSERT_NE(read, nullptr);
    std::vector<unsigned char> image = image_of(*read);
    release_catalog(read);
    // Changes the image in place, and reseal is not called afterwards: restamp_image itself must
    // leave the header's checksum right, and the body as it was.
    restamp_image(image.data(), image_stamp{70, 80, 90});
    image_stamp stamp;
    ASSERT_EQ(check_image_header(image.data(), image.size(), source_, build_, &stamp),
              image_check::usable);
    EXPECT_EQ(stamp.volume, 70u);
    EXPECT_EQ(stamp.index, 80u);
    EXPECT_EQ(stamp.write_time, 90u);
    EXPECT_TRUE(verify_image(image.data(), image.size(), build_));
}

// Names tell every source, codeset and build apart, and the versions of
// one catalog file share a prefix.
TEST(ImageName, NamesWhatTheImageIsBuiltFrom) {
    image_source source{file_identity{1, 2, 3, 4}, ""};
    image_build build = test_build();
    const std::string name = image_file_name(source, build);
    EXPECT_EQ(name, image_file_name(source, build));
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // that the name begins with the prefix.
    EXPECT_EQ(name.rfind(image_file_prefix(source.file), 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 6), ".qzimg");
    std::vector<std::string> others;
    image_source other = source;
    other.file.size = 5;
    others.push_back(image_file_name(other, build));
    other = source;
    other.file.write_time = 5;
    others.push_back(image_file_name(other, build));
    other = source;
    other.codeset = "UTF-8";
    others.push_back(image_file_name(other, build));
    // Another build changes the name but not the prefix, which depends on the file alone.
    others.push_back(image_file_name(source, test_build("test engine 2")));
    for (const std::string& another : others) {
        EXPECT_NE(another, name);
        EXPECT_EQ(another.rfind(image_file_prefix(source.file), 0), 0u) << another;
    }
    other = source;
    other.file.index = 3;
    // A different file index makes a different file, so here even the prefix must differ.
    EXPECT_NE(image_file_name(other, build).rfind(image_file_prefix(source.file), 0), 0u);
}

TEST(ImageChecksum, PiecesOfAnySizeSumAsOneRun) {
    std::string text;
    // Steps of 7 run through all 256 byte values before repeating, so the text contains zeros and
    // bytes with the top bit set.
    for (int i = 0; i < 1000; ++i) text += static_cast<char>(i * 7);
    const uint64_t whole = checksum_of(text.data(), text.size());
    // The sizes lie below, at and above 64, and 1000 is a multiple of 1 and 200 but not of 3, 63,
    // 64 or 65. With 64 the last piece is 1000 - 15 * 64 = 40 bytes.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
        image_checksum sum;
        for (size_t at = 0; at < text.size(); at += piece) {
            sum.add(text.data() + at, std::min(piece, text.size() - at));
        }
        EXPECT_EQ(sum.finish(), whole) << piece;
    }
    std::string swapped = text;
    // Bytes 0 and 64 hold 0 and 192 (64 * 7 modulo 256), so the swap really changes the text. A
    // sum that merely added up bytes 64 apart would miss it.
    std::swap(swapped[0], swapped[64]);
    EXPECT_NE(checksum_of(swapped.data(), swapped.size()), whole);
    EXPECT_NE(checksum_of(text.data(), text.size() - 1), whole);
    // A zero byte added at the end must change the sum, so a text and the same text padded with a
    // zero are told apart.
    std::string longer = text + std::string(1, '\0');
    EXPECT_NE(checksum_of(longer.data(), longer.size()), whole);
}

}  // namespace
