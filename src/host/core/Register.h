#pragma once
// How a component type describes itself, in one table next to its class:
//
//     // Score.h
//     class Score : public gm::Component {
//         GM_COMPONENT(Score)
//     public:
//         std::int32_t coins = 0;
//         void React();
//         void ApplyDamage(float amount);
//         gm::Sequence Countdown();
//     protected:
//         void onUpdate() override;
//     };
//
//     // Score.cpp
//     GM_REGISTER(Score, "HighScore.Score", gm::Component) {
//         t.field<&Score::coins>("coins");
//         t.method<&Score::React>("React");
//         t.method<&Score::ApplyDamage>("ApplyDamage");   // one argument: bool, int, float, string, object
//         t.method<&Score::Countdown>("Countdown");       // returns a Sequence: calling it starts one
//     }
//
// Field types: bool, int32_t, float, std::string, glm::vec2/3/4, named enums (below), gm::ObjectRef,
// gm::Ref<AnyComponent>, gm::TemplateRef, gm::AssetRef, gm::EventBinding, std::vector of any of these. Hooks
// must be protected or public overrides.
//
// Hook forwarding. A base may turn host hooks into hooks of its own (its onUpdate calling OnUpdate),
// so that the types below it override OnUpdate instead. Each of them then overrides onUpdate
// whether it has work for it or not; the base tells the host which of them have none, so that those
// are not called every frame for nothing:
//
//     // Behaviour.h, right after the class
//     template <>
//     struct gm::HookForwarding<Behaviour> {
//         template <class T>  // Behaviour or a type below it
//         static constexpr std::uint32_t idleHooks() {
//             return GM_IDLE_FORWARD(T, Behaviour, OnUpdate, Update) |
//                    GM_IDLE_FORWARD(T, Behaviour, OnAwake, Create);
//         }
//     };
//
// GM_IDLE_FORWARD(T, Behaviour, OnUpdate, Update) gives Update while T still has Behaviour's own,
// empty OnUpdate. The host then skips onUpdate for T, as long as T's onUpdate is Behaviour's: if T,
// or a base between T and Behaviour, overrides onUpdate itself, that override replaces the
// forwarding and is called. A forwarded onStart with nothing to do is still called for a type that
// keeps a per-frame hook, because the start pass decides in which frame those begin. Every component
// type befriends HookForwarding, so the check sees protected and private overrides too.

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/SceneObject.h"

namespace gm {

// ---- conversions between Value and C++ types -------------------------------------------------
template <class T, class = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static Value to(bool b) { return b; }
    static bool from(const Value& v, bool& out) {
        if (auto p = v.as<bool>()) return out = *p, true;
        return false;
    }
};

template <>
struct ValueTraits<std::int32_t> {
    static constexpr ValueKind kind = ValueKind::Int;
    static Value to(std::int32_t i) { return i; }
    static bool from(const Value& v, std::int32_t& out) {
        if (auto p = v.as<std::int32_t>()) return out = *p, true;
        return false;
    }
};

template <>
struct ValueTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static Value to(float f) { return f; }
    static bool from(const Value& v, float& out) {  // whole numbers are welcome where reals are asked
        if (auto p = v.as<float>()) return out = *p, true;
        if (auto p = v.as<std::int32_t>()) return out = static_cast<float>(*p), true;
        return false;
    }
};

template <>
struct ValueTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static Value to(const std::string& s) { return s; }
    static bool from(const Value& v, std::string& out) {
        if (auto p = v.as<std::string>()) return out = *p, true;
        return false;
    }
};

template <class V>
struct ValueTraits<V, std::enable_if_t<std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                                       std::is_same_v<V, glm::vec4>>> {
    static constexpr ValueKind kind = std::is_same_v<V, glm::vec2>   ? ValueKind::Vec2
                                      : std::is_same_v<V, glm::vec3> ? ValueKind::Vec3
                                                                     : ValueKind::Vec4;
    static Value to(V x) { return x; }
    static bool from(const Value& v, V& out) {
        if (auto p = v.as<V>()) return out = *p, true;
        return false;
    }
};

