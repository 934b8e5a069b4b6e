/*
 * Checks how components are found by class, on a small tree of classes that declare themselves and
 * their parent with HAUL_COMPONENT. The first tests compare class checks on single components and
 * the registry's exact match with its looser isInstance. The last one changes a scene step by step
 * and compares FindComponents with Walked, a fresh walk over the roots. Its steps build on one
 * another, so their order and their expected counts belong together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/components/field_traits.h"
#include "platform/engine/engine.h"
#include "platform/engine/objects/scene.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

using engine::Behaviour;
using engine::Component;
using engine::SceneObject;

// Base, Left : Base, LeftLeaf : Left (declared), Unnamed : Left (not declared), Right : Base, Other.
class Base : public Behaviour {
    HAUL_COMPONENT(Base, Behaviour);
};
class Left : public Base {
    HAUL_COMPONENT(Left, Base);
};
class LeftLeaf : public Left {
    HAUL_COMPONENT(LeftLeaf, Left);
};
// Without a declaration of its own it answers as its nearest declared class: it is a Left and a
// Base, and GetComponents<Left> finds it.
class Unnamed : public Left {};
class Right : public Base {
    HAUL_COMPONENT(Right, Base);
};
class Other : public Behaviour {
    HAUL_COMPONENT(Other, Behaviour);
};
// A plain component (no behaviour) further down.
class Marker : public Component {
    HAUL_COMPONENT(Marker, Component);
};

using LookupTest = EngineTest;

// Gives the class check a plain function type, so that checks for different classes fit into one
// array.
template <class T>
bool Is(Component& c) {
    return c.Is<T>();
}

TEST_F(LookupTest, AComponentIsEachOfItsDeclaredClassesAndNoOther) {
    engine::Scene& scene = EmptyScene();
    SceneObject* o = scene.CreateObject("o");
    struct Case {
        const char* name;
        Component* component;
        // Column i belongs to tests[i] below, so a class added to one has to be added to the other
        // at the same place.
        std::vector<bool> expected;  // Component, Behaviour, Base, Left, LeftLeaf, Right, Other, Marker
    };
    const Case cases[] = {
        {"Base", o->AddComponent<Base>(), {true, true, true, false, false, false, false, false}},
        {"Left", o->AddComponent<Left>(), {true, true, true, true, false, false, false, false}},
        {"LeftLeaf", o->AddComponent<LeftLeaf>(), {true, true, true, true, true, false, false, false}},
        {"Unnamed", o->AddComponent<Unnamed>(), {true, true, true, true, false, false, false, false}},
        {"Right", o->AddComponent<Right>(), {true, true, true, false, false, true, false, false}},
        {"Other", o->AddComponent<Other>(), {true, true, false, false, false, false, true, false}},
        {"Marker", o->AddComponent<Marker>(), {true, false, false, false, false, false, false, true}},
        {"Transform", &o->transform(), {true, false, false, false, false, false, false, false}},
    };
    using Test = bool (*)(Component&);
    const Test tests[] = {Is<Component>, Is<Behaviour>, Is<Base>,  Is<Left>,
                          Is<LeftLeaf>,  Is<Right>,     Is<Other>, Is<Marker>};
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(tests); ++i)
            EXPECT_EQ(tests[i](*c.component), c.expected[i]) << c.name << ", class " << i;

    // The 3 are Left, LeftLeaf and Unnamed; Base and Right bring the count for Base to 5. The 8
    // components are the seven added in the table plus the transform that the object has by
    // itself.
    EXPECT_EQ(o->GetComponents<Left>().size(), 3u) << "Left, LeftLeaf and the undeclared class below Left";
    EXPECT_EQ(o->GetComponents<Base>().size(), 5u);
    // Row 4 of the table is Right, so inserting a row above it would shift this index.
    EXPECT_EQ(o->GetComponent<Right>(), cases[4].component);
    EXPECT_EQ(o->GetComponents<Component>().size(), 8u) << "the transform too";
    // LeftLeaf and Right share Base but lie on different branches, so the cast gives null.
    EXPECT_EQ(o->GetComponent<LeftLeaf>()->As<Right>(), nullptr);
}

TEST_F(LookupTest, TheRegistryTellsTheRegisteredClassOfAComponentOnlyForThatClass) {
    Eng().components().Register<Left>("Left");
    engine::Scene& scene = EmptyScene();
    SceneObject* o = scene.CreateObject("o");
    const engine::ComponentType* left = Eng().components().TypeOf(*o->AddComponent<Left>());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->name, "Left");
    Unnamed* below = o->AddComponent<Unnamed>();
    // TypeOf wants the exact class and gives null for Unnamed, although isInstance, which accepts
    // derived classes, says yes for the same object. A caller that treats null as "not a Left"
    // would be wrong here.
    EXPECT_EQ(Eng().components().TypeOf(*below), nullptr) << "a class below a registered one is not that one";
    EXPECT_TRUE(left->isInstance(*below));
    EXPECT_FALSE(left->isInstance(*o->AddComponent<Right>()));
}

// The scene-wide lookups keep a list of the scene; every change of the hierarchy must show in the next lookup.
// The reference is the walk over the roots, which keeps no list.
std::vector<Base*> Walked(engine::Scene& scene) {
    std::vector<Base*> out;
    // Passing false leaves out inactive objects, as the scene-wide search does; otherwise the step
    // that deactivates C would never match.
    for (SceneObject* root : scene.Roots())
        for (Base* b : root->GetComponentsInChildren<Base>(false))
            out.push_back(b);
    return out;
}

TEST_F(LookupTest, SceneWideLookupsFollowEveryChangeOfTheHierarchy) {
    engine::Scene& scene = EmptyScene();
    SceneObject* a = scene.CreateObject("A");
    a->AddComponent<Left>();
    SceneObject* b = scene.CreateObject("B");
    b->AddComponent<Right>();
    SceneObject* c = scene.CreateObject("C", &a->transform());
    c->AddComponent<LeftLeaf>();
    SceneObject* d = scene.CreateObject("D");
    d->AddComponent<Unnamed>();
    ASSERT_EQ(scene.FindComponents<Base>().size(), 4u);

    struct Step {
        const char* name;
        std::function<void()> change;
        size_t expected;
    };
    // Each count continues from the step before, starting at 4. B gains a Left (5) and E a Base
    // (6), and the moves keep 6. Deactivating C hides its LeftLeaf and the Unnamed of D, by then
    // its child (4), and activating it brings both back (6). Destroying the Right of B leaves 5,
    // and destroying C with D leaves 3: a Left on A, a Left on B and the Base on E.
    const Step steps[] = {
        {"a component added", [&] { b->AddComponent<Left>(); }, 5},
        {"an object created below another",
         [&] { scene.CreateObject("E", &b->transform())->AddComponent<Base>(); }, 6},
        {"a root moved under another root", [&] { d->transform().SetParent(&c->transform()); }, 6},
        {"an object moved back to the roots", [&] { c->transform().SetParent(nullptr); }, 6},
        {"siblings reordered", [&] { b->transform().SetSiblingIndex(0); }, 6},
        {"an object deactivated", [&] { c->SetActive(false); }, 4},
        {"an object activated", [&] { c->SetActive(true); }, 6},
        {"a component destroyed",
         [&] {
             scene.Destroy(b->GetComponent<Right>());
             // No frame runs in this test, so the deferred destroy has to be carried out here
             // before the next lookup.
             scene.ProcessDestroys();
         },
         5},
        {"an object destroyed with its children",
         [&] {
             scene.Destroy(c);
             scene.ProcessDestroys();
         },
         3},
    };
    for (const Step& step : steps) {
        // Look once before the change, so a stale list would answer.
        (void)scene.FindComponent<Base>();
        step.change();
        const std::vector<Base*> found = scene.FindComponents<Base>();
        // Compares the order as well as the members: reordering siblings leaves the count at 6, so
        // only this line can catch a list that kept the old order.
        EXPECT_EQ(found, Walked(scene)) << step.name;
        EXPECT_EQ(found.size(), step.expected) << step.name;
        EXPECT_EQ(scene.FindComponent<Base>(), found.empty() ? nullptr : found.front()) << step.name;
    }
}

}  // namespace
}  // namespace haul::test
