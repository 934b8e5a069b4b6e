/*
 * Checks how JSON text becomes live scenes, prefab instances, assets and a build list, and how bad
 * text is refused. The tests write prefab, scene and asset files into the fixture's content
 * folder, load a scene that names them and then look up objects by path to compare their fields.
 * Prefab and asset files must be written before the load that uses them. Bad content is expected
 * to raise a ContentError whose message names its place, except where a load asked of the running
 * engine fails: there the refusal is recorded and the old scene plays on. A small component with
 * many kinds of reflected field carries the values through most of these cases.
 */
#include <gtest/gtest.h>

#include "platform/engine/components/camera.h"
#include "platform/engine/components/field_traits.h"
#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/engine_fixture.h"

namespace haul::test {
namespace {

// The enumerators count from 0 and pair by position with the names given to HAUL_ENUM_NAMES below,
// so a change here needs the same change there. With two values, the broken-content cases rely on
// 2 and -1 being out of range.
enum class Side { Enemy, Ally };

// Holds the field kinds whose reading is tested: numbers, text, enum, vector, colour, references
// to an object or a component, a list of references and a callback list. Defaults matter, since a
// key left out of the JSON keeps the value set here.
class Authored : public engine::Behaviour {
    HAUL_COMPONENT(Authored, engine::Behaviour);

public:
    int Count = 0;
    float Speed = 1.5f;
    std::string Label;
    Side Team = Side::Enemy;
    engine::Vec3 Offset{0};
    engine::Color Tint{1, 1, 1, 1};
    engine::Ref<engine::SceneObject> Target;
    engine::Ref<engine::Transform> Anchor;
    engine::Ref<Recorder> Peer;
    std::vector<engine::Ref<engine::Transform>> Points;
    engine::EventList OnPress;
    // Not listed in Reflect, so scene text has no key for it. It rises only through Press, which
    // makes it proof that a callback written in JSON reached this very component.
    int presses = 0;
    void Press() { ++presses; }

    // The strings are the keys that JSON must use, and the type of the member pointer picks how
    // the value is read. A key that is not listed is an error, as the misspelt "Cuont" case
    // expects. Method makes Press callable by name from an event list; a name not registered this
    // way, such as "Fly", is refused on load.
    template <class B>
    static void Reflect(B& type) {
        type.Field("Count", &Authored::Count)
            .Field("Speed", &Authored::Speed)
            .Field("Label", &Authored::Label)
            .Field("Team", &Authored::Team)
            .Field("Offset", &Authored::Offset)
            .Field("Tint", &Authored::Tint)
            .Field("Target", &Authored::Target)
            .Field("Anchor", &Authored::Anchor)
            .Field("Peer", &Authored::Peer)
            .Field("Points", &Authored::Points)
            .Field("OnPress", &Authored::OnPress)
            .Method("Press", &Authored::Press);
    }
};

}  // namespace
}  // namespace haul::test

// Stands at global scope with the full name of the enum, which is why the namespaces are closed
// above and opened again below. The order gives Enemy 0 and Ally 1, and the refusal of an unknown
// name is expected to list them as "Enemy, Ally".
HAUL_ENUM_NAMES(haul::test::Side, "Enemy", "Ally");

