// The type registry: names with namespace dots, base types, factories, typed fields set and read
// by name, methods called by name, inheritance of both.

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

// Registers a small family of throwaway components and then works on them through their TypeInfo,
// the way a caller that knows just names would. DamageBase is abstract and carries the inherited
// members, Zombie derives from it and holds one field of each sort, and Target is the type a
// Zombie reference may point to. The tests make objects through the host fixture, find a field or
// method by text, use it, and where it matters read the plain C++ member as well, so an answer
// that never reached the object would fail.
enum class Kind { Plain, Fire, Slime };
// The numbers repeat the enumerators' own values and have to move with them, since a Kind field is
// set and read as an Int.
constexpr EnumName kKindNames[] = {{"Plain", 0}, {"Fire", 1}, {"Slime", 2}};
// The unnamed parameter only selects the overload by enum type; its value is ignored. The span
// stays valid because it views a constant at namespace scope.
[[maybe_unused]] constexpr std::span<const EnumName> enumNames(Kind) {
    return kKindNames;
}

// Has no data of its own; it gives Ref<Target> a type to accept, while a Zombie offered to the
// same field is of the wrong type.
class Target : public Component {
    GM_COMPONENT(Target)
};
GM_REGISTER(Target, "Test.Registry.Target", Component) {}

// The pure virtual Die makes this type abstract, which is why it can be registered and inherited
// from but not added to an object.
class DamageBase : public Component {
    GM_COMPONENT(DamageBase)
public:
    virtual ~DamageBase() = default;
    virtual void Die() = 0;
    float Health = 10;
    void ApplyDamage(float amount) { Health -= amount; }
};
// Zombie's registration does not repeat these three names, so finding them through Zombie depends
// on the lookup going on to the base type.
GM_REGISTER(DamageBase, "Test.Registry.DamageBase", Component) {
    t.field<&DamageBase::Health>("Health");
    t.method<&DamageBase::ApplyDamage>("ApplyDamage");
    t.method<&DamageBase::Die>("Die");
}

class Zombie : public DamageBase {
    GM_COMPONENT(Zombie)
public:
    bool crawler = false;
    std::int32_t points = 0;
    std::string groan = "uhh";
    glm::vec2 uv{};
    glm::vec3 offset{};
    glm::vec4 tint{1, 1, 1, 1};
    Kind kind = Kind::Plain;
    ObjectRef drop;
    Ref<Target> target;
    std::vector<ObjectRef> drops;
    std::vector<float> weights;
    // Left unregistered on purpose of the check: the test reads it directly to see that the
    // override ran.
    bool died = false;
    void Die() override { died = true; }
};
GM_REGISTER(Zombie, "Test.Registry.Zombie", DamageBase) {
    t.field<&Zombie::crawler>("crawler");
    t.field<&Zombie::points>("points");
    t.field<&Zombie::groan>("groan");
    t.field<&Zombie::uv>("uv");
    t.field<&Zombie::offset>("offset");
    t.field<&Zombie::tint>("tint");
    t.field<&Zombie::kind>("kind");
    t.field<&Zombie::drop>("drop");
    t.field<&Zombie::target>("target");
    t.field<&Zombie::drops>("drops");
    t.field<&Zombie::weights>("weights");
}

using TypeRegistryTest = HostFixture;

TEST_F(TypeRegistryTest, TypesAreFoundByTheirGivenNameWithBaseAndFactory) {
    const TypeInfo* zombie = TypeInfo::find("Test.Registry.Zombie");
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(zombie, &Zombie::staticType());
    EXPECT_EQ(zombie->base(), &DamageBase::staticType());
    EXPECT_TRUE(zombie->isA(Component::staticType()));
    // The relation runs one way: a Zombie is a DamageBase, not the reverse.
    EXPECT_FALSE(DamageBase::staticType().isA(*zombie));
    EXPECT_TRUE(zombie->canCreate());
    EXPECT_FALSE(DamageBase::staticType().canCreate()) << "abstract";
    EXPECT_EQ(TypeInfo::find("Zombie"), nullptr) << "only the full given name";

    SceneObject& o = make("Z");
    Component* c = o.addComponent(*zombie);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&c->type(), zombie);
    // An abstract type yields null and one error line instead of a component.
    EXPECT_EQ(o.addComponent(DamageBase::staticType()), nullptr);
    // Comparing the whole list also shows that adding the Zombie above logged nothing.
    EXPECT_EQ(errors(),
              std::vector<std::string>{"cannot add Test.Registry.DamageBase to \"Z\": the type is abstract"});
}

