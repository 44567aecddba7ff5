#pragma once
// The online best-score board's client, on the level's "dreamloPrefab" object. It posts the best
// score under the player's name, lists the board's top ten and keeps the last reply in highScores,
// and at start runs the first-launch check that opens the name prompt. The prompt's confirmation and
// the drawn table (the top twenty of the last reply, while the board screen is open) are here too.
//
// Where the board is (base address, write and read codes) is a setting of the player's install, not
// level data: see online/BoardSettings.h; the level's fields are only the fallback. The write code
// never appears in a log line: requests are logged with both codes masked.
//
// Requests go through the host's web requester (host/net/Web.h) on worker threads; the game thread
// only polls them between frames, so a dead or slow board never holds up a frame. Replies are
// capped there; a reply that is not in the board's format still parses (see online/BoardText.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Register.h"
#include "host/core/Sequence.h"
#include "online/BoardText.h"

namespace gm {
class InputField;
class WebRequest;
}  // namespace gm

class dreamloLeaderBoard : public gm::Component {
    GM_COMPONENT(dreamloLeaderBoard)
public:
    using Score = game::board::Entry;

    std::string privateCode;               // level fallback of the write code
    std::string publicCode;                // level fallback of the read code
    std::string highScores;                // the text of the last reply to arrive
    gm::ObjectRef LeaderboardObject;       // carries the LeaderBoard of the start menu
    std::int32_t totalHighScore = 0;       // what the next automatic post sends
    std::string Username;                  // the confirmed player name
    gm::ObjectRef ShowOnFirstTime;         // the name prompt, shown on the first launch
    gm::Ref<gm::InputField> Usernametext;  // where the name is typed
    gm::ObjectRef RequiredInfo;            // the prompt's hint, hidden when a name is refused
    gm::ObjectRef NoBadWords;              // shown when a name is refused
    bool ShowLeaderBoard = false;          // while true the table is drawn

    // Longest confirmed name, in characters: the board keeps 64 bytes of a name, and a longer one
    // would not fit the table's column.
    static constexpr std::size_t kMaxNameCharacters = 20;
    static constexpr std::size_t kTableRows = 20;
    static constexpr int kTableFontSize = 55;

    // Level fallback of the base address (ending with "/"); the stored setting or --board wins. Empty:
    // the game's own board on this machine.
    std::string dreamloWebserviceURL;

    void FirstTime();
    void OnlyAddHighScoreWhenYouGetANewHighScore();
    void SetHighScore();
    void AddScore(std::string_view playerName, std::int32_t totalScore);
    void AddScore(std::string_view playerName, std::int32_t totalScore, std::int32_t totalSeconds);
    void AddScore(std::string_view playerName, std::int32_t totalScore, std::int32_t totalSeconds,
                  std::string_view shortText);
    void LoadScores();
    void ChangeUsername();   // Username := the typed name, cleaned
    void ConfirmUsername();  // stores the name, or refuses an empty one
    void ShowingLeaderBoard();
    void ShowingLeaderBoardNotLonger();
    void DeleteScore(std::string_view playerName);

    std::vector<std::string> ToStringArray() const;
    std::optional<std::vector<Score>> ToScoreArray() const;
    std::vector<Score> ToListHighToLow() const;
    std::vector<Score> ToListLowToHigh() const;

    // The client of the scene object named "dreamloPrefab"; nullptr with an error line when there
    // is none.
    static dreamloLeaderBoard* GetSceneDreamloLeaderboard(gm::Host& host);

    // The board as this client uses it (after settings and flags), for tests and the name prompt.
    const game::board::BoardAddress& board() const { return board_; }

protected:
    void onCreate() override;
    void onStart() override;
    void onGui() override;

private:
    bool TooManyRequests();
    void post(const std::optional<game::board::Request>& add);
    void send(const game::board::Request& request, bool clearsBoard);
    gm::Sequence awaitReply(std::shared_ptr<gm::WebRequest> request, std::string logged);

    std::string UsernameKey = "UsernameKey";
    game::board::BoardAddress board_;
    std::optional<game::board::Throttle> throttle_;  // counted from creation
};
