#pragma once
// Holds the pointer in one lock mode and visibility, applied every frame (so it wins over anything
// that changed them earlier in the frame). Lock modes, by name in level data: "None" (free pointer),
// "Locked" (hidden at the window centre, only movement counts), "Confined" (kept inside the window).

#include <cstdint>
#include <span>

#include "host/core/TypeInfo.h"
#include "weapons/base/UltraRealBehaviorBase.h"

class CurserControl : public UltraReal::Utilities::UltraRealBehaviorBase {
    GM_COMPONENT(CurserControl)
public:
    enum class LockMode : std::uint8_t { None, Locked, Confined };

    LockMode _lockMode = LockMode::None;
    bool _cursorVisible = true;

    void OnUpdate() override;
};

inline constexpr gm::EnumName kCurserLockModeNames[] = {{"None", 0}, {"Locked", 1}, {"Confined", 2}};
constexpr std::span<const gm::EnumName> enumNames(CurserControl::LockMode) {
    return kCurserLockModeNames;
}
