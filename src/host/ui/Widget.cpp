/*
 * Keeps enabled widgets in the host's WidgetRegistry and answers the queries that drawing and
 * pointer events rest on. Subclasses pass their event bindings to runBindings, which hands each
 * one to the host.
 */
#include "host/ui/Widget.h"

#include "host/core/Host.h"
#include "host/ui/RectTransform.h"
#include "host/ui/WidgetRegistry.h"

namespace gm {

GM_REGISTER(Widget, "UI.Widget", Component) {
    t.field<&Widget::raycastTarget>("raycastTarget");
    t.field<&Widget::defaultFocus>("defaultFocus");
}

void Widget::onEnable() {
    slotlist::add(WidgetRegistry::of(host()).widgets, this, registrySlot_);
}

void Widget::onDisable() {
    slotlist::remove(WidgetRegistry::of(host()).widgets, registrySlot_);
    // Runs after the widget has left the registry, so a subclass's onHide is already off the draw
    // list.
    onHide();
}

UiRect Widget::rect() const {
    return RectTransform::rectOf(object());
}

bool Widget::shown() const {
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = canvas();
    return c && c->shows();
}

void Widget::runBindings(const std::vector<EventBinding>& bindings, const Value& dynamic) {
    // A copy: a handler may rewrite this widget's bindings or destroy it.
    const std::vector<EventBinding> calls = bindings;
    Host& h = host();
    for (const EventBinding& b : calls) {
        const MethodInfo* m = b.type ? b.type->method(b.method) : nullptr;
        // A binding's own argument wins; otherwise the method's argKind must equal the value's
        // kind, or the binding is called unchanged.
        if (b.argument.empty() && !dynamic.isNone() && m && m->argKind == dynamic.kind()) {
            EventBinding withValue = b;
            withValue.argument = {dynamic};
            h.call(withValue);
        } else {
            h.call(b);
        }
    }
}

}  // namespace gm