namespace haul::test {
namespace {

class ContentTest : public EngineTest {
protected:
    // Registration has to come before the first load, because a component type the engine does not
    // know makes the whole scene fail, as the "Rocket" cases show.
    ContentTest() {
        Eng().components().Register<Authored>("Authored");
        Eng().components().Register<Recorder>("Recorder");
    }
    // The message of the ContentError that loading `json` raises, or "" when it loads.
    std::string LoadError(const std::string& json) {
        // The scene name "broken" is what puts "broken.json" into the messages the callers search
        // for. Only ContentError is caught, so an exception of another type leaves the helper and
        // fails the test instead of passing for a refusal.
        try {
            LoadSceneJson(json, "broken");
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(ContentTest, FieldsReferencesAndPrefabsAreRead) {
    // "./Top" starts from the object that holds the component, so the one prefab text can point at
    // a different Top in each instance.
    WriteContent("prefabs/Post.json", R"({"name": "Post", "children": [{"name": "Top",
        "transform": {"position": [0, 2, 0]}}], "components": [{"type": "Authored", "Count": 1, "Label": "post",
        "Anchor": "./Top"}]})");
    // Shows the ways to write a reference. "@Level/Gate" is a path from the scene's root,
    // "#Transform" picks a component on the object found, and "../Gate" goes through the parent to
    // a sibling. Without a "#" part the field's own type decides: "../Gate" in Peer gives Gate's
    // Recorder. Holder also refers to itself by path, so references must be resolved once the
    // objects exist.
    LoadSceneJson(R"({"objects": [
        {"name": "Level", "transform": {"position": [1, 0, 0], "rotation": [0, 90, 0], "scale": 2}, "children": [
            {"name": "Gate", "layer": "Water", "tag": "Finish", "components": [{"type": "Recorder"}]},
            {"name": "Holder", "components": [{"type": "Authored", "Count": 3, "Speed": 2, "Label": "x3",
                "Team": "Ally", "Offset": [1, 2, 3], "Tint": "#2F80ED", "Target": "@Level/Gate",
                "Anchor": "@Level/Gate#Transform", "Peer": "../Gate", "Points": ["@Level", "@Level/Gate"],
                "OnPress": [{"target": "@Level/Holder#Authored", "method": "Press"}]}]}]},
        {"prefab": "Post", "name": "Post2", "transform": {"position": [0, 0, 9]},
         "components": [{"type": "Authored", "Count": 7}],
         "children": [{"name": "Top", "transform": {"position": [0, 5, 0]}}, {"name": "Flag",
                      "components": [{"type": "Recorder", "enabled": false}]}]}]})");
    engine::Scene& scene = ActiveScene();
    auto* a = scene.FindObject("Level/Holder")->GetComponent<Authored>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Count, 3);
    EXPECT_FLOAT_EQ(a->Speed, 2.0f);
    EXPECT_EQ(a->Label, "x3");
    EXPECT_EQ(a->Team, Side::Ally);
    EXPECT_EQ(a->Offset, engine::Vec3(1, 2, 3));
    // The first two hex digits are red: 0x2F is 47, and 47 / 255 is about 0.184. The tolerance
    // leaves room for float rounding.
    EXPECT_NEAR(a->Tint.x, 0x2F / 255.0f, 1e-6f);
    EXPECT_EQ(a->Target.Get(), scene.FindObject("Level/Gate"));
    EXPECT_EQ(a->Anchor.Get(), &scene.FindObject("Level/Gate")->transform());
    EXPECT_EQ(a->Peer.Get(), scene.FindObject("Level/Gate")->GetComponent<Recorder>());
    ASSERT_EQ(a->Points.size(), 2u);
    // Runs the whole callback path: the target path finds Holder, "#Authored" its component and
    // "Press" the registered method, so the count on this same object goes from 0 to 1.
    a->OnPress.Invoke();
    EXPECT_EQ(a->presses, 1);
    auto* gate = scene.FindObject("Level/Gate");
    // The JSON gives the layer by name, while the object keeps a number; "Water" has to come out
    // as 4.
    EXPECT_EQ(gate->Layer(), 4);
    EXPECT_EQ(gate->Tag(), "Finish");

    {
        auto* post = scene.FindObject("Post2");
        ASSERT_NE(post, nullptr);
        auto* pa = post->GetComponent<Authored>();
        EXPECT_EQ(pa->Count, 7) << "the scene's value overrides the prefab's";
        EXPECT_EQ(pa->Label, "post") << "other prefab values stay";
        // The prefab's relative reference must land on the Top inside Post2, the merged child, and
        // not on some shared copy of the prefab.
        EXPECT_EQ(pa->Anchor.Get(), &post->transform().Find("Top")->object().transform());
        EXPECT_EQ(post->transform().Position(), engine::Vec3(0, 0, 9));
        // The prefab brings Top, and the instance lists Top and Flag. Matching by name gives 2
        // children; adding blindly would give 3.
        EXPECT_EQ(post->transform().ChildCount(), 2u)
            << "a child of the same name merges, a new one is added";
        // The instance's height of 5 replaces the prefab's 2 and is not added to it.
        EXPECT_EQ(post->transform().Find("Top")->LocalPosition(), engine::Vec3(0, 5, 0));
        EXPECT_FALSE(post->transform().Find("Flag")->object().GetComponent<Recorder>()->Enabled());
    }
}

