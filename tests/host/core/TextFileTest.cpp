// Reading a named file without trusting it: only regular files, only up to the cap, never waiting on
// a FIFO, and one line saying what is wrong.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/core/TextFile.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

TEST(TextFile, ReadsARegularFileUpToItsCapAndRefusesEverythingElse) {
    // The process id keeps two runs on the same machine from sharing a directory and deleting each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("gravemoor-textfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The explicit length 20 is 15 bytes of JSON, the NUL and "tail"; without it the string would
    // end at the NUL. The temporary stream closes at the end of this statement, so the bytes are
    // on disk before the read.
    std::ofstream(dir / "level.json", std::ios::binary) << std::string("{\"objects\": []}\0tail", 20);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    std::string text, error;
    ASSERT_TRUE(readTextFile(dir / "level.json", 20, text, &error)) << error;
    EXPECT_EQ(text, std::string("{\"objects\": []}\0tail", 20)) << "read whole, NUL and all";

    struct Case {
        fs::path file;
        std::size_t cap;
        std::string error;
    };
    // A cap of 19 is one byte short of the 20-byte file, while the read above used a cap of
    // exactly 20, so the two together pin the limit as inclusive.
    const Case cases[] = {
        {dir / "level.json", 19,
         (dir / "level.json").string() + ": larger than 19 bytes, the most that is read"},
        {dir, 1 << 20, dir.string() + ": not a regular file"},
        {dir / "pipe", 1 << 20,
         (dir / "pipe").string() + ": not a regular file"},  // no writer: must not wait
        {"/dev/zero", 64 << 20, "/dev/zero: not a regular file"},
        {dir / "missing.json", 1 << 20,
         (dir / "missing.json").string() + ": cannot be read (No such file or directory)"},
    };
    for (const Case& c : cases) {
        // Leftover content shows that a refused read empties the output rather than leaving it as
        // it was.
        text = "stale";
        EXPECT_FALSE(readTextFile(c.file, c.cap, text, &error)) << c.file;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(text.empty());
    }
    fs::remove_all(dir);
}

TEST(TextFile, SizesAreNamedInTheirLargestWholeUnit) {
    EXPECT_EQ(sizeText(16u << 20), "16 MiB");
    EXPECT_EQ(sizeText(64u << 10), "64 KiB");
    // One byte over 1 MiB is whole in neither MiB nor KiB, so it falls back to bytes instead of
    // rounding.
    EXPECT_EQ(sizeText((1u << 20) + 1), "1048577 bytes");
    EXPECT_EQ(sizeText(300), "300 bytes");
}

}  // namespace
}  // namespace gm::test
