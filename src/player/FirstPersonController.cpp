#include "player/FirstPersonController.h"

void FirstPersonController::AimDownSights() {
    AimingDownSights = true;
}

void FirstPersonController::AimDownIronSights() {
    AimingDownSights = false;
}

GM_REGISTER(FirstPersonController, "FirstPersonController", gm::Component) {
    t.field<&FirstPersonController::AimingDownSights>("AimingDownSights");
    t.method<&FirstPersonController::AimDownSights>("AimDownSights");
    t.method<&FirstPersonController::AimDownIronSights>("AimDownIronSights");
}
