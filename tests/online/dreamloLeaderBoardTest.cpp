// The leaderboard client against a board on loopback: what it posts at start and when asked, the
// first-launch check, the reply it keeps, the best score it posts after a run, codes kept out of
// the log, and boards that are dead or stall.

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/LeaderBoard.h"
#include "fixtures/HostFixture.h"
#include "host/net/Web.h"
#include "host/ui/Gui.h"
#include "host/ui/InputField.h"
#include "host/ui/UiSystem.h"
#include "online/BoardSettings.h"
#include "online/dreamloLeaderBoard.h"

namespace gm::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kWrite = "w0rite-CODE";
constexpr const char* kRead = "r3ad-CODE";

// The path the board sees for a request under `code`.
std::string at(std::string_view code, std::string_view rest) {
    std::string path = "/";
    path.append(code);
    path.append(rest);
    return path;
}

class dreamloLeaderBoardTest : public HostFixture {
protected:
    dreamloLeaderBoardTest() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                paths_.push_back(req.target);
            }
            if (stall_) std::this_thread::sleep_for(1500ms);
            res.set_content(reply_, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
        EXPECT_TRUE(server_.is_running());
    }
    ~dreamloLeaderBoardTest() override {
        web_.reset();
        server_.stop();
        serverThread_.join();
        game::board::boardFlags() = {};
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // A client as the level would give it: fields set, then shown (its creation hook runs then).
    dreamloLeaderBoard& client(std::int32_t best = 0) {
        SceneObject& o = make("dreamloPrefab", nullptr, false);
        dreamloLeaderBoard& c = add<dreamloLeaderBoard>(o);
        c.dreamloWebserviceURL = base();
        c.privateCode = kWrite;
        c.publicCode = kRead;
        c.totalHighScore = best;
        c.ShowOnFirstTime = &make("NamePrompt", nullptr, false);
        o.setActive(true);
        return c;
    }

    std::vector<std::string> paths() {
        std::lock_guard lock(mutex_);
        return paths_;
    }

    // Runs frames until the server has seen `count` requests and their replies are in.
    void awaitRequests(std::size_t count) {
        for (int i = 0; i < 1000 && (paths().size() < count || web_->running() > 0); ++i) {
            frames(1);
            std::this_thread::sleep_for(5ms);
        }
        frames(2);
        ASSERT_EQ(paths().size(), count);
    }

    void expectNoCodeLogged() {
        for (const LogLine& line : logLines()) {
            EXPECT_EQ(line.text.find(kWrite), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kRead), std::string::npos) << line.text;
        }
    }

    std::unique_ptr<Web> web_ = std::make_unique<Web>();
    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> paths_;
    std::string reply_ = "Bo|300\nAnn Lee|120|5|hi|2026-12-24\n";
    std::atomic<bool> stall_{false};
};

TEST_F(dreamloLeaderBoardTest, FirstLaunchShowsThePromptAndSendsNoNamelessScore) {
    host().settings().setInt("TryAgain", 1);
    dreamloLeaderBoard& c = client(400);
    frames(1);
    EXPECT_TRUE(c.ShowOnFirstTime.get()->activeSelf());
    EXPECT_EQ(host().settings().getInt("TryAgain", -1), 0);
    EXPECT_EQ(countLogged(LogLevel::Info, "FIRST TIME PLAYING GAME"), 1u);
    EXPECT_EQ(countLogged(LogLevel::Info, "sending score"), 1u);
    EXPECT_EQ(web_->running(), 0u);
    EXPECT_TRUE(paths().empty());
}

