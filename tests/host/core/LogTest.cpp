// The log as a player's terminal and log file see it: one line per log line, whatever it quotes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/RunGame.h"
#include "host/core/Log.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

TEST(Log, ALogFileGetsOneLinePerLineWithControlBytesEscaped) {
    const fs::path file =
        fs::temp_directory_path() / ("gravemoor-log-" + std::to_string(::getpid()) + ".txt");
    fs::remove(file);
    {
        StreamLogSink sink;
        std::string error;
        ASSERT_TRUE(sink.openFile(file.string(), &error)) << error;
        sink.write(LogLevel::Error, "no receiver on \"Zom\nbie\x1b[2J\"");
        sink.write(LogLevel::Info, "plain: ünïcode stays, as does a \\ backslash");
    }
    EXPECT_EQ(readFile(file),
              "error: no receiver on \"Zom\\x0abie\\x1b[2J\"\n"
              "info: plain: ünïcode stays, as does a \\ backslash\n");
    fs::remove(file);
}

TEST(Log, PrintableEscapesControlBytesAndMarksACut) {
    EXPECT_EQ(printable("a\tb\x7f"
                        "c"),
              "a\\x09b\\x7fc");
    EXPECT_EQ(printable("abcdef", 3), "abc...");
    EXPECT_EQ(printable(std::string("x\0y", 3)), "x\\x00y");
}

}  // namespace
}  // namespace gm::test
