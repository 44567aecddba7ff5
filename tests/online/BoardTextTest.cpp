// The board's wire format as the client speaks it: request addresses, name cleaning, reply parsing
// with CheckInt, both sorts, and the burst throttle.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "online/BoardText.h"

namespace game::board {
namespace {

using namespace std::chrono_literals;

// The codes are plain capitals that need no escaping, so a search for them in a logged address
// finds them if they slip through.
const BoardAddress kBoard{"http://127.0.0.1:9/", "WRITE", "READ"};

// White space around the number is dropped, then all that remains must be one decimal number that
// fits 32 bits. Everything else reads as 0, so a caller cannot tell a bad score from a real zero.
TEST(BoardCheckInt, ReadsOnlyWholeSigned32BitNumbers) {
    struct Case {
        const char* text;
        std::int32_t want;
    };
    // The lowest value is written as -2147483647 - 1 because 2147483648 on its own does not fit a
    // 32-bit int. One step past either end gives 0; the value is neither clamped nor wrapped.
    const Case cases[] = {
        {"120", 120},
        {"  -45 ", -45},
        {"+7", 7},
        {"\t300\r", 300},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"12a", 0},
        {"a12", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
        {"-", 0},
        {"+-3", 0},
        {"--3", 0},
        {"1 2", 0},
        {"1.5", 0},
        {"0x10", 0},
        {"007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckInt(c.text), c.want) << '"' << c.text << '"';
}

// Words go in list order, so the order decides what survives. "fadamnrt" loses "damn" and closes
// up to "fart", which comes later and goes too; "pitwitss" loses "twit" and closes up to "piss",
// whose turn has passed. Reordering the list would change these results.
TEST(BoardClean, RemovesMarksThenWordsInOrder) {
    struct Case {
        const char* name;
        const char* want;
    };
    const Case cases[] = {
        {"Ann Lee/_*", "Ann Lee"},
        {"a|b/c_d*e", "abcde"},
        {"Damndamn", ""},  // both forms
        {"DAMN", "DAMN"},  // case-sensitive: only the two forms
        {"xfartx", "xx"},
        {"fadamnrt", ""},      // the removal of an earlier word forms a later one
        {"dadumbmn", ""},      // ...and an earlier one, caught by its repeat at the end
        {"pitwitss", "piss"},  // an earlier word without a repeat stays once formed
        {"da/mn", ""},         // marks go first, so they cannot hide a word
        {"Michelle", "Michelle"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Clean(c.name), c.want) << '"' << c.name << '"';
}

// The count is 28 * 2 + 5 = 61 entries, of which 56 differ. Each lower-case word sits at an even
// index with its capitalised form right after it, and the repeats fill indexes 56 to 60.
TEST(BoardClean, WordListHoldsTwentyEightWordsInBothFormsAndFiveRepeats) {
    const auto words = unwantedWords();
    ASSERT_EQ(words.size(), 61u);
    std::set<std::string_view> distinct(words.begin(), words.end());
    EXPECT_EQ(distinct.size(), 56u);
    for (std::size_t i = 0; i < 56; i += 2) {
        std::string capital(words[i]);
        // Shifts an ASCII lower-case letter to its capital, as 'd' (100) to 'D' (68). A word
        // already capitalised at an even index would turn into something else and fail the
        // comparison.
        capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
        EXPECT_EQ(words[i + 1], capital);
    }
    for (std::size_t i = 56; i < 61; ++i)
        EXPECT_EQ(std::count(words.begin(), words.begin() + 56, words[i]), 1);
}

TEST(BoardRequests, AreBuiltWithEscapedNamesTextsAndCodes) {
    struct Case {
        const char* what;
        // Empty when there is nothing to send, so it is checked before the addresses are read.
        std::optional<Request> got;
        const char* url;
        // Null where the exact logged address is not compared; the searches for the write code
        // still run.
        const char* logged;
    };
    // Left raw, the slash and question mark would split the path or start a query. They become %2f
    // and %3f, and the space becomes a plus sign.
    const BoardAddress odd{"http://127.0.0.1:9/", "w/r?te", "re ad"};
    // The short text is cleaned like a name before it is escaped: "hi there&fart" loses the word,
    // then gives "hi+there%26". Escaping works on bytes, so the two UTF-8 bytes of the accented
    // letter become %c3%a9.
    const Case cases[] = {
        {"add", addRequest(kBoard, "Ann Lee/_*", 120), "http://127.0.0.1:9/WRITE/add-pipe/Ann+Lee/120",
         "http://127.0.0.1:9/***/add-pipe/Ann+Lee/120"},
        {"negative", addRequest(kBoard, "Bo", -5), "http://127.0.0.1:9/WRITE/add-pipe/Bo/-5", nullptr},
        {"seconds", addRequest(kBoard, "Bo", 5, 61), "http://127.0.0.1:9/WRITE/add-pipe/Bo/5/61", nullptr},
        {"text", addRequest(kBoard, "Bo", 5, 61, "hi there&fart"),
         "http://127.0.0.1:9/WRITE/add-pipe/Bo/5/61/hi+there%26", nullptr},
        {"escapes", addRequest(kBoard, "K\xc3\xa9n@#%", 1),
         "http://127.0.0.1:9/WRITE/add-pipe/K%c3%a9n%40%23%25/1", nullptr},
        {"list", listRequest(kBoard), "http://127.0.0.1:9/READ/pipe/10", "http://127.0.0.1:9/***/pipe/10"},
        {"delete", deleteRequest(kBoard, "Ann Lee"), "http://127.0.0.1:9/WRITE/delete/Ann+Lee",
         "http://127.0.0.1:9/***/delete/Ann+Lee"},
        {"odd codes", addRequest(odd, "Bo", 1), "http://127.0.0.1:9/w%2fr%3fte/add-pipe/Bo/1",
         "http://127.0.0.1:9/***/add-pipe/Bo/1"},
        {"odd read code", listRequest(odd), "http://127.0.0.1:9/re+ad/pipe/10", nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.got) << c.what;
        EXPECT_EQ(c.got->url, c.url) << c.what;
        if (c.logged) {
            EXPECT_EQ(c.got->logged, c.logged) << c.what;
        }
        EXPECT_EQ(c.got->logged.find("WRITE"), std::string::npos) << c.what;
        // The odd write code would show up in its escaped form, which a search for the raw text
        // would miss.
        EXPECT_EQ(c.got->logged.find("w%2fr"), std::string::npos) << c.what;
    }
}

// The check comes after cleaning: "/_*|" is nothing but marks, and "damnFart" is a lower-case form
// followed by a capitalised one. Sending either would leave an empty name segment in the path.
TEST(BoardRequests, NamesEmptyOnceCleanedAreNotSent) {
    for (const char* name : {"", "/_*|", "damnFart", "*Poop*"}) {
        EXPECT_FALSE(addRequest(kBoard, name, 10)) << name;
        EXPECT_FALSE(deleteRequest(kBoard, name)) << name;
    }
}

// Fields are taken by position, and those a short line lacks become 0 or empty text. ToScoreArray
// keeps the order of the reply; the two list functions parse the same text again and sort it by
// score.
TEST(BoardReplies, ParseIntoEntriesLineByLine) {
    const std::string reply = "Ann|120|5|hello|2026-12-24\nBo|300\n";
    const auto entries = ToScoreArray(reply);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    const Entry& a = (*entries)[0];
    EXPECT_EQ(a.playerName, "Ann");
    EXPECT_EQ(a.score, 120);
    EXPECT_EQ(a.seconds, 5);
    EXPECT_EQ(a.shortText, "hello");
    EXPECT_EQ(a.dateString, "2026-12-24");
    const Entry& b = (*entries)[1];
    EXPECT_EQ(b.playerName, "Bo");
    EXPECT_EQ(b.score, 300);
    EXPECT_EQ(b.seconds, 0);
    EXPECT_EQ(b.shortText, "");
    EXPECT_EQ(b.dateString, "");
    const auto high = ToListHighToLow(reply);
    ASSERT_EQ(high.size(), 2u);
    EXPECT_EQ(high[0].playerName, "Bo");
    const auto low = ToListLowToHigh(reply);
    ASSERT_EQ(low.size(), 2u);
    EXPECT_EQ(low[0].playerName, "Ann");
}

TEST(BoardReplies, OddRepliesStillParse) {
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::string> names;
        std::vector<std::int32_t> scores;
    };
    // In "Ann|7\r" the carriage return lands in the score, where CheckInt drops it, but in "Bo\r"
    // it becomes part of the name. An empty name still makes an entry, and fields after the fifth
    // are ignored.
    const Case cases[] = {
        {"nothing", "", {}, {}},
        {"only line feeds", "\n\n\n", {}, {}},
        {"score with a letter", "Ann|12a\n", {"Ann"}, {0}},
        {"carriage return stays in the line", "Ann|7\r\nBo\r\n", {"Ann", "Bo\r"}, {7, 0}},
        {"empty fields kept", "|5||x\n", {""}, {5}},
        {"more than five fields", "A|1|2|t|d|extra|more\n", {"A"}, {1}},
        {"not the board format", "<html>oops</html>\n", {"<html>oops</html>"}, {0}},
    };
    for (const Case& c : cases) {
        const auto entries = ToScoreArray(c.reply);
        // A reply without entries gives no array at all rather than an empty one, while the list
        // functions turn the same reply into an empty list.
        EXPECT_EQ(entries.has_value(), !c.names.empty()) << c.what;
        const auto list = ToListHighToLow(c.reply);
        ASSERT_EQ(list.size(), c.names.size()) << c.what;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].playerName, c.names[i]) << c.what;
            EXPECT_EQ(list[i].score, c.scores[i]) << c.what;
        }
    }
    EXPECT_TRUE(ToListLowToHigh("\n").empty());
}

// Entries past the cap are dropped without failing the parse; the flag is how a caller learns of
// it.
TEST(BoardReplies, LongRepliesAreReadUpToTheCap) {
    std::string reply;
    for (std::size_t i = 0; i < kMaxEntries + 5; ++i) reply += "n|" + std::to_string(i) + "\n";
    bool truncated = false;
    const auto entries = ToScoreArray(reply, &truncated);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), kMaxEntries);
    EXPECT_TRUE(truncated);
    // The flag is still true from the long reply, so this shows that each call sets it afresh.
    ToScoreArray("a|1\n", &truncated);
    EXPECT_FALSE(truncated);
}

