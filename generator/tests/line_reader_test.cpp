#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include "failing_input.h"

#include <unistd.h>
#endif

namespace {

// Every piece that read_line_piece returns from `stream`, with its bytes as
// counted (zero bytes included), and how the reading ended.
struct reading {
    std::vector<std::string> pieces;
    read_outcome end;
};

reading read_all(std::FILE* stream) {
    reading r{{}, read_piece};
    char buffer[line_buffer_size];
    uint32_t n = 0;
    while ((r.end = read_line_piece(stream, buffer, &n)) == read_piece) {
        EXPECT_EQ(buffer[n], '\0');
        r.pieces.emplace_back(buffer, n);
    }
    return r;
}

// The pieces of `input`, read from a file to its end.
std::vector<std::string> pieces_of(const std::string& input) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    std::fwrite(input.data(), 1, input.size(), f);
    std::rewind(f);
    reading r = read_all(f);
    std::fclose(f);
    EXPECT_EQ(r.end, read_end) << "a file read to its end";
    return r.pieces;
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
// A read error ends the input as a failure, not as its end, and the part
// of a piece read before it is no piece.
TEST(LineReader, ReadErrorIsNoEndOfInput) {
    const struct {
        const char* name;
        std::string before_error;
        std::vector<std::string> pieces;
    } cases[] = {
        {"before any input", "", {}},
        {"at a line boundary", "a\nbc\n", {"a\n", "bc\n"}},
        {"in the middle of a line", "a\nbc", {"a\n"}},
        {"after a carriage return", "a\nbc\r", {"a\n"}},
        {"after a cut piece", std::string(4094, 'x') + "y", {std::string(4094, 'x')}},
    };
    for (const auto& c : cases) {
        failing_input input = make_failing_input(c.before_error);
        std::FILE* stream = fdopen(dup(input.read_fd), "r");
        ASSERT_NE(stream, nullptr);
        reading r = read_all(stream);
        EXPECT_EQ(r.end, read_failed) << c.name;
        EXPECT_EQ(r.pieces, c.pieces) << c.name;
        std::fclose(stream);
        close_failing_input(input);
    }
}
#endif

}  // namespace