TEST_F(dreamloLeaderBoardTest, LaterLaunchPostsTheStoredNameAndKeepsTheReply) {
    host().settings().setInt("FirstTimeStartingGame1", 1);
    host().settings().setString("UsernameKey", "Ann Lee_");
    dreamloLeaderBoard& c = client(5000);
    frames(1);
    EXPECT_FALSE(c.ShowOnFirstTime.get()->activeSelf());
    EXPECT_EQ(c.Username, "Ann Lee_");
    EXPECT_EQ(countLogged(LogLevel::Info, "IS NOT FIRST TIME PLAYING GAME"), 1u);
    awaitRequests(1);
    EXPECT_EQ(paths()[0], at(kWrite, "/add-pipe/Ann+Lee/5000"));
    EXPECT_EQ(c.highScores, reply_);
    const auto list = c.ToListHighToLow();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].playerName, "Bo");
    EXPECT_EQ(list[1].seconds, 5);
    expectNoCodeLogged();
}

TEST_F(dreamloLeaderBoardTest, ListRequestClearsTheBoardUntilItsReplyArrives) {
    dreamloLeaderBoard& c = client();
    frames(1);
    c.highScores = "old|1\n";
    stall_ = true;
    c.LoadScores();
    EXPECT_EQ(c.highScores, "");
    // The board stalls; frames go on without it.
    frames(5);
    EXPECT_EQ(c.highScores, "");
    awaitRequests(1);
    EXPECT_EQ(paths()[0], at(kRead, "/pipe/10"));
    EXPECT_EQ(c.highScores, reply_);
    expectNoCodeLogged();
}

TEST_F(dreamloLeaderBoardTest, DeleteIsAuthorisedByTheWriteCode) {
    dreamloLeaderBoard& c = client();
    frames(1);
    c.DeleteScore("Ann Lee");
    awaitRequests(1);
    EXPECT_EQ(paths()[0], at(kWrite, "/delete/Ann+Lee"));
}

TEST_F(dreamloLeaderBoardTest, BurstsPastThreeAreRefused) {
    auto now = std::chrono::system_clock::now();
    clock().setWallClock([&now] { return now; });
    dreamloLeaderBoard& c = client();
    frames(1);  // the start step's post (nameless, not sent) counts as the burst's first attempt
    now += 3s;
    for (int i = 0; i < 5; ++i) {
        c.AddScore("Bo", i);
        now += 500ms;
    }
    EXPECT_EQ(countLogged(LogLevel::Error, "DREAMLO Too Many Requests. Am I inside an update loop?"), 1u);
    now += 3s;
    c.AddScore("Bo", 9);
    awaitRequests(5);
    // Requests run side by side, so they may reach the board in any order.
    std::vector<std::string> seen = paths();
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> sent;
    for (const char* score : {"0", "1", "2", "3", "9"}) sent.push_back(at(kWrite, "/add-pipe/Bo/") + score);
    EXPECT_EQ(seen, sent);
}

// The keeper stores a new best score and then asks for it to be posted: the post carries that
// score, not the best the start menu read when the level loaded.
TEST_F(dreamloLeaderBoardTest, PostsTheNewBestNotTheBestAtLoad) {
    host().settings().setInt("HighScore", 100);
    host().settings().setInt("FirstTimeStartingGame1", 1);
    host().settings().setString("UsernameKey", "Bo");
    dreamloLeaderBoard& c = client();
    LeaderBoard& menu = makeWith<LeaderBoard>("StartMenu");
    menu.dreamlo = &c.object();
    c.LeaderboardObject = &menu.object();
    frames(1);
    EXPECT_EQ(menu.highScore, 100);
    host().settings().setInt("HighScore", 900);
    c.SetHighScore();
    EXPECT_EQ(c.totalHighScore, 900);
}

TEST_F(dreamloLeaderBoardTest, StartPostCarriesTheStoredBestWhereverTheMenuStands) {
    host().settings().setInt("HighScore", 7000);
    host().settings().setInt("FirstTimeStartingGame1", 1);
    host().settings().setString("UsernameKey", "Bo");
    dreamloLeaderBoard& c = client();
    makeWith<LeaderBoard>("StartMenu").dreamlo = &c.object();  // after the client in level order
    frames(1);
    awaitRequests(1);
    EXPECT_EQ(paths()[0], at(kWrite, "/add-pipe/Bo/7000"));
}

