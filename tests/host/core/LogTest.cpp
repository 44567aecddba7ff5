// The log as a player's terminal and log file see it: one line per log line, whatever it quotes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "fixtures/RunGame.h"
#include "host/core/Log.h"

namespace gm::test {
namespace {

namespace fs = std::filesystem;

// Drives the log through its sinks and compares what comes out with exact lines. Text goes in
// through a Log, which holds back lines repeated in a row and later writes them as a count, or
// straight into a sink. A capturing sink keeps the lines in memory, and a stream sink writes them
// to a file that is read back. A sink has to outlive the Log that points at it, because a Log that
// is destroyed still writes what it holds.
TEST(Log, ALogFileGetsOneLinePerLineWithControlBytesEscaped) {
    const fs::path file =
        fs::temp_directory_path() / ("gravemoor-log-" + std::to_string(::getpid()) + ".txt");
    // Clears what an earlier run with the same process id may have left, so the whole-file
    // comparison does not depend on how openFile treats old content.
    fs::remove(file);
    {
        // The inner scope destroys the sink before the file is read, so the check does not rely on
        // each write reaching the disk at once.
        StreamLogSink sink;
        std::string error;
        ASSERT_TRUE(sink.openFile(file.string(), &error)) << error;
        // The newline would split the entry in two and the escape sequence would clear a terminal;
        // both must arrive as visible text such as \x0a.
        sink.write(LogLevel::Error, "no receiver on \"Zom\nbie\x1b[2J\"");
        sink.write(LogLevel::Info, "plain: ünïcode stays, as does a \\ backslash");
    }
    EXPECT_EQ(readFile(file),
              "error: no receiver on \"Zom\\x0abie\\x1b[2J\"\n"
              "info: plain: ünïcode stays, as does a \\ backslash\n");
    fs::remove(file);
}

TEST(Log, PrintableEscapesControlBytesAndMarksACut) {
    // The literal is split because c is a hex digit: written in one piece, the compiler would read
    // \x7fc as a single escape.
    EXPECT_EQ(printable("a\tb\x7f"
                        "c"),
              "a\\x09b\\x7fc");
    // The limit counts the kept text, not the dots: six characters cut at 3 give abc plus three
    // dots.
    EXPECT_EQ(printable("abcdef", 3), "abc...");
    // The length is passed because a string built from the bare literal would end at the zero
    // byte.
    EXPECT_EQ(printable(std::string("x\0y", 3)), "x\\x00y");
}

// Lines written in a row, then what the sink holds after a flush. "i:" marks info lines, "e:" errors.
struct CollapseCase {
    const char* what;
    std::vector<std::string> written;
    std::vector<std::string> expected;
};

// Flattens level and text into one string, so a failed comparison prints both. Levels other than
// Error come out as "i:".
std::vector<std::string> tagged(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines) out.push_back((l.level == LogLevel::Error ? "e:" : "i:") + l.text);
    return out;
}

// The reverse of tagged. Searching backwards from position 0 is a starts-with test, and the text
// must hold at least its two-character tag or substr throws.
void writeTagged(Log& log, const std::string& line) {
    log.write(line.rfind("e:", 0) == 0 ? LogLevel::Error : LogLevel::Info, line.substr(2));
}

TEST(Log, ALineRepeatedInARowIsWrittenOnceAndThenCounted) {
    // The first line of a run goes out at once. One held repeat comes out as the plain line again;
    // from two on a count replaces them, so four b lines give b and "repeated 3 more times".
    const CollapseCase cases[] = {
        {"three in a row, then another line",
         {"i:Not in range", "i:Not in range", "i:Not in range", "i:Player in range"},
         {"i:Not in range", "i:Not in range (repeated 2 more times)", "i:Player in range"}},
        {"two in a row stay two lines", {"i:a", "i:a", "i:b"}, {"i:a", "i:a", "i:b"}},
        {"held repeats are written by the flush",
         {"e:gone", "e:gone", "e:gone"},
         {"e:gone", "e:gone (repeated 2 more times)"}},
        {"the same text at another level is another line",
         {"i:x", "e:x", "e:x", "i:x"},
         {"i:x", "e:x", "e:x", "i:x"}},
        {"only lines in a row collapse", {"i:a", "i:b", "i:a", "i:b"}, {"i:a", "i:b", "i:a", "i:b"}},
        {"runs one after another",
         {"i:a", "i:a", "i:a", "i:b", "i:b", "i:b", "i:b"},
         {"i:a", "i:a (repeated 2 more times)", "i:b", "i:b (repeated 3 more times)"}},
        {"an empty line repeats like any other", {"i:", "i:", "i:"}, {"i:", "i: (repeated 2 more times)"}},
    };
    for (const CollapseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the log and so destroyed after it.
        CapturingLogSink sink;
        Log log;
        log.setSink(&sink);
        for (const std::string& line : c.written) writeTagged(log, line);
        log.flush();
        EXPECT_EQ(tagged(sink.lines), c.expected);
    }
}

TEST(Log, HeldRepeatsReachTheSinkAtFlushWhenTheSinkChangesAndWhenTheLogGoes) {
    CapturingLogSink first, second;
    {
        Log log;
        log.setSink(&first);
        log.info("tick");
        log.info("tick");
        log.info("tick");
        EXPECT_EQ(first.lines.size(), 1u) << "the repeats are held";
        EXPECT_EQ(log.heldRepeats(), 2u);
        log.setSink(&second);  // the count goes to the sink that had the first line
        EXPECT_EQ(tagged(first.lines),
                  (std::vector<std::string>{"i:tick", "i:tick (repeated 2 more times)"}));
        log.info("tick");  // a new run on the new sink
        log.info("tick");
        log.info("tick");
        log.flush();
        log.info("tick");  // a flush ends the run: this one is written at once
        // Held as a single repeat until the scope ends; the Log's destruction then writes it as a
        // plain second line.
        log.info("tick");
    }
    EXPECT_EQ(tagged(second.lines),
              (std::vector<std::string>{"i:tick", "i:tick (repeated 2 more times)", "i:tick", "i:tick"}));
}

TEST(Log, ALineThatNeverStopsShowsItsCountEveryTenThousandRepeats) {
    CapturingLogSink sink;
    Log log;
    log.setSink(&sink);
    // The loop below writes one line more than this: the first goes out itself, two full batches
    // give two count lines, and 3 stay held for the flush.
    const std::uint64_t repeats = 2 * Log::kMaxHeldRepeats + 3;
    for (std::uint64_t i = 0; i <= repeats; ++i) log.info("Not in range");
    const std::string count =
        "i:Not in range (repeated " + std::to_string(Log::kMaxHeldRepeats) + " more times)";
    EXPECT_EQ(tagged(sink.lines), (std::vector<std::string>{"i:Not in range", count, count}));
    log.flush();
    EXPECT_EQ(tagged(sink.lines).back(), "i:Not in range (repeated 3 more times)");
}

TEST(Log, TimesLoggedReadsCountLinesBack) {
    struct Case {
        const char* line;
        const char* text;
        std::uint64_t times;
    };
    // A suffix without a number is ordinary text and counts once. With two suffixes just the last
    // is taken off, leaving the first as part of the text.
    const Case cases[] = {
        {"Not in range", "Not in range", 1},
        {"Not in range (repeated 499 more times)", "Not in range", 499},
        {"error: gone (repeated 2 more times)", "error: gone", 2},
        {"odd (repeated many more times)", "odd (repeated many more times)", 1},
        {"odd (repeated  more times)", "odd (repeated  more times)", 1},
        {"a (repeated 2 more times) (repeated 4 more times)", "a (repeated 2 more times)", 4},
    };
    for (const Case& c : cases) {
        const LoggedTimes t = timesLogged(c.line);
        EXPECT_EQ(t.text, c.text) << c.line;
        EXPECT_EQ(t.times, c.times) << c.line;
        // A line that came back whole carried no count, so there is nothing to rebuild.
        if (t.text != c.line) {
            EXPECT_EQ(repeatCountLine(t.text, t.times), c.line);
        }
    }
}

class LogHostTest : public HostFixture {};

TEST_F(LogHostTest, TheHostsShutdownWritesARunStillHeld) {
    // One line is written and four are held until shutdown flushes them.
    for (int i = 0; i < 5; ++i) host().log().info("Not in range");
    host().shutdown();
    EXPECT_EQ(host().log().heldRepeats(), 0u);
    EXPECT_EQ(infos(), (std::vector<std::string>{"Not in range", "Not in range (repeated 4 more times)"}));
    // countLogged adds the count line's 4 to the first line's 1.
    EXPECT_EQ(countLogged(LogLevel::Info, "Not in range"), 5u);
}

TEST(Log, ALogThatGoesEndsItsFileWithTheCountOfARunStillHeld) {
    const fs::path file =
        fs::temp_directory_path() / ("gravemoor-log-run-" + std::to_string(::getpid()) + ".txt");
    fs::remove(file);
    {
        StreamLogSink sink;
        std::string error;
        ASSERT_TRUE(sink.openFile(file.string(), &error)) << error;
        // Declared after the sink, so it is destroyed first and its last count still finds the
        // file open.
        Log log;
        log.setSink(&sink);
        for (int i = 0; i < 4; ++i) log.error("no receiver");
    }
    EXPECT_EQ(readFile(file), "error: no receiver\nerror: no receiver (repeated 3 more times)\n");
    fs::remove(file);
}

}  // namespace
}  // namespace gm::test
