// Writes the starting corpus of one fuzz target into a folder:
//   qzfuzz_seeds mo|find|utf|chain <folder>
// The catalogs come from the tests' MO writer, so the seeds follow the
// fixtures when they change.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mo_writer.h"

namespace {

using seed = std::vector<unsigned char>;

seed bytes_of(const std::string& text) { return seed(text.begin(), text.end()); }

// Strings with an inner NUL are given their length, since a plain literal would stop at the NUL:
// "file\0files" is 4 + 1 + 5 = 10 bytes, singular and plural in one msgid.
std::vector<seed> catalog_seeds() {
    const std::vector<mo_message> three = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"Cancel", "Abbrechen"},
        {"Open", "Offnen"},
    };
    std::vector<seed> seeds = {
        write_mo(three),
        write_mo(three, true),
        write_mo({}),
        write_mo(sorted_messages({
            {std::string("file\0files", 10), std::string("Datei\0Dateien", 13)},
            {"\xe4\xb8\xad\xe6\x96\x87", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},
            {"empty translation", ""},
        })),
    };
    // Three translations sharing one string: overlapping descriptors.
    mo_bytes shared = write_mo(three);
    // Descriptor 0 of the translations is copied over descriptors 1 and 2, so all three msgids
    // translate to the Content-Type text. The other translations stay in the file with nothing
    // naming them.
    for (size_t i = 1; i < 3; ++i) {
        size_t from = mo_descriptor_offset(3, 0, true);
        size_t to = mo_descriptor_offset(3, i, true);
        // A descriptor is a length and then an offset 4 bytes on. Both must move together, or a
        // length would go with another string's place.
        put_le32(shared, to, get_le32(shared, from));
        put_le32(shared, to + 4, get_le32(shared, from + 4));
    }
    seeds.push_back(shared);
    // Catalogs in other charsets, one with a translation invalid in its own.
    seeds.push_back(write_mo(sorted_messages({
        {"", "Content-Type: text/plain; charset=KOI8-R\n"},
        {"Open", "\xef\xd4\xcb\xd2\xd9\xd4\xd8"},
        {std::string("file\0files", 10), std::string("\xc6\xc1\xca\xcc\0\xc6\xc1", 7)},
    })));
    // 0xa4 opens a two-byte EUC-JP character whose second byte never comes; the entry before it
    // holds two whole characters.
    seeds.push_back(write_mo(sorted_messages({
        {"", "Content-Type: text/plain; charset=EUC-JP\n"},
        {"Open", "\xb3\xab\xa4\xaf"},
        {"cut", "\xa4"},
    })));
    // Msgids out of order: a file the loader accepts but lookups cannot trust.
    seeds.push_back(write_mo({{"b", "1"}, {"a", "2"}, {"", "3"}}));
    mo_bytes truncated = write_mo(three);
    // The header and descriptors stay as written, so they describe a file 4 bytes longer than this
    // one.
    truncated.resize(truncated.size() - 4);
    seeds.push_back(truncated);
    return seeds;
}

// flags (bit 0: sorted), key length, key, then length-prefixed entries.
seed table_seed(bool sorted, const std::string& key, const std::vector<std::string>& entries) {
    // Lengths are single bytes, so the key and each entry must stay within 255 bytes; a length of
    // 300 would be stored as 44 and the rest read as further entries. Key "bb" with entries "" and
    // "a" becomes 1, 2, b, b, 0, 1, a.
    seed s = {static_cast<unsigned char>(sorted ? 1 : 0), static_cast<unsigned char>(key.size())};
    s.insert(s.end(), key.begin(), key.end());
    for (const std::string& e : entries) {
        s.push_back(static_cast<unsigned char>(e.size()));
        s.insert(s.end(), e.begin(), e.end());
    }
    return s;
}

// In turn: a key missing between "b" and "c", a table of one, an empty key in an empty table, a
// plural msgid beside its bare singular, and an unsorted table with a duplicate. The entries 0x80
// and 0xff sort last only when bytes compare as unsigned.
std::vector<seed> lookup_seeds() {
    return {
        table_seed(true, "bb", {"", "a", "b", "c"}),
        table_seed(true, "Open", {"Open"}),
        table_seed(true, "", {}),
        table_seed(true, std::string("file\0files", 10),
                   {"file", std::string("file\0files", 10), "zebra", "\x80", "\xff"}),
        table_seed(false, "a", {"c", "b", "a", "", "a"}),
    };
}

std::vector<seed> conversion_seeds() {
    std::vector<seed> seeds;
    // After well-formed texts of one to four bytes a character come a byte UTF-8 never uses, an
    // encoded surrogate (U+D800), an overlong zero and a value past the end of Unicode (0x110000).
    // "b" is a literal of its own because \xffb would be read as one escape.
    for (const char* text :
         {"hello.txt", "caf\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87", "a\xf0\x9f\x98\x80z",
          "a\xff"
          "b",
          "\xed\xa0\x80", "\xe0\x80\x80", "\xf4\x90\x80\x80", "dir/sub\\name"}) {
        seeds.push_back(bytes_of(text));
    }
    // UTF-16 names: a surrogate pair, then a lone high and a lone low surrogate.
    seeds.push_back({'a', 0, 0x3d, 0xd8, 0x00, 0xde, 'z', 0});
    // Units are low byte first: 3d d8 is 0xD83D, a high surrogate followed by x instead of its
    // partner, and 00 de is 0xDE00, a low one with nothing before it to pair with.
    seeds.push_back({0x3d, 0xd8, 'x', 0, 0x00, 0xde});
    return seeds;
}

std::vector<seed> chain_seeds() {
    std::vector<seed> seeds;
    // Each string is one whole list. Between them they hold a name with every part, a C with a
    // name still after it, empty pieces, path separators, a Windows device name, a trailing dot
    // and names without a language.
    for (const char* list : {"de_DE.UTF-8@euro", "de_CH:de", "sr_RS@latin:sr:C:en",
                             "::pt_BR::", "../x:de/x:CON:de.:de_DE.8859-1", "_DE:.UTF-8:@euro"}) {
        seeds.push_back(bytes_of(list));
    }
    return seeds;
}

// Stops at the first failure and leaves the files already written in place.
bool write_seeds(const std::vector<seed>& seeds, const std::string& folder) {
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::string path = folder + "/seed-" + std::to_string(i);
        // Binary mode matters on Windows, where text mode would write each 0x0a byte as two.
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        bool written = seeds[i].empty() ||
                       std::fwrite(seeds[i].data(), 1, seeds[i].size(), file) == seeds[i].size();
        // The close comes first in the condition so that it happens even after a short write. Its
        // own result counts because buffered bytes may reach the disk only then.
        if (std::fclose(file) != 0 || !written) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s mo|find|utf|chain <folder>\n", argv[0]);
        return 2;
    }
    std::vector<seed> seeds;
    if (std::strcmp(argv[1], "mo") == 0) {
        seeds = catalog_seeds();
    } else if (std::strcmp(argv[1], "find") == 0) {
        seeds = lookup_seeds();
    } else if (std::strcmp(argv[1], "utf") == 0) {
        seeds = conversion_seeds();
    } else if (std::strcmp(argv[1], "chain") == 0) {
        seeds = chain_seeds();
    } else {
        std::fprintf(stderr, "unknown corpus: %s\n", argv[1]);
        return 2;
    }
    if (!write_seeds(seeds, argv[2])) {
        std::fprintf(stderr, "cannot write seeds into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
