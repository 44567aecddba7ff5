#include "online/dreamloLeaderBoard.h"

#include <algorithm>

#include "core/LeaderBoard.h"
#include "host/core/Host.h"
#include "host/net/Web.h"
#include "host/render/Screen.h"
#include "host/ui/Gui.h"
#include "host/ui/InputField.h"
#include "online/BoardSettings.h"

namespace {
constexpr std::string_view kFirstTimeKey = "FirstTimeStartingGame1";
constexpr std::string_view kTryAgainKey = "TryAgain";

// The name cut after `limit` characters, never inside one (UTF-8).
std::string cutName(std::string name, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        if (count++ == limit) return name.substr(0, i);
    }
    return name;
}
}  // namespace

void dreamloLeaderBoard::onCreate() {
    throttle_.emplace(host().clock().wallClockNow());
    board_ = game::board::resolveBoard({dreamloWebserviceURL, privateCode, publicCode}, host().settings(),
                                       game::board::boardFlags(), host().log());
}

void dreamloLeaderBoard::onStart() {
    FirstTime();
    OnlyAddHighScoreWhenYouGetANewHighScore();
    highScores.clear();  // the post above is under way; its reply replaces this
}

void dreamloLeaderBoard::FirstTime() {
    gm::Settings& store = host().settings();
    if (store.getInt(kFirstTimeKey, 0) == 1) {
        Username = store.getString(UsernameKey);
        host().log().info("IS NOT FIRST TIME PLAYING GAME");
        return;
    }
    store.setInt(kTryAgainKey, 0);
    store.save();
    if (gm::SceneObject* prompt = ShowOnFirstTime.get()) prompt->setActive(true);
    host().log().info("FIRST TIME PLAYING GAME");
}

void dreamloLeaderBoard::OnlyAddHighScoreWhenYouGetANewHighScore() {
    AddScore(Username, totalHighScore);
    host().log().info("sending score");
}

// The keeper sends this right after storing a new best score, so the stored value is the one to
// post; the start menu's copy is the best as it stood when the level loaded.
void dreamloLeaderBoard::SetHighScore() {
    const LeaderBoard* menu = nullptr;
    if (gm::SceneObject* o = LeaderboardObject.get()) menu = o->getComponent<LeaderBoard>();
    const std::int32_t atLoad = menu ? menu->highScore : totalHighScore;
    const std::string_view key = menu ? menu->storedKey() : LeaderBoard::kDefaultKey;
    totalHighScore = std::max(atLoad, host().settings().getInt(key, atLoad));
}

bool dreamloLeaderBoard::TooManyRequests() {
    if (!throttle_) throttle_.emplace(host().clock().wallClockNow());
    if (throttle_->allow(host().clock().wallClockNow())) return false;
    host().log().error("DREAMLO Too Many Requests. Am I inside an update loop?");
    return true;
}

void dreamloLeaderBoard::AddScore(std::string_view playerName, std::int32_t totalScore) {
    if (!TooManyRequests()) post(game::board::addRequest(board_, playerName, totalScore));
}

void dreamloLeaderBoard::AddScore(std::string_view playerName, std::int32_t totalScore,
                                  std::int32_t totalSeconds) {
    if (!TooManyRequests()) post(game::board::addRequest(board_, playerName, totalScore, totalSeconds));
}

void dreamloLeaderBoard::AddScore(std::string_view playerName, std::int32_t totalScore,
                                  std::int32_t totalSeconds, std::string_view shortText) {
    if (!TooManyRequests())
        post(game::board::addRequest(board_, playerName, totalScore, totalSeconds, shortText));
}

// A name that cleaning empties would make a nameless entry on the board: it is not sent.
void dreamloLeaderBoard::post(const std::optional<game::board::Request>& add) {
    if (add)
        send(*add, false);
    else
        host().log().info("DREAMLO score not sent: the name is empty once cleaned");
}

void dreamloLeaderBoard::LoadScores() {
    if (TooManyRequests()) return;
    send(game::board::listRequest(board_), true);
}

void dreamloLeaderBoard::DeleteScore(std::string_view playerName) {
    if (auto r = game::board::deleteRequest(board_, playerName))
        send(*r, true);
    else
        host().log().info("DREAMLO delete not sent: the name is empty once cleaned");
}

void dreamloLeaderBoard::send(const game::board::Request& request, bool clearsBoard) {
    if (board_.base.empty()) {
        host().log().info("DREAMLO no board to send to: " + request.logged);
        return;
    }
    gm::Web* web = gm::Web::current();
    if (!web) {
        host().log().error("DREAMLO no web requester; not sent: " + request.logged);
        return;
    }
    if (clearsBoard) highScores.clear();
    host().log().info("DREAMLO request " + request.logged);
    startSequence(awaitReply(web->get(request.url), request.logged));
}

// Failed requests are not told apart from answered ones: whatever text came (none for a dead
// board) is the board from now on, as for any reply. The failure takes one line, so that a player or
// maintainer can tell a dead or broken board from an empty one; `logged` has its codes masked.
gm::Sequence dreamloLeaderBoard::awaitReply(std::shared_ptr<gm::WebRequest> request, std::string logged) {
    auto done = [request] { return request->done(); };
    co_await gm::until(done);
    if (!request->ok()) host().log().error("DREAMLO request failed (" + request->error() + "): " + logged);
    highScores = request->text();
}