// Overrides of one type are matched against the prefab's components, and a prefab component can
// take just one of them. Were it taken again, later entries would overwrite earlier ones and the
// object would end with too few components.
TEST_F(ContentTest, PrefabInstanceOverridesMergeOnceAndAppendTheRest) {
    WriteContent("prefabs/Lamp.json",
                 R"({"name": "Lamp", "components": [{"type": "Authored", "Count": 1}]})");
    struct Case {
        const char* name;
        int overrides;  // {"type": "Authored"} entries on the instance
        size_t expected;
    };
    // The prefab has one component, so n overrides give 1 merged and n - 1 added, which is n in
    // all. At 64 the object is exactly at the component limit; counting the merged override as an
    // extra one would wrongly refuse it.
    const Case cases[] = {
        {"one override merges into the prefab's component", 1, 1},
        {"a second one is added", 2, 2},
        {"three: one merged, two added", 3, 3},
        {"as many appended overrides as one object may hold", 64, 64},
    };
    for (const Case& c : cases) {
        std::string components;
        // Override i carries Count i + 2, so the values start at 2 and none equals the prefab's 1.
        // For three overrides the object must hold 2, 3 and 4 in that order, which shows both that
        // the first was merged and that the rest kept their written order.
        for (int i = 0; i < c.overrides; ++i)
            components +=
                std::string(i ? "," : "") + R"({"type": "Authored", "Count": )" + std::to_string(i + 2) + "}";
        LoadSceneJson(R"({"objects": [{"prefab": "Lamp", "name": "L", "components": [)" + components +
                      "]}]}");
        auto found = ActiveScene().FindObject("L")->GetComponents<Authored>();
        ASSERT_EQ(found.size(), c.expected) << c.name;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i]->Count, static_cast<int>(i) + 2) << c.name << ", component " << i;
    }
}

// Instances share their prefab's tree as read: what one instance (or a prefab placing another) merges in
// stays its own, and the instances after it see the prefab as written.
TEST_F(ContentTest, InstancesOfOnePrefabKeepTheirOwnOverrides) {
    // Top sits one level below the prefab's root, so an override has to be merged into a nested
    // child. That is where a change to the shared tree would leak into other instances.
    WriteContent("prefabs/Post.json", R"({"name": "Post", "children": [{"name": "Top",
        "transform": {"position": [0, 2, 0]}, "components": [{"type": "Authored", "Count": 1, "Label": "top"}]}]})");
    // A prefab that places another one twice. Left takes Post as written, while Right changes only
    // Count, so its label must still be "top".
    WriteContent("prefabs/Pair.json", R"({"name": "Pair", "children": [{"prefab": "Post", "name": "Left"},
        {"prefab": "Post", "name": "Right", "children": [{"name": "Top",
            "components": [{"type": "Authored", "Count": 2}]}]}]})");
    // The order matters: Again comes last and changes nothing, after P2, Lone and Pair's Right
    // have all merged something. If a merge altered the shared tree, Again would show it.
    LoadSceneJson(R"({"objects": [
        {"prefab": "Pair", "name": "P1"},
        {"prefab": "Pair", "name": "P2", "children": [{"name": "Left", "transform": {"position": [5, 0, 0]}}]},
        {"prefab": "Post", "name": "Lone", "children": [{"name": "Top", "transform": {"position": [0, 7, 0]},
            "components": [{"type": "Authored", "Label": "lone"}]}]},
        {"prefab": "Post", "name": "Again"}]})");
    struct Case {
        const char* top;
        int count;
        const char* label;
        float topY;   // the top's local height
        float postX;  // its post's local position along x
    };
    // The expected mix of prefab and override. P2/Left moves to x 5 while P1/Left stays at 0,
    // although both come from the same child of Pair. Lone/Top takes its label and height from the
    // scene, but keeps Count 1 from Post.
    const Case cases[] = {
        {"P1/Left/Top", 1, "top", 2, 0},  {"P1/Right/Top", 2, "top", 2, 0}, {"P2/Left/Top", 1, "top", 2, 5},
        {"P2/Right/Top", 2, "top", 2, 0}, {"Lone/Top", 1, "lone", 7, 0},    {"Again/Top", 1, "top", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        engine::SceneObject* top = ActiveScene().FindObject(c.top);
        ASSERT_NE(top, nullptr);
        const auto* a = top->GetComponent<Authored>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Count, c.count);
        EXPECT_EQ(a->Label, c.label);
        EXPECT_EQ(top->transform().LocalPosition(), engine::Vec3(0, c.topY, 0));
        // The parent of Top is the placed Post, so this reads where the instance itself was put,
        // apart from the height checked on Top.
        EXPECT_EQ(top->transform().Parent()->LocalPosition(), engine::Vec3(c.postX, 0, 0));
        EXPECT_EQ(top->transform().Parent()->ChildCount(), 1u) << "a child of the same name merges";
    }
}