// An enum field holds its value as a whole number and is written by name in level data. Its names come
// from a function `enumNames(E)` found next to the enum (argument-dependent lookup), e.g.
//     enum class LightType : std::uint8_t { Point, Spot, Directional };
//     inline constexpr EnumName kLightTypeNames[] = {{"Point", 0}, {"Spot", 1}, {"Directional", 2}};
//     constexpr std::span<const EnumName> enumNames(LightType) { return kLightTypeNames; }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
};

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(NamedEnum<E>, "an enum field needs names: declare enumNames(E) next to the enum");
    static constexpr ValueKind kind = ValueKind::Int;
    static Value to(E e) { return static_cast<std::int32_t>(e); }
    // One of the values, by number or by name; anything else is refused, so an enum field never holds a
    // value its code has no case for.
    static bool from(const Value& v, E& out) {
        const std::int32_t* number = v.as<std::int32_t>();
        const std::string* name = v.as<std::string>();
        for (const EnumName& n : enumNames(E{}))
            if ((number && n.value == *number) || (name && n.name == *name))
                return out = static_cast<E>(n.value), true;
        return false;
    }
};

template <>
struct ValueTraits<ObjectRef> {
    static constexpr ValueKind kind = ValueKind::Object;
    static Value to(const ObjectRef& o) { return o ? o : ObjectRef(); }  // a destroyed target reads empty
    static bool from(const Value& v, ObjectRef& out) {
        if (v.isNone()) return out = {}, true;
        if (auto p = v.as<ObjectRef>()) return out = *p, true;
        return false;
    }
};

template <class C>
struct ValueTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr ValueKind kind = ValueKind::Component;
    static const TypeInfo& refType() { return C::staticType(); }
    static Value to(const Ref<C>& c) { return c ? ComponentRef(c) : ComponentRef(); }
    static bool from(const Value& v, Ref<C>& out) {
        if (v.isNone()) return out = {}, true;
        auto p = v.as<ComponentRef>();
        if (!p) return false;
        Component* target = p->get();
        if (!target) return out = {}, true;
        if (!target->type().isA(C::staticType())) return false;
        out = Ref<C>::fromId(p->id());
        return true;
    }
};

template <class E>
struct ValueTraits<std::vector<E>> {
    static constexpr ValueKind kind = ValueKind::List;
    static Value to(const std::vector<E>& list) {
        ValueList out;
        out.reserve(list.size());
        for (const E& e : list) out.push_back(ValueTraits<E>::to(e));
        return out;
    }
    static bool from(const Value& v, std::vector<E>& out) {
        auto p = v.as<ValueList>();
        if (!p) return false;
        std::vector<E> items(p->size());
        for (std::size_t i = 0; i < p->size(); ++i)
            if (!ValueTraits<E>::from((*p)[i], items[i])) return false;
        out = std::move(items);
        return true;
    }
};

// Template, asset and binding fields hold what the level data set, as they are.
template <class T, ValueKind K>
struct PlainValueTraits {
    static constexpr ValueKind kind = K;
    static Value to(const T& x) { return x; }
    static bool from(const Value& v, T& out) {
        if (v.isNone()) return out = T{}, true;
        if (auto p = v.as<T>()) return out = *p, true;
        return false;
    }
};
template <>
struct ValueTraits<TemplateRef> : PlainValueTraits<TemplateRef, ValueKind::Template> {};
template <>
struct ValueTraits<AssetRef> : PlainValueTraits<AssetRef, ValueKind::Asset> {};
template <>
struct ValueTraits<EventBinding> : PlainValueTraits<EventBinding, ValueKind::Binding> {};

// Method parameters: by value or const reference; SceneObject* for an object argument.
template <class A>
struct ArgTraits : ValueTraits<std::remove_cvref_t<A>> {
    using Stored = std::remove_cvref_t<A>;
    static A pass(const Stored& s) { return s; }
};
template <>
struct ArgTraits<SceneObject*> {
    static constexpr ValueKind kind = ValueKind::Object;
    using Stored = ObjectRef;
    static bool from(const Value& v, ObjectRef& out) { return ValueTraits<ObjectRef>::from(v, out); }
    static SceneObject* pass(const ObjectRef& s) { return s.get(); }
};
template <>
struct ArgTraits<double> {
    static constexpr ValueKind kind = ValueKind::Float;
    using Stored = float;
    static bool from(const Value& v, float& out) { return ValueTraits<float>::from(v, out); }
    static double pass(float s) { return s; }
};

namespace detail {

template <class M>
struct MethodShape;
template <class C, class R>
struct MethodShape<R (C::*)()> {
    using Class = C;
    using Result = R;
    static constexpr int arity = 0;
};
template <class C, class R>
struct MethodShape<R (C::*)() const> : MethodShape<R (C::*)()> {};
template <class C, class R, class A>
struct MethodShape<R (C::*)(A)> {
    using Class = C;
    using Result = R;
    using Arg = A;
    static constexpr int arity = 1;
};
template <class C, class R, class A>
struct MethodShape<R (C::*)(A) const> : MethodShape<R (C::*)(A)> {};

template <class M>
struct MemberShape;
template <class C, class F>
struct MemberShape<F C::*> {
    using Class = C;
    using Field = F;
};

void startNamedSequence(Component& c, Name name, Sequence seq);

}  // namespace detail