std::vector<std::string> dreamloLeaderBoard::ToStringArray() const {
    return game::board::ToStringArray(highScores);
}
std::optional<std::vector<dreamloLeaderBoard::Score>> dreamloLeaderBoard::ToScoreArray() const {
    return game::board::ToScoreArray(highScores);
}
std::vector<dreamloLeaderBoard::Score> dreamloLeaderBoard::ToListHighToLow() const {
    return game::board::ToListHighToLow(highScores);
}
std::vector<dreamloLeaderBoard::Score> dreamloLeaderBoard::ToListLowToHigh() const {
    return game::board::ToListLowToHigh(highScores);
}

void dreamloLeaderBoard::ChangeUsername() {
    if (const gm::InputField* field = Usernametext.get()) Username = game::board::Clean(field->text);
}

// The name and its flag are saved at once: a crash or a kill later in the session must not bring
// the prompt back, nor lose the name scores are posted under.
void dreamloLeaderBoard::ConfirmUsername() {
    if (Username.empty()) {
        if (gm::SceneObject* o = RequiredInfo.get()) o->setActive(false);
        if (gm::SceneObject* o = NoBadWords.get()) o->setActive(true);
        host().log().info("Bad word??");
        return;
    }
    if (gm::SceneObject* prompt = ShowOnFirstTime.get()) prompt->setActive(false);
    gm::Settings& store = host().settings();
    store.setInt(kFirstTimeKey, 1);
    store.setString(UsernameKey, cutName(Username, kMaxNameCharacters));
    store.save();
    Username = store.getString(UsernameKey);
}

void dreamloLeaderBoard::ShowingLeaderBoard() {
    ShowLeaderBoard = true;
}

void dreamloLeaderBoard::ShowingLeaderBoardNotLonger() {
    ShowLeaderBoard = false;
}

// The table flows from the screen's top-left corner: a heading label, then one row of name and score
// per entry, highest first. The board text is parsed afresh each time: it is at most a few
// thousand bytes, and only drawn while the board screen is open.
void dreamloLeaderBoard::onGui() {
    if (!ShowLeaderBoard) return;
    gm::Gui::label("LeaderBoard:");
    const std::vector<Score> entries = ToListHighToLow();
    const float column = static_cast<float>(gm::Screen::width()) / 3.0f;
    gm::Gui::setLabelFontSize(kTableFontSize);
    for (std::size_t i = 0; i < entries.size() && i < kTableRows; ++i) {
        gm::Gui::beginHorizontal();
        gm::Gui::label(entries[i].playerName, column);
        gm::Gui::label(std::to_string(entries[i].score), column);
        gm::Gui::endHorizontal();
    }
}

dreamloLeaderBoard* dreamloLeaderBoard::GetSceneDreamloLeaderboard(gm::Host& host) {
    gm::SceneObject* o = host.find("dreamloPrefab");
    dreamloLeaderBoard* client = o ? o->getComponent<dreamloLeaderBoard>() : nullptr;
    if (!client) host.log().error("Could not find dreamloPrefab in the scene.");
    return client;
}

GM_REGISTER(dreamloLeaderBoard, "dreamloLeaderBoard", gm::Component) {
    t.field<&dreamloLeaderBoard::dreamloWebserviceURL>("dreamloWebserviceURL");
    t.field<&dreamloLeaderBoard::privateCode>("privateCode");
    t.field<&dreamloLeaderBoard::publicCode>("publicCode");
    t.field<&dreamloLeaderBoard::highScores>("highScores");
    t.field<&dreamloLeaderBoard::LeaderboardObject>("LeaderboardObject");
    t.field<&dreamloLeaderBoard::totalHighScore>("totalHighScore");
    t.field<&dreamloLeaderBoard::Username>("Username");
    t.field<&dreamloLeaderBoard::ShowOnFirstTime>("ShowOnFirstTime");
    t.field<&dreamloLeaderBoard::Usernametext>("Usernametext");
    t.field<&dreamloLeaderBoard::RequiredInfo>("RequiredInfo");
    t.field<&dreamloLeaderBoard::NoBadWords>("NoBadWords");
    t.field<&dreamloLeaderBoard::ShowLeaderBoard>("ShowLeaderBoard");
    t.method<&dreamloLeaderBoard::FirstTime>("FirstTime");
    t.method<&dreamloLeaderBoard::OnlyAddHighScoreWhenYouGetANewHighScore>(
        "OnlyAddHighScoreWhenYouGetANewHighScore");
    t.method<&dreamloLeaderBoard::SetHighScore>("SetHighScore");
    t.method<&dreamloLeaderBoard::LoadScores>("LoadScores");
    t.method<&dreamloLeaderBoard::ChangeUsername>("ChangeUsername");
    t.method<&dreamloLeaderBoard::ConfirmUsername>("ConfirmUsername");
    t.method<&dreamloLeaderBoard::ShowingLeaderBoard>("ShowingLeaderBoard");
    t.method<&dreamloLeaderBoard::ShowingLeaderBoardNotLonger>("ShowingLeaderBoardNotLonger");
}
