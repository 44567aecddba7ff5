/*
 * Gives the text field on its own object a random default name at start, leaving any text already
 * there.
 */
#include "online/SuggestedName.h"

#include <random>
#include <string>

#include "host/core/Host.h"
#include "host/ui/InputField.h"

void SuggestedName::onStart() {
    gm::InputField* field = object().getComponent<gm::InputField>();
    if (!field) {
        host().log().error("SuggestedName on \"" + object().name() + "\" has no UI.InputField to fill");
        return;
    }
    if (!field->text.empty()) return;
    std::random_device source;
    // Both bounds are inclusive, so the number always has four digits: Survivor1000 to
    // Survivor9999.
    field->setText(std::string(kStem) +
                   std::to_string(std::uniform_int_distribution<int>(1000, 9999)(source)));
}

GM_REGISTER(SuggestedName, "SuggestedName", gm::Component) {}