TEST_F(dreamloLeaderBoardTest, DeadBoardLeavesAnEmptyBoard) {
    game::board::boardFlags().url = "http://127.0.0.1:1/";
    dreamloLeaderBoard& c = client();
    frames(1);
    c.highScores = "old|1\n";
    c.LoadScores();
    for (int i = 0; i < 1000 && web_->running() > 0; ++i) {
        frames(1);
        std::this_thread::sleep_for(5ms);
    }
    frames(2);
    EXPECT_EQ(c.highScores, "");
    EXPECT_TRUE(c.ToListHighToLow().empty());
    EXPECT_TRUE(paths().empty());
}

TEST_F(dreamloLeaderBoardTest, BoardSettingsWinOverTheLevel) {
    host().settings().setString("BoardURL", "http://127.0.0.1:2/");
    dreamloLeaderBoard& stored = client();
    EXPECT_EQ(stored.board().base, "http://127.0.0.1:2/");
    EXPECT_EQ(stored.board().privateCode, kWrite);

    game::board::boardFlags() = {"http://127.0.0.1:3/", "flagW", "flagR", nullptr};
    dreamloLeaderBoard& flagged = client();
    EXPECT_EQ(flagged.board().base, "http://127.0.0.1:3/");
    EXPECT_EQ(flagged.board().privateCode, "flagW");
    EXPECT_EQ(flagged.board().publicCode, "flagR");

    game::board::boardFlags() = {"ftp://x/", "bad code", std::nullopt, nullptr};
    dreamloLeaderBoard& bad = client();
    EXPECT_EQ(bad.board().base, "http://127.0.0.1:2/");
    EXPECT_EQ(bad.board().privateCode, kWrite);
    EXPECT_EQ(errors().size(), 2u);
    for (const std::string& e : errors()) EXPECT_EQ(e.find("bad code"), std::string::npos) << e;
}

// The name prompt as the level builds it: the field's every change cleans into Username.
TEST_F(dreamloLeaderBoardTest, ConfirmingANameStoresItAtOnceAndRefusesAnEmptyOne) {
    dreamloLeaderBoard& c = client();
    SceneObject& fieldObject = make("Usernametext");
    InputField& field = add<InputField>(fieldObject);
    field.onValueChanged.push_back(
        {ObjectRef(&c.object()), &dreamloLeaderBoard::staticType(), Name("ChangeUsername"), {}, 0});
    c.Usernametext = &field;
    c.RequiredInfo = &make("RequiredInfo");
    c.NoBadWords = &make("NoBadWords", nullptr, false);
    frames(1);
    ASSERT_TRUE(c.ShowOnFirstTime.get()->activeSelf());

    // Nothing typed, or only what cleaning removes: refused, the prompt stays.
    for (const char* typed : {"", "_/*|"}) {
        field.setText(typed);
        c.ConfirmUsername();
        EXPECT_EQ(c.Username, "") << typed;
        EXPECT_TRUE(c.ShowOnFirstTime.get()->activeSelf()) << typed;
        EXPECT_FALSE(c.RequiredInfo.get()->activeSelf()) << typed;
        EXPECT_TRUE(c.NoBadWords.get()->activeSelf()) << typed;
    }
    EXPECT_EQ(countLogged(LogLevel::Info, "Bad word??"), 2u);
    EXPECT_NE(host().settings().getInt("FirstTimeStartingGame1", 0), 1);

    // Spaces kept, the four characters gone; a long name cut to the cap, never inside a character.
    field.setText("Ann Lee_*");
    EXPECT_EQ(c.Username, "Ann Lee");
    std::string longName;
    for (int i = 0; i < 30; ++i) longName += "\xc3\xa9";  // e-acute, two bytes each
    field.setText("Z" + longName);
    c.ConfirmUsername();
    EXPECT_FALSE(c.ShowOnFirstTime.get()->activeSelf());
    std::string expected = "Z";
    for (std::size_t i = 1; i < dreamloLeaderBoard::kMaxNameCharacters; ++i) expected += "\xc3\xa9";
    EXPECT_EQ(c.Username, expected);
    EXPECT_EQ(host().settings().getInt("FirstTimeStartingGame1", 0), 1);
    EXPECT_EQ(host().settings().getString("UsernameKey"), expected);
}

