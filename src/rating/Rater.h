#pragma once
// The store rating prompt: counts launches in the stored settings and, once the count has run out
// and the device has a network, shows the prompt panel; its rate button opens the game's store page,
// its remind-later button puts the prompt off for remindLaterLaunchCount launches.
//
// Stored (strings): "FirstTimeRater" = "no" once the first launch was counted; "CounterRater" =
// the launches left, in decimal ("100000" once the player chose to rate). With the defaults the
// counter runs 5, 4, 3, 2, 1 and the prompt first shows at the sixth launch, then at every launch with
// a network until a button is chosen.
//
// Where the count could go wrong, it holds:
//   - the counter is read as a 64-bit number, and text that is not a decimal integer within 32 bits
//     ("abc", "99999999999") counts as damaged: it is reset to initialLaunchCount and counted down;
//   - every write is saved at once, so a crash or a killed app does not lose the count;
//   - a launch is counted once per run of the program: reloading the level (retry, back to the
//     menu) is not a launch, and neither counts nor shows the prompt again.
//
// The device behind the prompt (is a network there, open the store page) is a seam: tests put their
// own in with useDevice(), so no test ever starts the real store opener.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class Rater : public gm::Component {
    GM_COMPONENT(Rater)
public:
    static constexpr const char* kFirstTimeKey = "FirstTimeRater";
    static constexpr const char* kCounterKey = "CounterRater";
    static constexpr const char* kPackageId = "com.Quillmarch.Gravemoor";
    static constexpr std::int32_t kRatedCounter = 100000;

    struct Device {
        virtual ~Device() = default;
        virtual bool networkReachable() = 0;
        // Hands the address to the store application; false when it could not be started.
        virtual bool openStore(std::string_view address) = 0;
    };
    // nullptr puts the real device back (the host's reachability and address opener).
    static void useDevice(Device* device);
    // Forgets that this run's launch was counted, as a new run of the program would (for tests).
    static void forgetLaunchCounted();

    gm::ObjectRef RaterObject;
    std::int32_t initialLaunchCount = 5;
    std::int32_t remindLaterLaunchCount = 15;
    gm::ObjectRef raterObj;

    void btnRatingRateIt();
    void btnRatingRemindMeLater();
    void rateAppShow();
    bool canShowRateIt();
    std::string getRateURL() const;
    bool checkNetworkAvailability() const;

    // The stored counter as a number; nullopt when absent or not a decimal integer within 32 bits.
    static std::optional<std::int32_t> parseCounter(std::string_view text);

protected:
    void onStart() override;

private:
    void hide();
    void storeCounter(std::int64_t launchesLeft);
};
