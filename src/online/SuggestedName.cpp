#include "online/SuggestedName.h"

#include <string>

#include "host/core/Host.h"
#include "host/ui/InputField.h"

void SuggestedName::onEnable() {
    gm::InputField* field = object().getComponent<gm::InputField>();
    if (!field) {
        host().log().error("SuggestedName on \"" + object().name() + "\" has no UI.InputField to fill");
        return;
    }
    if (field->text.empty())
        field->setText(std::string(kStem) + std::to_string(host().chance().range(100, 999)));
}

GM_REGISTER(SuggestedName, "SuggestedName", gm::Component) {}
