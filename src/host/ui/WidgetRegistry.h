#pragma once
// What the interface draws, per host: the widgets and world texts that are enabled on objects active
// in the hierarchy. They enter in onEnable and leave in onDisable, so that the interface never walks
// the scene: a level of a thousand zombies costs it nothing.

#include <cstdint>
#include <vector>

namespace gm {

class Host;
class Text3D;
class Widget;

struct WidgetRegistry {
    std::vector<Widget*> widgets;  // any order: UiSystem sorts those it draws
    std::vector<Text3D*> worldTexts;

    static WidgetRegistry& of(const Host& host);

    // Each member keeps its place in `slot` (-1 when absent) for a constant-time removal.
    template <class T>
    static void add(std::vector<T*>& list, T* item, std::int32_t& slot) {
        if (slot >= 0) return;
        slot = static_cast<std::int32_t>(list.size());
        list.push_back(item);
    }
    template <class T>
    static void remove(std::vector<T*>& list, std::int32_t& slot) {
        if (slot < 0) return;
        T* last = list.back();
        list[static_cast<std::size_t>(slot)] = last;
        last->registrySlot_ = slot;
        list.pop_back();
        slot = -1;
    }
};

}  // namespace gm