TEST_F(dreamloLeaderBoardTest, TableShowsTheTwentyHighestWhileTheScreenIsOpen) {
    UiSystem ui(host());
    reply_.clear();
    for (int i = 1; i <= 25; ++i) reply_ += "P" + std::to_string(i) + "|" + std::to_string(i * 10) + "\n";
    host().settings().setInt("FirstTimeStartingGame1", 1);
    host().settings().setString("UsernameKey", "Me");
    dreamloLeaderBoard& c = client(7);
    frames(1);
    awaitRequests(1);  // the start step's post, whose reply is the board
    EXPECT_TRUE(ui.guiLabels().empty()) << "closed: nothing drawn";

    c.ShowingLeaderBoard();
    frames(1);
    const std::vector<GuiLabel> labels = ui.guiLabels();
    ASSERT_EQ(labels.size(), 1u + 2 * dreamloLeaderBoard::kTableRows);
    EXPECT_EQ(labels[0].text, "LeaderBoard:");
    EXPECT_EQ(labels[1].text, "P25");
    EXPECT_EQ(labels[2].text, "250");
    EXPECT_EQ(labels[2].fontSize, dreamloLeaderBoard::kTableFontSize);
    EXPECT_EQ(labels[1].y, labels[2].y) << "name and score side by side";
    EXPECT_LT(labels[1].y, labels[3].y) << "one row under the other";
    EXPECT_EQ(labels.back().text, "60") << "the twentieth highest, P6";

    c.ShowingLeaderBoardNotLonger();
    frames(1);
    EXPECT_TRUE(ui.guiLabels().empty());
    c.ShowingLeaderBoard();
    frames(1);
    EXPECT_EQ(ui.guiLabels().size(), 1u + 2 * dreamloLeaderBoard::kTableRows) << "the board text stays";
}

TEST_F(dreamloLeaderBoardTest, WithNoAddressAnywhereTheGamesOwnBoardIsUsed) {
    int asked = 0;
    game::board::boardFlags().localBoard = [&]() -> std::optional<game::board::BoardAddress> {
        ++asked;
        return game::board::BoardAddress{base(), "ownW", "ownR"};
    };
    SceneObject& o = make("dreamloPrefab", nullptr, false);
    dreamloLeaderBoard& own = add<dreamloLeaderBoard>(o);
    own.privateCode = kWrite;  // the level's codes belong to the level's board, not to ours
    o.setActive(true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(own.board().base, base());
    EXPECT_EQ(own.board().privateCode, "ownW");
    EXPECT_EQ(own.board().publicCode, "ownR");

    // An address set anywhere wins, and ours is not even started.
    EXPECT_EQ(client().board().base, base());
    EXPECT_EQ(asked, 1);

    // No own board either: the client sends nothing, and says so.
    game::board::boardFlags().localBoard = [] { return std::optional<game::board::BoardAddress>(); };
    SceneObject& p = make("dreamloPrefab", nullptr, false);
    dreamloLeaderBoard& none = add<dreamloLeaderBoard>(p);
    p.setActive(true);
    none.LoadScores();
    const std::vector<std::string> lines = infos();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.starts_with("DREAMLO no board to send to"); }),
        1);
    EXPECT_TRUE(paths().empty());
}

TEST_F(dreamloLeaderBoardTest, SceneAccessorFindsTheClientOrSaysWhy) {
    EXPECT_EQ(dreamloLeaderBoard::GetSceneDreamloLeaderboard(host()), nullptr);
    EXPECT_EQ(countLogged(LogLevel::Error, "Could not find dreamloPrefab in the scene."), 1u);
    dreamloLeaderBoard& c = client();
    EXPECT_EQ(dreamloLeaderBoard::GetSceneDreamloLeaderboard(host()), &c);
}

}  // namespace
}  // namespace gm::test