TEST_F(ContentTest, BrokenContentNamesTheFileTheObjectAndTheProblem) {
    struct Case {
        const char* name;
        const char* json;
        // All of these must occur somewhere in the message; their order is not checked.
        std::vector<std::string> fragments;
    };
    // The numeric cases sit just past different limits. 1e999 is too big for a double, so the JSON
    // reader itself refuses it, while 1e300 fits a double but not a float and is refused by the
    // field. 4294967299 is 2^32 + 3, which would quietly become 3 if cut to 32 bits. Vector
    // elements count from 0, so "element 1" is the middle one.
    const Case cases[] = {
        {"unreadable JSON", R"({"objects": [ {"name": )", {"broken.json", "unreadable JSON"}},
        {"not a scene", R"([1, 2])", {"broken.json", "objects"}},
        {"unknown component type",
         R"({"objects": [{"name": "A", "children": [{"name": "B",
            "components": [{"type": "Rocket"}]}]}]})",
         {"broken.json", "A/B", "unknown component type \"Rocket\""}},
        {"field of the wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Count": "three"}]}]})",
         {"A", "field \"Count\"", "whole number"}},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored", "Cuont": 3}]}]})",
         {"A", "Cuont", "no such field"}},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Target": "@A/Missing"}]}]})",
         {"A", "Target", "dangling reference \"@A/Missing\""}},
        {"reference to a component the object lacks",
         R"({"objects": [{"name": "A", "components": [
            {"type": "Authored", "Peer": "@A"}]}]})",
         {"A", "Peer", "no component"}},
        {"unknown enum value",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Team": "Neutral"}]}]})",
         {"Team", "Neutral", "Enemy, Ally"}},
        {"unknown layer",
         R"({"objects": [{"name": "A", "layer": "Lava"}]})",
         {"A", "unknown layer \"Lava\""}},
        {"enabled flag of the wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
            "enabled": "no"}]}]})",
         {"A", "enabled", "true or false"}},
        {"missing prefab", R"({"objects": [{"prefab": "Nope"}]})", {"missing prefab \"Nope\""}},
        {"enum value beyond the enum",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Team": 2}]}]})",
         {"broken.json", "A", "Team", "out of range"}},
        {"negative enum value",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Team": -1}]}]})",
         {"A", "Team", "out of range"}},
        {"number no double holds",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Speed": 1e999}]}]})",
         {"broken.json", "unreadable JSON"}},
        {"number no float holds",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Speed": 1e300}]}]})",
         {"A", "Speed", "out of range"}},
        {"whole number beyond an int",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Count": 4294967299}]}]})",
         {"A", "Count", "out of range"}},
        {"vector element no float holds",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "Offset": [0, -1e300, 0]}]}]})",
         {"A", "Offset", "element 1"}},
        {"object name that is not a text",
         R"({"objects": [{"name": 7}]})",
         {"broken.json", "field \"name\"", "expected a text"}},
        {"prefab override whose type is not a text",
         R"({"objects": [{"prefab": "Lamp", "name": "L", "components": [{"type": 3}]}]})",
         {"L", "\"type\""}},
        {"prefab child whose name is not a text, under an override",
         R"({"objects": [{"prefab": "Odd", "name": "L", "children": [{"name": "x"}]}]})",
         {"L", "field \"name\""}},
        {"callback to a missing method",
         R"({"objects": [{"name": "A", "components": [{"type": "Authored",
            "OnPress": [{"target": "@A#Authored", "method": "Fly"}]}]}]})",
         {"OnPress", "no method \"Fly\""}},
    };
    // Lamp is valid, so the case that uses it can fail only through its override. Odd is itself
    // wrong: its child's name is a number, which is met when the override looks for a child called
    // "x". "Nope" is left unwritten on purpose.
    WriteContent("prefabs/Lamp.json", R"({"name": "Lamp", "components": [{"type": "Authored"}]})");
    WriteContent("prefabs/Odd.json", R"({"name": "Odd", "children": [{"name": 5}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = LoadError(c.json);
        // An assertion, so the first case that loads without an error ends the whole test and the
        // cases after it do not run.
        ASSERT_FALSE(message.empty()) << "expected a content error";
        for (const std::string& f : c.fragments)
            EXPECT_NE(message.find(f), std::string::npos) << message;
    }
}

