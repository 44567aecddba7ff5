// Writing screenshots as PNG files: a failure is reported, never leaves a truncated file behind, and
// keeps what was at the target before.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/FileSizeLimit.h"
#include "fixtures/RunGame.h"
#include "host/render/PngFile.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// Writes pictures into a scratch folder and checks three things after each attempt: the result,
// the error text and which files the folder then holds. The listing is what shows that no
// temporary or partial file stays behind, so each test must account for everything it puts there
// itself.
class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("gravemoor-png-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, which would upset the
        // listings.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Noise, so that the PNG cannot compress below the limits used here.
    std::vector<unsigned char> picture(int w, int h) const {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4));
        unsigned state = 12345;
        // The fixed seed gives the same bytes on every run. The top byte is used because the low
        // bits of such a generator repeat after short cycles.
        for (unsigned char& byte : rgba)
            byte = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);
        return rgba;
    }
    fs::path dir_;
};

TEST_F(PngFileTest, WritesAWholePngInPlaceOfTheOldFile) {
    const fs::path shot = dir_ / "shot.png";
    // The temporary stream closes at the end of this statement, so the old content is on file
    // before the picture is written.
    std::ofstream(shot) << "an older screenshot";
    const std::vector<unsigned char> rgba = picture(64, 32);
    std::string error;
    ASSERT_TRUE(writePngFile(shot, 64, 32, rgba.data(), true, &error)) << error;
    // The eight bytes that open any PNG, which also shows that the old text is gone.
    EXPECT_EQ(readFile(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"shot.png"}) << "no temporary file is left";
}

TEST_F(PngFileTest, AFullDiskLeavesNoPartialFileAndKeepsTheOldOne) {
    const fs::path shot = dir_ / "shot.png";
    std::ofstream(shot) << "an older screenshot";
    const std::vector<unsigned char> rgba = picture(128, 128);  // about 64 KiB of PNG
    std::string error;
    {
        // Limits file size to 4096 bytes, far below what this noise needs, so the write fails
        // partway. The block keeps the limit away from the checks that follow.
        FileSizeLimit full(4096);  // EFBIG stands in for ENOSPC
        EXPECT_FALSE(writePngFile(shot, 128, 128, rgba.data(), false, &error));
    }
    EXPECT_EQ(error, shot.string() + ": cannot be written (File too large)");
    EXPECT_EQ(readFile(shot), "an older screenshot");
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"shot.png"}) << "the partial file is removed";
}

TEST_F(PngFileTest, TargetsThatCannotHoldAPictureAreRefusedBeforeAnyWrite) {
    // Opening a pipe for writing with no reader would block, so the target's kind has to be
    // checked before it is opened.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path file;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "no file name given for the picture"},
        {"/dev/full", "/dev/full: not a regular file"},
        {dir_ / "pipe", (dir_ / "pipe").string() + ": not a regular file"},
        {dir_, dir_.string() + ": is a folder"},
        {dir_ / "missing" / "shot.png", (dir_ / "missing" / "shot.png").string() + ": the folder " +
                                            (dir_ / "missing").string() + " does not exist"},
    };
    const std::vector<unsigned char> rgba = picture(4, 4);
    for (const Case& c : cases) {
        std::string error;
        // The check on its own and the real write must refuse with the same words; the text is
        // cleared in between so the second call has to set it itself.
        EXPECT_FALSE(canWritePngFile(c.file, &error)) << c.file;
        EXPECT_EQ(error, c.error);
        error.clear();
        EXPECT_FALSE(writePngFile(c.file, 4, 4, rgba.data(), false, &error)) << c.file;
        EXPECT_EQ(error, c.error);
    }
    // Only the pipe made above is there, so the missing folder was not created along the way.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"pipe"});
    std::string error;
    // A file that does not exist yet is a valid target as long as its folder does.
    EXPECT_TRUE(canWritePngFile(dir_ / "new.png", &error)) << error;
}

}  // namespace
}  // namespace gm::test
