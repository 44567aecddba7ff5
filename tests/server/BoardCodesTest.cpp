// The codes file: which boards a server keeps and the codes that reach them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BoardCodes.h"

namespace gm::board {
namespace {

// The input mixes single spaces, runs of spaces, tabs and trailing blanks, so fields must be split
// on whitespace of either kind and a leading tab must not count as an empty field.
TEST(BoardCodes, ReadsBoardsSkippingCommentsAndBlankLines) {
    std::string error;
    const auto boards =
        parseCodes("# name write read\n\nfriends  W-123_a.b  R456\n\tclub\tWc\tRc  \n", "codes.txt", error);
    ASSERT_TRUE(boards) << error;
    ASSERT_EQ(boards->size(), 2u);
    EXPECT_EQ((*boards)[0].name, "friends");
    EXPECT_EQ((*boards)[0].writeCode, "W-123_a.b");
    EXPECT_EQ((*boards)[0].readCode, "R456");
    EXPECT_EQ((*boards)[1].name, "club");
    EXPECT_EQ((*boards)[1].readCode, "Rc");
}

// The codes that sit on a faulty line contain the text SECRET, so one search of the error shows
// whether a code leaked into it.
TEST(BoardCodes, RefusesMalformedFilesNamingTheLineAndNeverACode) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a SECRETW1\n", "codes.txt:1: expected three fields"},
        {"ok Wok Rok\nb SECRETW1 SECRETR1 extra\n", "codes.txt:2: expected three fields"},
        {"b/c SECRETW1 SECRETR1\n", "codes.txt:1: the board name must be"},
        {"b SECRET|W1 SECRETR1\n", "codes.txt:1: board 'b': a code must be"},
        {"b SECRETW1 SECRETW1\n", "codes.txt:1: board 'b': every code must differ"},
        {"a Wa Ra\nb SECRETW1 Wa\n", "codes.txt:2: board 'b': every code must differ"},
        {"a Wa Ra\na SECRETW1 SECRETR1\n", "codes.txt:2: board 'a' is named twice"},
        {"# only a comment\n", "codes.txt: no boards"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseCodes(c.text, "codes.txt", error)) << c.text;
        // A match at position 0 compares the start of the message, which leaves the wording after
        // it free to change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << error;
    }
}

TEST(BoardCodes, RefusesAMissingOrOversizedFile) {
    std::string error;
    EXPECT_FALSE(readCodesFile("/nonexistent/codes.txt", error));
    EXPECT_EQ(error, "/nonexistent/codes.txt: cannot be read");

    std::string many;
    for (std::size_t i = 0; i <= kMaxBoards; ++i)
        many += "b" + std::to_string(i) + " w" + std::to_string(i) + " r" + std::to_string(i) + "\n";
    EXPECT_FALSE(parseCodes(many, "codes.txt", error));
    EXPECT_EQ(error, "codes.txt:101: more than 100 boards");

    const std::filesystem::path big =
        std::filesystem::temp_directory_path() / ("gravemoor-codes-" + std::to_string(::getpid()));
    // The content is one valid board and one long comment, so size is the sole ground for refusal:
    // 8 bytes over the limit. The temporary stream closes at the end of this statement, before the
    // file is read.
    std::ofstream(big) << "a Wa Ra\n" << std::string(kMaxCodesFileBytes, '#');
    EXPECT_FALSE(readCodesFile(big.string(), error));
    EXPECT_EQ(error, big.string() + ": larger than 64 KiB");
    std::filesystem::remove(big);
}

}  // namespace
}  // namespace gm::board