// Which forwarded host hooks a type T leaves idle; a base that forwards none needs nothing here (see
// the top of this file).
template <class Base>
struct HookForwarding {
    template <class T>
    static constexpr std::uint32_t idleHooks() {
        return 0;
    }
};

namespace detail {

// One hook's part of a type's hook mask, from decltype(&T::onXxx): its class is the one that declared
// T's override.
struct HookBits {
    std::uint32_t overridden = 0;  // by the type or a base below Component
    std::uint32_t idle = 0;        // ... but that override is a forwarding base's and leads nowhere

    template <class T, class Override>
    static constexpr HookBits of(Hook hook) {
        using Owner = typename MethodShape<Override>::Class;
        const auto bit = static_cast<std::uint32_t>(hook);
        if constexpr (std::is_same_v<Owner, Component>) {
            return {};
        } else {
            return {bit, HookForwarding<Owner>::template idleHooks<T>() & bit};
        }
    }

    constexpr HookBits operator|(HookBits other) const {
        return {overridden | other.overridden, idle | other.idle};
    }

    // The hooks the host calls.
    constexpr std::uint32_t called() const {
        constexpr auto kStart = static_cast<std::uint32_t>(Hook::Start);
        constexpr auto kPerFrame =
            static_cast<std::uint32_t>(Hook::FixedUpdate) | static_cast<std::uint32_t>(Hook::Update) |
            static_cast<std::uint32_t>(Hook::LateUpdate) | static_cast<std::uint32_t>(Hook::Gui);
        std::uint32_t skipped = idle;
        if (overridden & ~idle & kPerFrame) skipped &= ~kStart;  // the start pass holds the first frame back
        return overridden & ~skipped;
    }
};

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <auto Member>
    TypeBuilder& field(std::string_view name) {
        using Shape = detail::MemberShape<decltype(Member)>;
        using F = typename Shape::Field;
        static_assert(std::is_base_of_v<typename Shape::Class, T>,
                      "the field must belong to this type or a base");
        using Traits = ValueTraits<F>;
        FieldInfo f;
        f.name = std::string(name);
        f.kind = Traits::kind;
        if constexpr (Traits::kind == ValueKind::Component) f.refType = &Traits::refType;
        if constexpr (std::is_enum_v<F>) f.enumNames = enumNames(F{});
        if constexpr (Traits::kind == ValueKind::List) {
            using E = typename F::value_type;
            f.elementKind = ValueTraits<E>::kind;
            if constexpr (ValueTraits<E>::kind == ValueKind::Component) f.refType = &ValueTraits<E>::refType;
        }
        f.get = [](const Component& c) { return Traits::to(static_cast<const T&>(c).*Member); };
        f.set = [](Component& c, const Value& v) { return Traits::from(v, static_cast<T&>(c).*Member); };
        info_.addField(std::move(f));
        return *this;
    }

    template <auto Method>
    TypeBuilder& method(std::string_view name) {
        using Shape = detail::MethodShape<decltype(Method)>;
        static_assert(std::is_base_of_v<typename Shape::Class, T>,
                      "the method must belong to this type or a base");
        constexpr bool isSequence = std::is_same_v<typename Shape::Result, Sequence>;
        MethodInfo m;
        m.name = Name(name);
        m.startsSequence = isSequence;
        if constexpr (Shape::arity == 1) m.argKind = ArgTraits<typename Shape::Arg>::kind;
        m.invoke = [](const MethodInfo& info, Component& c, const Value& arg) -> bool {
            T& self = static_cast<T&>(c);
            if constexpr (Shape::arity == 0) {
                (void)arg;
                if constexpr (isSequence) {
                    detail::startNamedSequence(c, info.name, (self.*Method)());
                } else {
                    (void)info;
                    (self.*Method)();
                }
            } else {
                using AT = ArgTraits<typename Shape::Arg>;
                typename AT::Stored stored{};
                if (!AT::from(arg, stored)) return false;
                if constexpr (isSequence) {
                    detail::startNamedSequence(c, info.name, (self.*Method)(AT::pass(stored)));
                } else {
                    (void)info;
                    (self.*Method)(AT::pass(stored));
                }
            }
            return true;
        };
        info_.addMethod(std::move(m));
        return *this;
    }

