/*
 * Reads the stored best score at start, shows it and copies it to the leaderboard client. The
 * unlock check works from that same copy in highScore, so it depends on onStart having run.
 */
#include "core/LeaderBoard.h"

#include "host/core/Host.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "online/dreamloLeaderBoard.h"

namespace {
// An empty reference or an object without a button is skipped.
void unlock(const gm::ObjectRef& button) {
    if (gm::SceneObject* o = button.get())
        if (gm::Button* b = o->getComponent<gm::Button>()) b->interactable = true;
}
}  // namespace

void LeaderBoard::onStart() {
    highScore = host().settings().getInt(highScoreKey, 0);
    if (gm::Text* t = Scoreboard.get()) t->setText("High Score: " + std::to_string(highScore));
    if (gm::SceneObject* o = dreamlo.get())
        if (dreamloLeaderBoard* client = o->getComponent<dreamloLeaderBoard>())
            client->totalHighScore = highScore;
}

void LeaderBoard::CheckHighScoreToAwardStartingGun() {
    // The early returns need thresholds in ascending order: 12000 unlocks SR9 and Deagle, then
    // stops below 15000.
    if (highScore < kSR9Points) return;
    unlock(SR9);
    if (highScore < kDeaglePoints) return;
    unlock(Deagle);
    if (highScore < kFlareGunPoints) return;
    unlock(FlareGun);
}

GM_REGISTER(LeaderBoard, "LeaderBoard", gm::Component) {
    // Before the leaderboard client's start step, whose post then carries the stored best score.
    t.executionOrder(-10);
    // onStart overwrites any value this field held before.
    t.field<&LeaderBoard::highScore>("highScore");
    t.field<&LeaderBoard::Scoreboard>("Scoreboard");
    t.field<&LeaderBoard::SR9>("SR9");
    t.field<&LeaderBoard::Deagle>("Deagle");
    t.field<&LeaderBoard::FlareGun>("FlareGun");
    t.field<&LeaderBoard::M9>("M9");
    t.field<&LeaderBoard::dreamlo>("dreamlo");
    t.method<&LeaderBoard::CheckHighScoreToAwardStartingGun>("CheckHighScoreToAwardStartingGun");
}