// A chain of `levels` objects, each the only child of the one above.
std::string NestedObjects(int levels) {
    // Builds the text from both ends: the openings run from the outermost object inward and the
    // closings from the innermost outward. For 2 levels the opening is {"name": "N0", "children":
    // [{"name": "N1" and the closing is }]}, where the first brace ends N1 and the rest ends the
    // list and N0.
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += std::string(i ? R"(, "children": [)" : "") + R"({"name": "N)" + std::to_string(i) + "\"";
        close += i ? "]}" : "}";
    }
    return R"({"objects": [)" + open + close + "]}";
}

// Puts all objects side by side at the root, so only the total count grows and not the depth. They
// share the name "O", so the case of 10,000 also relies on siblings being allowed the same name.
std::string ManyObjects(size_t count) {
    std::string objects;
    for (size_t i = 0; i < count; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "O"})";
    return R"({"objects": [)" + objects + "]}";
}

// One object with `components` Recorders, or a prefab instance with as many overrides.
std::string OneObjectWith(size_t components, const char* prefab = nullptr) {
    std::string list;
    for (size_t i = 0; i < components; ++i)
        list += std::string(i ? "," : "") + R"({"type": "Recorder"})";
    // With "Lamp" the object starts {"prefab": "Lamp", "name": "A", and the list that follows acts
    // as overrides; without a prefab the same list is the object's own components.
    const std::string from = prefab ? std::string(R"("prefab": ")") + prefab + "\", " : "";
    return R"({"objects": [{)" + from + R"("name": "A", "components": [)" + list + "]}]}";
}