// Attempts at these offsets (seconds after creation): which are sent.
TEST(BoardThrottle, CountsBurstsFromCreation) {
    struct Case {
        const char* what;
        std::vector<double> at;
        std::vector<bool> sent;
    };
    // A gap of more than two seconds since the last attempt, or since creation, starts a new
    // burst. The attempt that ends the gap is sent without counting towards the three: after 2.5
    // the ones at 3.0, 3.5 and 4.0 still go, and 4.5 is refused. In the third case 2.3 is only 1.9
    // after the refused 0.4, and 4.2 only 1.9 after 2.3, so both stay refused.
    const Case cases[] = {
        {"four quick attempts right after creation, then a gap",
         {0.5, 1.0, 1.5, 2.0, 5.0},
         {true, true, true, false, true}},
        {"a gap before the first resets, then three more go",
         {2.5, 3.0, 3.5, 4.0, 4.5},
         {true, true, true, true, false}},
        {"refused attempts move the clock too",
         {0.1, 0.2, 0.3, 0.4, 2.3, 4.2},
         {true, true, true, false, false, false}},
        {"exactly two seconds is still the same burst", {2.0, 4.0, 6.0, 8.0}, {true, true, true, false}},
        {"a clock set back counts as the same burst", {-10, -20, -30, -40}, {true, true, true, false}},
    };
    // Times are made up and passed in, so nothing sleeps. Starting 1000 hours after the clock's
    // epoch keeps the negative offsets on the positive side of it.
    const auto created = Throttle::Clock::time_point{} + 1000h;
    for (const Case& c : cases) {
        // A new throttle for each case, since the count and the last attempt carry over between
        // calls.
        Throttle throttle(created);
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            const auto now = created + std::chrono::duration_cast<Throttle::Clock::duration>(
                                           std::chrono::duration<double>(c.at[i]));
            EXPECT_EQ(throttle.allow(now), c.sent[i]) << c.what << ", attempt " << i;
        }
    }
}

}  // namespace
}  // namespace game::board
