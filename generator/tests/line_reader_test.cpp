#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every piece that read_line_piece returns for `input`, with its bytes as
// counted (zero bytes included).
std::vector<std::string> pieces_of(const std::string& input) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    std::fwrite(input.data(), 1, input.size(), f);
    std::rewind(f);
    std::vector<std::string> pieces;
    char buffer[line_buffer_size];
    for (;;) {
        uint32_t n = read_line_piece(f, buffer);
        if (n == 0) break;
        EXPECT_EQ(buffer[n], '\0');
        pieces.emplace_back(buffer, n);
    }
    std::fclose(f);
    return pieces;
}

using pieces = std::vector<std::string>;

TEST(LineReader, StopsAfterLineFeed) {
    EXPECT_EQ(pieces_of(""), pieces{});
    EXPECT_EQ(pieces_of("abc"), pieces{"abc"});
    EXPECT_EQ(pieces_of("a\nbc\n\n"), (pieces{"a\n", "bc\n", "\n"}));
}

TEST(LineReader, CutsLongLinesAt4094Characters) {
    std::string x4093(4093, 'x'), x4094(4094, 'x');
    EXPECT_EQ(pieces_of(x4093 + "\n"), pieces{x4093 + "\n"});
    EXPECT_EQ(pieces_of(x4094 + "\n"), (pieces{x4094, "\n"}));
    EXPECT_EQ(pieces_of(x4094 + "y\n"), (pieces{x4094, "y\n"}));
    EXPECT_EQ(pieces_of(x4094 + x4094 + "z"), (pieces{x4094, x4094, "z"}));
}

TEST(LineReader, ZeroBytesCountAsCharacters) {
    EXPECT_EQ(pieces_of(std::string("a\0b\n", 4) + "c\n"),
              (pieces{std::string("a\0b\n", 4), "c\n"}));
}

#if !defined(_WIN32)
// Windows gets these from the C run time's text mode on standard input; the
// file here would be binary there.
TEST(LineReader, CarriageReturnLineFeedReadsAsLineFeed) {
    EXPECT_EQ(pieces_of("a\r\nb\r\n"), (pieces{"a\n", "b\n"}));
    EXPECT_EQ(pieces_of("\r\n\r\n"), (pieces{"\n", "\n"}));
    EXPECT_EQ(pieces_of("a\r\r\n"), (pieces{"a\r\n"}));
    EXPECT_EQ(pieces_of("a\rb\n"), (pieces{"a\rb\n"}));
    EXPECT_EQ(pieces_of("a\r"), (pieces{"a\r"}));
    EXPECT_EQ(pieces_of("a\n\r"), (pieces{"a\n", "\r"}));
    EXPECT_EQ(pieces_of("\r\r"), (pieces{"\r\r"}));
}

TEST(LineReader, CtrlZEndsTheInput) {
    EXPECT_EQ(pieces_of("a\n\x1a\nb\n"), pieces{"a\n"});
    EXPECT_EQ(pieces_of("ab\x1a"
                        "cd\n"),
              pieces{"ab"});
    EXPECT_EQ(pieces_of("a\r\x1a\n"), pieces{"a\r"});
    EXPECT_EQ(pieces_of("\x1a"), pieces{});
}

TEST(LineReader, CarriageReturnLineFeedAtTheCut) {
    std::string x4093(4093, 'x'), x4094(4094, 'x');
    // Folded before counting: 4093 characters and the line feed fit.
    EXPECT_EQ(pieces_of(x4093 + "\r\n"), pieces{x4093 + "\n"});
    EXPECT_EQ(pieces_of(x4094 + "\r\n"), (pieces{x4094, "\n"}));
    // A lone carriage return is kept and can end a piece.
    EXPECT_EQ(pieces_of(x4093 + "\ry\n"), (pieces{x4093 + "\r", "y\n"}));
}
#endif

}  // namespace