// Limits are inclusive: 64 levels, 10,000 objects and 64 components load, and one more of each is
// refused. Testing both sides catches a limit that has moved by one.
TEST_F(ContentTest, SizesBeyondTheLimitsAreRefusedWithAMessage) {
    // Each instance holds two more of itself: without a limit, 2^64 objects.
    WriteContent("prefabs/Lamp.json", R"({"name": "Lamp", "components": [{"type": "Recorder"}]})");
    WriteContent("prefabs/Bomb.json",
                 R"({"name": "Bomb", "children": [{"prefab": "Bomb"}, {"prefab": "Bomb"}]})");
    struct Case {
        const char* name;
        std::string json;
        std::string expected;  // "" : loads
    };
    // Of the 200 overrides one merges with Lamp's Recorder and 199 are added, far past 64. The
    // doubling prefab must meet the depth limit before the object limit, though 14 full levels of
    // it would already make 2^14 - 1 = 16383 objects. The 300 brackets are not a scene at all, so
    // the nesting check on the raw JSON has to speak before the check for "objects".
    const Case cases[] = {
        {"64 levels of objects", NestedObjects(64), ""},
        {"65 levels of objects", NestedObjects(65), "nested more than 64 levels"},
        {"JSON nested past any content", std::string(300, '[') + std::string(300, ']'),
         "nested more than 256 levels"},
        {"10,000 objects", ManyObjects(10000), ""},
        {"10,001 objects", ManyObjects(10001), "more than 10000 objects"},
        {"64 components on one object", OneObjectWith(64), ""},
        {"65 components on one object", OneObjectWith(65), "more than 64 components"},
        {"200 overrides on a prefab instance", OneObjectWith(200, "Lamp"), "more than 64 components"},
        {"a prefab that doubles itself", R"({"objects": [{"prefab": "Bomb"}]})",
         "nested more than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadError(c.json);
        if (c.expected.empty()) {
            // Compared with the empty text rather than tested for emptiness, so a failure prints
            // the error that came instead.
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST_F(ContentTest, TheBuildListNamesOnlyFilesInsideTheContentFolder) {
    struct Case {
        const char* scene;    // as written in the JSON
        const char* refusal;  // empty: accepted
    };
    const Case cases[] = {
        {"scenes/level.json", ""},
        {"../../../../etc/passwd", "inside the content folder"},
        {"/etc/passwd", "inside the content folder"},
        {"scenes/../../outside.json", "inside the content folder"},
        {"", "inside the content folder"},
        // Cut short at the NUL, the name would be another file's; the message shows the NUL escaped.
        {"scenes/level1.json\\u0000.txt", "scene \"scenes/level1.json\\u0000.txt\" is not a file name"},
        {"scenes/\\u001b[2Jlevel.json", "scene \"scenes/\\u001b[2Jlevel.json\" is not a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The tested path is the second entry, after a good one, so it is the one that
        // BuildScenes().back() returns.
        WriteContent("build.json", std::string(R"({"scenes": ["scenes/boot.json", ")") + c.scene + "\"]}");
        try {
            Eng().LoadBuildSettings();
            // Reached only when nothing was thrown, so a case that names a refusal fails here.
            EXPECT_STREQ(c.refusal, "");
            EXPECT_EQ(Eng().BuildScenes().back(), c.scene);
        } catch (const engine::ContentError& e) {
            const std::string message = e.what();
            // An accepted path must not end up here. Searching for an empty fragment matches at
            // once, so the search for the refusal below could not notice it.
            EXPECT_NE(std::string(c.refusal), "") << message;
            EXPECT_NE(message.find("build.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
            EXPECT_EQ(message.find('\0'), std::string::npos);
            // Escape followed by [2J clears a terminal when printed raw, so the message may show
            // the character only in its written-out form.
            EXPECT_EQ(message.find('\x1b'), std::string::npos);
        }
    }
}

// Differs from the broken-content cases in who asks: the load goes through the running engine, so
// the failure must not come out of the frame as an exception.
TEST_F(ContentTest, ABrokenSceneIsRefusedWhileTheGameRunsAndTheCurrentSceneStays) {
    engine::Scene& playing =
        LoadSceneJson(R"({"objects": [{"name": "Kept", "components": [{"type": "Recorder"}]}]})");
    WriteContent("scenes/next.json", R"({"objects": [{"name": "A", "components": [{"type": "Rocket"}]}]})");
    // Only asks for the load; the frames that follow carry it out. Checking before they run would
    // prove nothing about the refusal.
    Eng().LoadSceneFile(_dir / "content/scenes/next.json");
    RunFrames(2);
    // Compared by address: it must be the very same scene, not one loaded again with equal
    // content.
    EXPECT_EQ(Eng().ActiveScene(), &playing);
    ASSERT_NE(playing.FindObject("Kept"), nullptr);
    // Still enabled, so the old scene was not shut down before the new one was known to be good.
    EXPECT_TRUE(playing.FindObject("Kept")->GetComponent<Recorder>()->Enabled());
    // The refusal is kept for the caller to read, with the file's name in it, and also goes to the
    // log as an error. The assertion guards the dereference on the next line.
    ASSERT_TRUE(Eng().RefusedLoad().has_value());
    EXPECT_NE(Eng().RefusedLoad()->find("next.json"), std::string::npos) << *Eng().RefusedLoad();
    EXPECT_TRUE(_log.Contains(engine::LogLevel::Error, "unknown component type \"Rocket\""));
}

// An asset uses the same kind of Reflect as a component, and its member defaults stand in for keys
// the file leaves out: Fast.json gives only Speed, so Count stays 7.
struct Tuning : engine::Asset {
    float Speed = 10;
    int Count = 7;
    template <class B>
    static void Reflect(B& type) {
        type.Field("Speed", &Tuning::Speed).Field("Count", &Tuning::Count);
    }
};

TEST_F(ContentTest, AssetsLoadByNameWithDefaultsAndAreShared) {
    Eng().assets().Register<Tuning>("Tuning");
    WriteContent("assets/Fast.json", R"({"type": "Tuning", "Speed": 20})");
    WriteContent("assets/Bad.json", R"({"type": "Tuning", "Speed": "fast"})");
    auto fast = Eng().resources().Load<Tuning>("Fast");
    ASSERT_NE(fast, nullptr);
    EXPECT_FLOAT_EQ(fast->Speed, 20);
    EXPECT_EQ(fast->Count, 7);
    // The pointers are compared, not the values: a second load by the same name must hand back the
    // object already loaded, so a change made through one holder is seen by the others.
    EXPECT_EQ(Eng().resources().Load<Tuning>("Fast"), fast);
    // A name with no asset behind it, or one that climbs out of the folder, gives null and no
    // exception. A file that exists but cannot be read as its type is a ContentError instead, as
    // "Bad" shows below, so callers have two outcomes to handle.
    EXPECT_EQ(Eng().resources().Load("Missing"), nullptr);
    EXPECT_EQ(Eng().resources().Load("../escape"), nullptr);
    try {
        Eng().resources().Load("Bad");
        ADD_FAILURE() << "expected a content error";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Speed"), std::string::npos);
    }
}

// No frame runs between Instantiate and the journal check, so the wake and enable calls must have
// happened before it returned. The journal is cleared first because it is reached through a global
// function and may hold entries from earlier tests.
TEST_F(ContentTest, PrefabInstancesWakeInsideTheCall) {
    Journal().clear();
    WriteContent("prefabs/Follower.json", R"({"name": "Follower", "components": [{"type": "Recorder"}],
        "children": [{"name": "Hat", "components": [{"type": "Recorder"}]}]})");
    engine::Scene& scene = EmptyScene();
    auto prefab = Eng().resources().Load<engine::Prefab>("Follower");
    ASSERT_NE(prefab, nullptr);
    engine::SceneObject* o = scene.Instantiate(*prefab, {1, 2, 3}, engine::IdentityQuat());
    // The order is part of the rule: the parent is woken and enabled in full before its child is
    // woken.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Follower.wake", "Follower.enable", "Hat.wake", "Hat.enable"}));
    EXPECT_EQ(o->transform().Position(), engine::Vec3(1, 2, 3));
    scene.Instantiate(*prefab);
    // Two instances with a Recorder on both Follower and Hat make 4, so the search has to reach
    // children as well as root objects.
    EXPECT_EQ(scene.FindComponents<Recorder>().size(), 4u);
}

}  // namespace
}  // namespace haul::test