TEST_F(TypeRegistryTest, EveryFieldTypeRoundTripsByName) {
    Zombie& z = makeWith<Zombie>("Z");
    SceneObject& pack = make("Pack");
    Target& target = makeWith<Target>("T");
    struct Case {
        const char* field;
        ValueKind kind;
        Value value;
    };
    const std::vector<Case> cases = {
        {"Health", ValueKind::Float, 3.5f},  // inherited
        {"crawler", ValueKind::Bool, true},
        {"points", ValueKind::Int, std::int32_t{-40}},
        {"groan", ValueKind::String, "grr"},
        {"uv", ValueKind::Vec2, glm::vec2(0.5f, 1)},
        {"offset", ValueKind::Vec3, glm::vec3(1, 2, 3)},
        {"tint", ValueKind::Vec4, glm::vec4(1, 0, 0, 1)},
        {"kind", ValueKind::Int, std::int32_t{2}},
        {"drop", ValueKind::Object, &pack},
        {"target", ValueKind::Component, ComponentRef(&target)},
        {"drops", ValueKind::List, ValueList{Value(&pack), Value(&pack)}},
        {"weights", ValueKind::List, ValueList{Value(0.25f), Value(0.75f)}},
    };
    // Every row writes through the registry and reads back through it, on one shared object; the
    // direct reads after the loop tie the result to the real members.
    for (const Case& c : cases) {
        const FieldInfo* f = Zombie::staticType().field(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->kind, c.kind) << c.field;
        EXPECT_TRUE(f->set(z, c.value)) << c.field;
        EXPECT_EQ(f->get(z), c.value) << c.field;
    }
    // The Int 2 written by the "kind" row arrives as the enumerator with that value.
    EXPECT_EQ(z.kind, Kind::Slime);
    EXPECT_EQ(z.target.get(), &target);
    EXPECT_EQ(Zombie::staticType().field("drops")->elementKind, ValueKind::Object);
    EXPECT_EQ(&Zombie::staticType().field("target")->refType(), &Target::staticType());
    EXPECT_EQ(Zombie::staticType().field("nope"), nullptr);
}

TEST_F(TypeRegistryTest, WrongValuesAreRefusedAndLeaveTheFieldUnchanged) {
    Zombie& z = makeWith<Zombie>("Z");
    Zombie& other = makeWith<Zombie>("Other");
    struct Case {
        const char* field;
        Value value;
    };
    const std::vector<Case> cases = {
        {"points", 2.5f},              // a real where a whole number is asked
        {"crawler", std::int32_t{1}},  // stored booleans are not integers here
        {"groan", std::int32_t{3}},
        {"offset", glm::vec2(1, 2)},
        {"target", ComponentRef(&other)},    // a component of the wrong type
        {"drop", "Pack"},                    // a name is not an object
        {"weights", ValueList{Value("x")}},  // a wrong element refuses the whole list
    };
    for (const Case& c : cases) {
        const FieldInfo* f = Zombie::staticType().field(c.field);
        // Taken anew for each row, so a refused set is compared with what the field held just
        // before it.
        const Value before = f->get(z);
        EXPECT_FALSE(f->set(z, c.value)) << c.field << " = " << describe(c.value);
        EXPECT_EQ(f->get(z), before) << c.field;
    }
}

TEST_F(TypeRegistryTest, ReferenceFieldsReadEmptyOnceTheTargetIsDestroyed) {
    Zombie& z = makeWith<Zombie>("Z");
    SceneObject& pack = make("Pack");
    // Set directly in C++, so that only the reading side of the registry is under test here.
    z.drop = pack.ref();
    host().destroyImmediate(&pack);
    // The field still holds its old reference; it is the read that has to give an empty one.
    EXPECT_EQ(Zombie::staticType().field("drop")->get(z), Value(ObjectRef()));
}

TEST_F(TypeRegistryTest, MethodsAreCalledByNameWithInheritanceAndVirtualDispatch) {
    Zombie& z = makeWith<Zombie>("Z");
    const MethodInfo* apply = Zombie::staticType().method("ApplyDamage");
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->argKind, ValueKind::Float);
    EXPECT_TRUE(host().call(z, "ApplyDamage", 4.0f));
    // 10 at the start less 4 leaves 6, so the argument arrived and the call ran once.
    EXPECT_FLOAT_EQ(z.Health, 6);
    EXPECT_TRUE(host().call(z, "Die"));  // registered on the base, runs the override
    EXPECT_TRUE(z.died);
    EXPECT_EQ(Zombie::staticType().method("Missing"), nullptr);
    // A Name made from text that no type registered must miss as quietly as the plain string
    // above.
    EXPECT_EQ(Zombie::staticType().method(Name("NeverRegisteredAnywhere")), nullptr);
}

TEST_F(TypeRegistryTest, NamesInternOnce) {
    Name a("React");
    // Joined at run time, so its characters lie elsewhere than the literal's; equality has to come
    // from the text, not from the address.
    Name b(std::string("Re") + "act");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.text(), "React");
    EXPECT_NE(a, Name("React1"));
    EXPECT_TRUE(Name().empty());
}

}  // namespace
}  // namespace gm::test
