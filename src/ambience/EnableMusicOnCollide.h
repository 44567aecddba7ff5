#pragma once
// Changes the music where something passes: whenever any collider enters, stays in or leaves the
// object's trigger volume, shows EnableMusic, EnableMusic1 and EnableMusic2, hides DisableMusic1,
// DisableMusic2 and DisableMusic3, and writes the log line "change music". No tag is tested: the
// level keeps what should not change the music out of the volume by its layer. Any reference may be
// empty (skipped); the six need not be music, any object switches.

#include <string_view>

#include "host/core/Handle.h"
#include "host/core/Register.h"

class EnableMusicOnCollide : public gm::Component {
    GM_COMPONENT(EnableMusicOnCollide)
public:
    static constexpr std::string_view kLogLine = "change music";

    gm::ObjectRef EnableMusic;
    gm::ObjectRef EnableMusic1;
    gm::ObjectRef EnableMusic2;
    gm::ObjectRef DisableMusic1;
    gm::ObjectRef DisableMusic2;
    gm::ObjectRef DisableMusic3;

protected:
    void onTriggerEnter(gm::Collider&) override { change(); }
    void onTriggerStay(gm::Collider&) override { change(); }
    void onTriggerExit(gm::Collider&) override { change(); }

private:
    void change();
};
