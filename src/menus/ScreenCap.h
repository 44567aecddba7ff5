#pragma once
// F12 saves the screen as a numbered PNG file in the application data folder ("SceenGrab00.png",
// "SceenGrab01.png", ... "SceenGrab99.png", "SceenGrab100.png": at least two digits, never cut),
// plays the shutter sound once and reports on the Debug label: "Frame Captured, saved as " and the
// file's full path once the picture is written, or "Frame not captured: " with the path and the
// reason when it could not be (no picture headless, a full or read-only folder).
//
// Numbers start at 00 with every creation, so a later launch overwrites the captures of an
// earlier one. A failed capture uses its number up as well: the next press never writes over it.
//
// Level data: "Debug" (a UI.Text; may be empty), "_fileTitle" (the name stem, default "SceenGrab"),
// "_captureSound" (the shutter; none keeps captures silent and adds no audio source).

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/core/Handle.h"
#include "host/core/Value.h"
#include "host/input/InputSource.h"
#include "weapons/base/UltraRealBehaviorBase.h"

namespace gm {
class Text;
}

class ScreenCap : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(ScreenCap)
public:
    static constexpr const char* kCapturedText = "Frame Captured, saved as ";
    static constexpr const char* kFailedText = "Frame not captured: ";

    gm::Ref<gm::Text> Debug;
    std::string _fileTitle = "SceenGrab";
    gm::AssetRef _captureSound;

    // The name the next capture is saved under: the stem, the number in at least two digits, ".png".
    std::string OutputCaptureFileTitle() const;
    std::int32_t nextIndex() const { return _index; }
    // The full path of the last capture; empty before the first.
    const std::filesystem::path& lastCapture() const { return _lastFile; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void capture();
    void reportResult();

    std::int32_t _index = 0;
    gm::Key _captureKey = gm::Key::F12;
    std::filesystem::path _lastFile;
    std::uint64_t _waitingFor = 0;  // the screenshot request whose outcome the label still waits for
};
