/*
 * Runs a restartable countdown: each enabling drops the pending call and schedules a new one, with
 * isboom read at that moment, so changing it later does not alter a count already running.
 */
#include "ambience/DisableOnEnable.h"

#include "core/Messages.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"

GM_REGISTER(DisableOnEnable, "DisableOnEnable", gm::Component) {
    t.field<&DisableOnEnable::isboom>("isboom");
    t.field<&DisableOnEnable::perktext>("perktext");
    t.method<&DisableOnEnable::SetActiveFalse>("SetActiveFalse");
}

void DisableOnEnable::onEnable() {
    cancelInvoke(msg::SetActiveFalse);
    invoke(msg::SetActiveFalse, isboom ? kBoomSeconds : kTimedSeconds);
}

void DisableOnEnable::SetActiveFalse() {
    object().setActive(false);
    if (gm::Text* text = perktext.get()) text->setText("");
}
