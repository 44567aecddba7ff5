/*
 * Logs gamepad input and drives one rigid body from it. onStart fetches the body that onUpdate
 * later moves; each update logs first, then moves, then turns, so a frame's movement uses the
 * facing from before that frame's turn. Without a current input the whole update is skipped.
 */
#include "player/PlayerController.h"

#include <string_view>

#include "core/NumberText.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/physics/RigidBody.h"

namespace {

struct PadButtonLine {
    std::string_view button;
    std::string_view line;
};
constexpr PadButtonLine kButtonLines[] = {
    {"X360_LBumper", "Left Bumper"},
    {"X360_RBumper", "Right Bumper"},
    {"X360_A", "A Button"},
    {"X360_B", "B Button"},
    {"X360_X", "X Button"},
    {"X360_Y", "Y Button"},
    {"X360_Back", "Back Button"},
    {"X360_Start", "Start Button"},
    {"X360_LStickClick", "Clicked Left Stick"},
    {"X360_RStickClick", "Clicked Right Stick"},
};

}  // namespace

void PlayerController::onStart() {
    // Overwrites any value the registered rig field was given before.
    rig = object().getComponent<gm::RigidBody>();
}

void PlayerController::onUpdate() {
    const gm::Input* input = gm::Input::current();
    if (!input) return;
    gm::Log& log = host().log();
    log.info("DPad Horizontal Value: " + game::shortestDecimal(input->getAxis("X360_DPadX")));
    log.info("DPad Vertical Value: " + game::shortestDecimal(input->getAxis("X360_DPadY")));
    log.info("Trigger Value: " + game::shortestDecimal(input->getAxis("X360_Triggers")));
    for (const PadButtonLine& b : kButtonLines)
        if (input->getButtonDown(b.button)) log.info(std::string(b.line));

    const float dt = static_cast<float>(host().clock().deltaTime());
    // The stick is in the object's own space; multiplying by the rotation below turns it into a
    // world direction. At speed 18, full stick over 0.02 s moves 0.36 units.
    const glm::vec3 stick{input->getAxis("Horizontal"), 0, input->getAxis("Vertical")};
    // With no body the movement is skipped, but the turn below still happens.
    if (gm::RigidBody* body = rig.get())
        body->movePosition(transform().position() + transform().rotation() * stick * speed * dt);
    // The axis (0, stick, 0): its sign picks the way round; a stick at rest gives a zero axis, no turn.
    transform().rotate(glm::vec3(0, input->getAxis("X360_RStickX"), 0), turnSpeed * dt,
                       gm::Transform::Space::Self);
}

GM_REGISTER(PlayerController, "PlayerController", gm::Component) {
    t.field<&PlayerController::speed>("speed");
    t.field<&PlayerController::turnSpeed>("turnSpeed");
    t.field<&PlayerController::rig>("rig");
}
