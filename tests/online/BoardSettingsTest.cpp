// Where the board is: the base-address check and the board file in the data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/HostFixture.h"
#include "host/store/Settings.h"
#include "online/BoardSettings.h"

namespace gm::test {
namespace {

using game::board::checkBaseUrl;

// checkBaseUrl answers with an empty text for a usable address and with a complaint otherwise,
// which is why `ok` is compared with empty(). The refused addresses from ftp down to the fragment
// all end in a slash, so each fails for its scheme, missing host, space, query or fragment and not
// for a missing end.
TEST(BoardSettings, BaseAddressMustBeAPlainHttpFolder) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8787/", true},
        {"https://board.example/games/gm/", true},
        {"http://127.0.0.1:8787", false},
        {"ftp://host/", false},
        {"http:///", false},
        {"http://host/a b/", false},
        {"http://host/?q=1/", false},
        {"http://host/#x/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(checkBaseUrl(c.url).empty(), c.ok) << c.url;
    EXPECT_FALSE(checkBaseUrl("http://h/" + std::string(game::board::kMaxUrlBytes, 'a') + "/").empty());
}

class BoardFileTest : public HostFixture {
protected:
    BoardFileTest() {
        // The process id keeps test programs running side by side out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("gm-board-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    // Tests in one process share the path, so removing the folder keeps a codes file or
    // settings.db from reaching the next test.
    ~BoardFileTest() override { std::filesystem::remove_all(dir_); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before resolveBoard reads it; binary mode keeps "\r\n" as written.
    void write(const std::string& text) {
        std::ofstream(dir_ / std::string(game::board::kCodesFileName), std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(BoardFileTest, CodesComeFromTheDataFolderAndBadLinesAreNamedNotQuoted) {
    write("# our board\nwrite = s3cretW\r\n\nread=pubR\nwrite=has space\nnonsense\n");
    auto store = Settings::open(dir_ / "settings.db", host().log());
    const auto board =
        game::board::resolveBoard({"http://127.0.0.1:9/", "levelW", "levelR"}, *store, {}, host().log());
    EXPECT_EQ(board.base, "http://127.0.0.1:9/");
    EXPECT_EQ(board.privateCode, "s3cretW");
    EXPECT_EQ(board.publicCode, "pubR");
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("line 5"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("line 6"), std::string::npos) << lines[1];
    for (const std::string& e : lines) EXPECT_EQ(e.find("has space"), std::string::npos) << e;
}

// Friends sharing a board write its address into the file once; the stored setting still wins, and
// an address in the file that cannot be used is skipped for the level's.
TEST_F(BoardFileTest, TheFileMayNameTheBoardsAddress) {
    write("url=http://friends.example:8080/\nwrite=fW\nread=fR\n");
    auto store = Settings::open(dir_ / "settings.db", host().log());
    const game::board::BoardAddress level{"http://127.0.0.1:9/", "levelW", "levelR"};
    EXPECT_EQ(game::board::resolveBoard(level, *store, {}, host().log()).base,
              "http://friends.example:8080/");
    store->setString("BoardURL", "http://stored.example/");
    EXPECT_EQ(game::board::resolveBoard(level, *store, {}, host().log()).base, "http://stored.example/");
    store->deleteKey("BoardURL");
    // This also drops the codes written above. The log is not cleared in between, so the single
    // error expected below shows that the first two lookups complained about nothing.
    write("url=ftp://friends.example/\n");
    EXPECT_EQ(game::board::resolveBoard(level, *store, {}, host().log()).base, "http://127.0.0.1:9/");
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(BoardFileTest, OversizedOrMissingFileLeavesTheLevelCodes) {
    auto store = Settings::open(dir_ / "settings.db", host().log());
    const game::board::BoardAddress level{"http://127.0.0.1:9/", "levelW", "levelR"};
    EXPECT_EQ(game::board::resolveBoard(level, *store, {}, host().log()).privateCode, "levelW");
    EXPECT_TRUE(errors().empty());
    // The value alone is as long as the file may be; "write=" and the line feed take it seven
    // bytes over.
    write("write=" + std::string(game::board::kMaxCodesFileBytes, 'a') + "\n");
    EXPECT_EQ(game::board::resolveBoard(level, *store, {}, host().log()).privateCode, "levelW");
    EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
}  // namespace gm::test
