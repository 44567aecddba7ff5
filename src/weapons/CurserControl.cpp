/*
 * Pushes the component's two settings to the host's input on each update, translating its own lock
 * mode into the host's through hostLock.
 */
#include "weapons/CurserControl.h"

#include "host/input/Input.h"

namespace {
gm::CursorLock hostLock(CurserControl::LockMode mode) {
    switch (mode) {
        case CurserControl::LockMode::Locked:
            return gm::CursorLock::Locked;
        case CurserControl::LockMode::Confined:
            return gm::CursorLock::Confined;
        case CurserControl::LockMode::None:
            break;
    }
    // None and any value outside the enumerators end here, leaving the pointer free.
    return gm::CursorLock::None;
}
}  // namespace

void CurserControl::OnUpdate() {
    UltraRealBehaviorBase::OnUpdate();
    gm::Input* input = gm::Input::current();
    // Without an input nothing is applied in this frame; the next update tries again.
    if (!input) return;
    input->setCursorLock(hostLock(_lockMode));
    input->setCursorVisible(_cursorVisible);
}

GM_REGISTER(CurserControl, "CurserControl", UltraReal::Utilities::UltraRealBehaviorBase) {
    t.field<&CurserControl::_lockMode>("_lockMode");
    t.field<&CurserControl::_cursorVisible>("_cursorVisible");
}
