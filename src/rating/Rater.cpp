/*
 * Decides at start whether this launch shows the rating panel, and handles the panel's buttons.
 * onStart hides the panel, counts the launch through canShowRateIt, and shows the panel only if
 * the count has run out and a network is reachable. Both buttons store a new counter and hide the
 * panel, and every counter write goes through storeCounter, which saves.
 */
#include "rating/Rater.h"

#include <charconv>
#include <limits>

#include "host/core/Host.h"
#include "host/core/SceneObject.h"
#include "host/net/Device.h"
#include "host/store/Settings.h"

namespace {

Rater::Device* gDevice = nullptr;  // nullptr: the real one
bool gLaunchCounted = false;       // process-wide: a level reload is no launch

}  // namespace

void Rater::useDevice(Device* device) {
    gDevice = device;
}

void Rater::forgetLaunchCounted() {
    gLaunchCounted = false;
}

std::optional<std::int32_t> Rater::parseCounter(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign or leading spaces, and it stops at the
    // first non-digit, so "12x" is caught by stop != end.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void Rater::onStart() {
    // Has to precede hide, which works on raterObj.
    raterObj = RaterObject;
    hide();
    if (gLaunchCounted) return;
    gLaunchCounted = true;
    // The count comes first in the test, so an offline launch still uses up one.
    if (canShowRateIt() && checkNetworkAvailability()) rateAppShow();
}

// Each call uses up one launch, so it must run once per launch and not serve as a plain query.
bool Rater::canShowRateIt() {
    gm::Settings& settings = host().settings();
    if (settings.getString(kFirstTimeKey) != "no") {
        settings.setString(kFirstTimeKey, "no");
        // The save in here also covers the first-time mark just set.
        storeCounter(initialLaunchCount);
        return false;
    }
    std::optional<std::int32_t> counter = parseCounter(settings.getString(kCounterKey));
    if (!counter) {
        storeCounter(initialLaunchCount);
        counter = initialLaunchCount;
    }
    // Widened to 64 bits so that subtracting from the lowest 32-bit value does not overflow.
    const std::int64_t left = std::int64_t{*counter} - 1;
    // From 2 the count drops to 1 and is stored; from 1 nothing is stored, so the counter stays at
    // 1 and later launches qualify too until a button sets a new one.
    if (left < 1) return true;
    storeCounter(left);
    return false;
}

void Rater::storeCounter(std::int64_t launchesLeft) {
    gm::Settings& settings = host().settings();
    settings.setString(kCounterKey, std::to_string(launchesLeft));
    settings.save();
}

void Rater::btnRatingRateIt() {
    storeCounter(kRatedCounter);
    const std::string address = getRateURL();
    if (gDevice)
        gDevice->openStore(address);
    else
        gm::openAddress(address, host().log());
    hide();
}

void Rater::btnRatingRemindMeLater() {
    storeCounter(remindLaterLaunchCount);
    hide();
}

void Rater::rateAppShow() {
    if (gm::SceneObject* panel = raterObj.get()) panel->setActive(true);
}

void Rater::hide() {
    if (gm::SceneObject* panel = raterObj.get()) panel->setActive(false);
}

std::string Rater::getRateURL() const {
    return std::string("market://details?id=") + kPackageId;
}

bool Rater::checkNetworkAvailability() const {
    return gDevice ? gDevice->networkReachable() : gm::networkReachable();
}

GM_REGISTER(Rater, "Rater", gm::Component) {
    t.field<&Rater::RaterObject>("RaterObject");
    t.field<&Rater::initialLaunchCount>("initialLaunchCount");
    t.field<&Rater::remindLaterLaunchCount>("remindLaterLaunchCount");
    t.field<&Rater::raterObj>("raterObj");
    t.method<&Rater::btnRatingRateIt>("btnRatingRateIt");
    t.method<&Rater::btnRatingRemindMeLater>("btnRatingRemindMeLater");
    t.method<&Rater::rateAppShow>("rateAppShow");
}
