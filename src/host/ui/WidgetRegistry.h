#pragma once
// What the interface draws, per host: the widgets and world texts that are enabled on objects active
// in the hierarchy. They enter in onEnable and leave in onDisable, so that the interface never walks
// the scene: a level of a thousand zombies costs it nothing.

#include <cstdint>
#include <vector>

#include "host/core/SlotList.h"

namespace gm {

class Host;
class Text3D;
class Widget;

struct WidgetRegistry {
    std::vector<Widget*> widgets;  // any order: UiSystem sorts those it draws
    std::vector<Text3D*> worldTexts;

    static WidgetRegistry& of(const Host& host);
};

}  // namespace gm
