// Scene objects: hierarchy, reparenting, lookups by name, tag and type, weak handles.

#include <glm/gtc/epsilon.hpp>

#include "fixtures/HostFixture.h"

namespace gm::test {
namespace {

// Exercises the tree of scene objects: moving them between parents, finding them and their
// components, and the weak handles that point at them. The small component types give the lookups
// a base type, a type derived from it and an unrelated one. Tests build a tree with make and add,
// change it, and then compare positions, lookup results, handles or the captured error lines.
// Destruction comes in two forms, at once and queued to the end of the frame, and handles must
// read empty after either.
class Health : public Component {
    GM_COMPONENT(Health)
public:
    float health = 100;
};
GM_REGISTER(Health, "Test.Health", Component) {
    t.field<&Health::health>("health");
}

// Adds nothing of its own; it is there to be found when Health is asked for.
class ArmouredHealth : public Health {
    GM_COMPONENT(ArmouredHealth)
};
GM_REGISTER(ArmouredHealth, "Test.ArmouredHealth", Health) {}

class Gun : public Component {
    GM_COMPONENT(Gun)
};
GM_REGISTER(Gun, "Test.Gun", Component) {}

using SceneObjectTest = HostFixture;

// Compares each axis to within 0.0001, because going through a rotated parent and back leaves
// rounding errors.
bool near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST_F(SceneObjectTest, ReparentKeepingOrNotKeepingTheWorldPose) {
    SceneObject& parent = make("Parent");
    parent.transform().setPosition({10, 0, 0});
    // Shift and turn make the local and the world position differ, so keeping the wrong one would
    // show.
    parent.transform().setEulerAngles({0, 90, 0});
    SceneObject& a = make("A");
    SceneObject& b = make("B");
    a.transform().setPosition({1, 2, 3});
    b.transform().setPosition({1, 2, 3});

    // With true the world position stays and the local one is recomputed; with false, as for b,
    // the local numbers stay and the object moves in the world.
    a.setParent(&parent, true);
    EXPECT_TRUE(near(a.transform().position(), {1, 2, 3}));
    b.setParent(&parent, false);
    EXPECT_TRUE(near(b.transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(b.transform().position(), parent.transform().transformPoint({1, 2, 3})));
    EXPECT_EQ(parent.children(), (std::vector<SceneObject*>{&a, &b}));
    // An object with a parent must leave the scene's list of roots, or it would be listed in two
    // places.
    EXPECT_TRUE(host().activeScene().roots.end() ==
                std::find(host().activeScene().roots.begin(), host().activeScene().roots.end(), &a));

    // Without the second argument the world pose is kept, as the unchanged position below shows.
    a.setParent(nullptr);
    EXPECT_EQ(parent.children(), std::vector<SceneObject*>{&b});
    EXPECT_TRUE(near(a.transform().position(), {1, 2, 3}));
    EXPECT_EQ(a.path(), "A");
    EXPECT_EQ(b.path(), "Parent/B");
}

TEST_F(SceneObjectTest, ParentingUnderOwnDescendantIsRefused) {
    SceneObject& root = make("Root");
    SceneObject& leaf = make("Leaf", &make("Mid", &root));
    // Accepting this would close a loop of parents with no root. It is refused with an error line
    // and the tree stays as it was.
    root.setParent(&leaf);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "cannot make \"Root\" a child of its own descendant \"Root/Mid/Leaf\""});
}

TEST_F(SceneObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    SceneObject& a = make("A");
    SceneObject& b = make("B", &a);
    SceneObject& c = make("C", &b);
    b.setActive(false);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_FALSE(c.activeInHierarchy());
    // The object's own flag stays on while an ancestor is off, so moving c under a, which is
    // active, is enough to make it active again.
    EXPECT_TRUE(c.activeSelf());
    c.setParent(&a);
    EXPECT_TRUE(c.activeInHierarchy());
    a.setActive(false);
    b.setActive(true);
    // b's own flag is on by now, but its parent a was switched off.
    EXPECT_FALSE(b.activeInHierarchy());
}

TEST_F(SceneObjectTest, FindByNameAndTagSeesActiveObjectsOnly) {
    // Made first and with the same name, so a lookup that ignored the active state would return
    // this one.
    SceneObject& hidden = make("Player", nullptr, false);
    SceneObject& player = make("Player");
    SceneObject& z1 = make("Z1");
    SceneObject& z2 = make("Z2", &player);
    SceneObject& z3 = make("Z3", nullptr, false);
    for (SceneObject* z : {&z1, &z2, &z3}) z->setTag("Ghoul");
    hidden.setTag("Player");

    EXPECT_EQ(host().find("Player"), &player);
    EXPECT_EQ(host().find("Z2"), &z2) << "children are searched too";
    // The one object tagged Player is inactive; the active one has that name but not that tag.
    EXPECT_EQ(host().findWithTag("Player"), nullptr);
    EXPECT_EQ(host().findAllWithTag("Ghoul"), (std::vector<SceneObject*>{&z1, &z2}));

    // The old tag must stop matching at once, and tags match as a whole: "Dead Ghoul" is not found
    // by "Ghoul".
    z1.setTag("Dead Ghoul");
    EXPECT_EQ(host().findAllWithTag("Ghoul"), std::vector<SceneObject*>{&z2});
    EXPECT_EQ(host().findWithTag("Dead Ghoul"), &z1);
    host().destroyImmediate(&z2);
    EXPECT_TRUE(host().findAllWithTag("Ghoul").empty());
    EXPECT_EQ(host().find("Z2"), nullptr);
}

TEST_F(SceneObjectTest, ComponentLookupsOnSelfChildrenAndParents) {
    SceneObject& player = make("Player");
    SceneObject& controller = make("PlayerController", &player);
    SceneObject& gunA = make("GunA", &controller);
    SceneObject& gunB = make("GunB", &controller, false);
    ArmouredHealth& health = add<ArmouredHealth>(player);
    Gun& held = add<Gun>(gunA);
    Gun& stowed = add<Gun>(gunB);

    EXPECT_EQ(player.getComponent<Health>(), &health) << "derived types count";
    EXPECT_EQ(player.getComponent("Test.Health"), &health);
    EXPECT_EQ(player.getComponent("Test.Nothing"), nullptr);
    EXPECT_EQ(player.getComponentInChildren<Gun>(), &held);
    EXPECT_EQ(player.getComponentsInChildren<Gun>(), std::vector<Gun*>{&held});
    // The true includes inactive objects, which adds the gun on GunB.
    EXPECT_EQ(player.getComponentsInChildren<Gun>(true), (std::vector<Gun*>{&held, &stowed}));
    EXPECT_EQ(gunA.getComponentInParent<Health>(), &health);
    Health& own = add<Health>(gunB);
    EXPECT_EQ(gunB.getComponentInParent<Health>(), &health) << "the inactive object itself is skipped";
    // With true the search may start at the inactive object itself and finds its own component
    // before the player's.
    EXPECT_EQ(gunB.getComponentInParent<Health>(true), &own);
    EXPECT_EQ(gunA.getComponentInParent(Health::staticType()), &health);
    EXPECT_EQ(host().findObjectOfType<Gun>(), &held);
    EXPECT_EQ(host().findObjectOfType(Gun::staticType()), &held);
}

TEST_F(SceneObjectTest, WeakHandlesReadEmptyAfterDestructionAndNeverReachANewOccupant) {
    SceneObject& parent = make("Parent");
    SceneObject& child = make("Child", &parent);
    Gun& gun = add<Gun>(child);
    ObjectRef parentRef = parent.ref();
    ObjectRef childRef = child.ref();
    Ref<Gun> gunRef = &gun;
    // A typed handle converts to the general one and must go empty together with it.
    ComponentRef anyRef = gunRef;
    EXPECT_EQ(gunRef.get(), &gun);

    host().destroyImmediate(&parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children die with their parent";
    EXPECT_FALSE(gunRef);
    EXPECT_FALSE(anyRef);

    // The freed slots are reused; the old handles still read empty.
    SceneObject& fresh = make("Fresh");
    // Puts a Gun where the old one may have been, the same type as gunRef, so a handle that
    // checked no more than the place would read as filled.
    add<Gun>(fresh);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(gunRef);
    EXPECT_EQ(ObjectRef(&fresh).get(), &fresh);
}

// Going through an empty handle stops the game with one line naming the handle's type, in release
// builds too, instead of reading whatever now lives at the old address.
using WeakHandleDeathTest = HostFixture;

TEST_F(WeakHandleDeathTest, DereferencingAnEmptyHandleIsFatalAndNamesTheType) {
    // In this style GoogleTest starts the test program afresh for each death check and runs this
    // test again up to that statement, instead of merely forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SceneObject& o = make("Crate");
    ArmouredHealth& armour = add<ArmouredHealth>(o);
    Ref<ArmouredHealth> armourRef = &armour;
    // Converts to a handle of the base type, whose name the fatal line must then show.
    Ref<Health> healthRef = armourRef;
    ObjectRef objectRef = o.ref();
    host().destroyImmediate(&o);
    const Ref<Gun> neverSet;
    const ComponentRef anyNeverSet;

    EXPECT_EQ(neverSet.get(), nullptr);
    EXPECT_FALSE(armourRef);
    EXPECT_EQ(objectRef.get(), nullptr);

    // The anchors and the final newline tie down the whole message, and the escaped dot matches
    // nothing but a dot.
    EXPECT_DEATH(neverSet->type(), "^fatal: empty reference to Test\\.Gun dereferenced\n$");
    EXPECT_DEATH((*anyNeverSet).type(), "^fatal: empty reference to Component dereferenced\n$");
    EXPECT_DEATH(armourRef->health = 5, "^fatal: empty reference to Test\\.ArmouredHealth dereferenced\n$");
    EXPECT_DEATH((*healthRef).health = 5, "^fatal: empty reference to Test\\.Health dereferenced\n$")
        << "a handle names its own type, not the target's";
    EXPECT_DEATH(objectRef->name(), "^fatal: empty reference to SceneObject dereferenced\n$");
}

TEST_F(SceneObjectTest, QueuedDestructionKeepsTheObjectUntilTheEndOfTheFrame) {
    SceneObject& o = make("O");
    ObjectRef ref = o.ref();
    host().destroy(&o);
    host().destroy(&o);  // twice is harmless
    EXPECT_TRUE(ref);
    EXPECT_EQ(host().find("O"), &o);
    // The queue is worked off when the frame ends; until then handles and lookups still reach the
    // object.
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(host().objectCount(), 0u);
}

TEST_F(SceneObjectTest, KeepAcrossLoadsMovesTheRootToTheKeptScene) {
    SceneObject& overlay = make("LoadingOverlay");
    SceneObject& bar = make("Bar", &overlay);
    // Asked of the child, but it takes effect on the root, so the whole tree moves together.
    bar.setKeepAcrossLoads(true);
    EXPECT_TRUE(overlay.keepAcrossLoads());
    EXPECT_EQ(overlay.scene(), &host().keptScene());
    EXPECT_EQ(bar.scene(), &host().keptScene());
    EXPECT_EQ(host().find("Bar"), &bar);
}

TEST_F(SceneObjectTest, LayerStaysInRange) {
    SceneObject& o = make("O");
    o.setLayer(2);
    EXPECT_EQ(o.layer(), 2);
    o.setLayer(40);
    // Values outside 0 to 31 are pulled to the nearer end: 40 becomes 31 and -1 becomes 0.
    EXPECT_EQ(o.layer(), 31);
    o.setLayer(-1);
    EXPECT_EQ(o.layer(), 0);
}

}  // namespace
}  // namespace gm::test