    // Lower runs earlier in every hook pass (the registry fills its slots before readers start).
    TypeBuilder& executionOrder(int order) {
        info_.setExecutionOrder(order);
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {
template <class T>
std::unique_ptr<Component> make() {
    return std::make_unique<T>();
}
template <class T>
constexpr TypeInfo::Factory factoryFor() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        return &make<T>;
    } else {
        return nullptr;
    }
}
}  // namespace detail

}  // namespace gm

#define GM_DETAIL_HOOK(T, member, flag) ::gm::detail::HookBits::of<T, decltype(&T::member)>(::gm::Hook::flag)

// For HookForwarding::idleHooks: `flag` while T keeps `Base`'s own `hook`, the one a host hook is
// forwarded to.
#define GM_IDLE_FORWARD(T, Base, hook, flag)                   \
    (std::is_same_v<decltype(&T::hook), decltype(&Base::hook)> \
         ? static_cast<std::uint32_t>(::gm::Hook::flag)        \
         : 0u)

// In the class body: declares the type's registry entry. Leaves the class in private access.
#define GM_COMPONENT(T)                           \
public:                                           \
    using GmSelf = T;                             \
    static const ::gm::TypeInfo& staticType();    \
    const ::gm::TypeInfo& type() const override { \
        return staticType();                      \
    }                                             \
    static std::uint32_t gmHookMask();            \
    template <class>                              \
    friend struct ::gm::HookForwarding;           \
                                                  \
private:

#define GM_DETAIL_CAT2(a, b) a##b
#define GM_DETAIL_CAT(a, b) GM_DETAIL_CAT2(a, b)

#define GM_DETAIL_REGISTER(T, NAME, BASE, ID)                                                         \
    static void GM_DETAIL_CAT(gmDescribe, ID)(::gm::TypeBuilder<T> & t);                              \
    std::uint32_t T::gmHookMask() {                                                                   \
        return (GM_DETAIL_HOOK(T, onCreate, Create) | GM_DETAIL_HOOK(T, onEnable, Enable) |           \
                GM_DETAIL_HOOK(T, onDisable, Disable) | GM_DETAIL_HOOK(T, onStart, Start) |           \
                GM_DETAIL_HOOK(T, onUpdate, Update) | GM_DETAIL_HOOK(T, onFixedUpdate, FixedUpdate) | \
                GM_DETAIL_HOOK(T, onLateUpdate, LateUpdate) |                                         \
                GM_DETAIL_HOOK(T, onTriggerEnter, TriggerEnter) |                                     \
                GM_DETAIL_HOOK(T, onTriggerStay, TriggerStay) |                                       \
                GM_DETAIL_HOOK(T, onTriggerExit, TriggerExit) |                                       \
                GM_DETAIL_HOOK(T, onCollisionEnter, CollisionEnter) | GM_DETAIL_HOOK(T, onGui, Gui) | \
                GM_DETAIL_HOOK(T, onApplicationQuit, ApplicationQuit) |                               \
                GM_DETAIL_HOOK(T, onDestroy, Destroy))                                                \
            .called();                                                                                \
    }                                                                                                 \
    const ::gm::TypeInfo& T::staticType() {                                                           \
        static_assert(std::is_same_v<T::GmSelf, T>, "add GM_COMPONENT(" #T ") to the class body");    \
        static_assert(std::is_base_of_v<BASE, T>, #T " must derive from " #BASE);                     \
        static ::gm::TypeInfo info(NAME, &BASE::staticType(), T::gmHookMask(),                        \
                                   ::gm::detail::factoryFor<T>());                                    \
        static const bool described = [] {                                                            \
            ::gm::TypeBuilder<T> builder(info);                                                       \
            GM_DETAIL_CAT(gmDescribe, ID)(builder);                                                   \
            info.finish();                                                                            \
            return true;                                                                              \
        }();                                                                                          \
        (void)described;                                                                              \
        return info;                                                                                  \
    }                                                                                                 \
    [[maybe_unused]] static const ::gm::TypeInfo& GM_DETAIL_CAT(gmRegistered, ID) = T::staticType();  \
    static void GM_DETAIL_CAT(gmDescribe, ID)([[maybe_unused]] ::gm::TypeBuilder<T> & t)

// In the source file, at namespace scope: the type's given name, its registered base, then a block
// that describes fields and methods through `t`.
#define GM_REGISTER(T, NAME, BASE) GM_DETAIL_REGISTER(T, NAME, BASE, __COUNTER__)
