/*
 * Takes a numbered screenshot on a key press and reports the outcome in a later update. A press
 * stores the path and the request number; the following updates poll that request until it is
 * settled, then write the label. One request is tracked at a time, with 0 meaning that none is
 * waiting.
 */
#include "menus/ScreenCap.h"

#include <limits>

#include "host/audio/AudioSource.h"
#include "host/core/SceneObject.h"
#include "host/input/Input.h"
#include "host/net/Device.h"
#include "host/render/Screen.h"
#include "host/ui/Text.h"

std::string ScreenCap::OutputCaptureFileTitle() const {
    const std::string number = std::to_string(_index);
    return _fileTitle + (_index >= 0 && _index < 10 ? "0" : "") + number + ".png";
}

void ScreenCap::OnStart() {
    UltraRealBehaviorBase::OnStart();
    // The audio source is added only when there is a sound to play and no source is cached yet.
    if (!_captureSound.name.empty() && !CachedAudioSource())
        setCachedAudioSource(object().addComponent<gm::AudioSource>());
}

void ScreenCap::OnUpdate() {
    UltraRealBehaviorBase::OnUpdate();
    reportResult();  // the capture asked for last frame was written (or not) as that frame ended
    const gm::Input* input = gm::Input::current();
    if (input && input->getKeyDown(_captureKey)) capture();
}

void ScreenCap::capture() {
    _lastFile = gm::applicationDataFolder(host()) / OutputCaptureFileTitle();
    _waitingFor = gm::Screen::captureScreenshot(_lastFile);
    if (gm::AudioSource* source = CachedAudioSource(); source && !_captureSound.name.empty())
        source->playOneShot(_captureSound);
    // Stops at the largest value, since overflowing a signed integer is undefined.
    if (_index < std::numeric_limits<std::int32_t>::max()) ++_index;
}

void ScreenCap::reportResult() {
    if (_waitingFor == 0) return;
    std::string why;
    const gm::ScreenshotState state = gm::Screen::screenshotState(_waitingFor, &why);
    if (state == gm::ScreenshotState::Pending) return;
    // Cleared before the label is looked up, so a settled request is not polled again even when
    // there is no label.
    _waitingFor = 0;
    gm::Text* label = Debug.get();
    if (!label) return;
    if (state == gm::ScreenshotState::Saved)
        label->setText(kCapturedText + _lastFile.string());
    else
        label->setText(kFailedText + _lastFile.string() + " (" + (why.empty() ? "no picture" : why) + ")");
}

GM_REGISTER(ScreenCap, "ScreenCap", UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&ScreenCap::Debug>("Debug");
    t.field<&ScreenCap::_fileTitle>("_fileTitle");
    t.field<&ScreenCap::_captureSound>("_captureSound");
}
