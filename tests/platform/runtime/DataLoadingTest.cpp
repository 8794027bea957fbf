// Templates and scenes from JSON: checked at load with messages that name file, path and
// reason; instantiated with their references resolved inside the new instance.
#include <gtest/gtest.h>

#include "platform/runtime/Assets.h"
#include "platform/runtime/EventList.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

TRAINSIM_ENUM(Mode, Idle, Running)

// A component with one field of every kind the loader reads.
class Mover : public Behaviour {
public:
    std::int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    bool flag = false;
    Mode mode = Mode::Idle;
    Ref<GameObject> target;
    Ref<Mover> other;
    std::vector<Ref<GameObject>> items;
    Ref<Material> material;
    EventList onArrive;

    // What Awake saw, to show that references are resolved before anything wakes.
    std::string targetAtAwake;
    std::vector<int> bumps;

    void Awake() override { targetAtAwake = target ? target->name() : "(none)"; }
    void Bump(std::int32_t by) { bumps.push_back(by); }
};

class Marker : public Behaviour {};

std::shared_ptr<TypeRegistry> TestTypes() {
    auto types = std::make_shared<TypeRegistry>();
    types->Component<Mover>("Mover")
        .Field("count", &Mover::count)
        .Field("speed", &Mover::speed)
        .Field("label", &Mover::label)
        .Field("flag", &Mover::flag)
        .Field("mode", &Mover::mode)
        .Field("target", &Mover::target)
        .Field("other", &Mover::other)
        .Field("items", &Mover::items)
        .Field("material", &Mover::material)
        .Field("onArrive", &Mover::onArrive)
        .Method("Bump", &Mover::Bump);
    types->Component<Marker>("Marker");
    return types;
}

class DataLoading : public ::testing::Test {
protected:
    DataLoading() : assets(runtime.AddService(std::make_unique<Assets>(runtime, TestTypes()))) {
        assets.AddFromJson("textures/Grass", {{"base", "#33aa33"}});
        assets.AddFromJson("materials/Ground", {{"mainTexture", "$textures/Grass"}});
        EXPECT_TRUE(assets.Check().empty());
    }

    // Adds one template and returns the problems the check finds.
    std::vector<std::string> Load(const std::string& name, const Json& json) {
        try {
            assets.AddFromJson(name, json);
        } catch (const DataError& e) {
            return {e.what()};
        }
        return assets.Check();
    }

    Runtime runtime;
    Assets& assets;
};

Json ObjectJson(const std::string& name, Json components = Json::array(),
                Json children = Json::array()) {
    return {
        {"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

struct BadInput {
    const char* what;
    Json json;
    const char* path;    ///< the JSON path the message must name
    const char* reason;  ///< a fragment of the reason
};

TEST_F(DataLoading, BadTemplatesAreRefusedWithFilePathAndReason) {
    const Json mover = {{"type", "Mover"}};
    const BadInput cases[] = {
        {"not an object", Json::array(), "/", "expected an object"},
        {"no name", {{"components", Json::array()}}, "/", "needs \"name\""},
        {"unknown object key", {{"name", "A"}, {"colour", 1}}, "/colour", "unknown key \"colour\""},
        {"name with a slash", {{"name", "A/B"}}, "/name", "no '/'"},
        {"unknown component type", ObjectJson("A", {{{"type", "Muver"}}}), "/components/0/type",
         "unknown component type \"Muver\""},
        {"unknown field", ObjectJson("A", {{{"type", "Mover"}, {"spede", 1}}}),
         "/components/0/spede", "unknown field \"spede\" of Mover"},
        {"string for an integer", ObjectJson("A", {{{"type", "Mover"}, {"count", "3"}}}),
         "/components/0/count", "expected an integer, got a string"},
        {"integer too large", ObjectJson("A", {{{"type", "Mover"}, {"count", 4294967296LL}}}),
         "/components/0/count", "does not fit in 32 bits"},
        {"fraction for an integer", ObjectJson("A", {{{"type", "Mover"}, {"count", 1.5}}}),
         "/components/0/count", "expected an integer"},
        {"number for a bool", ObjectJson("A", {{{"type", "Mover"}, {"flag", 1}}}),
         "/components/0/flag", "expected true or false"},
        {"unknown enum name", ObjectJson("A", {{{"type", "Mover"}, {"mode", "Flying"}}}),
         "/components/0/mode", "unknown value \"Flying\" (one of: Idle, Running)"},
        {"enum index out of range", ObjectJson("A", {{{"type", "Mover"}, {"mode", 2}}}),
         "/components/0/mode", "out of range"},
        {"unresolved object", ObjectJson("A", {{{"type", "Mover"}, {"target", "@Panel/Next"}}}),
         "/components/0/target", "no object \"Panel/Next\""},
        {"reference without @", ObjectJson("A", {{{"type", "Mover"}, {"target", "Panel"}}}),
         "/components/0/target", "expected an object reference"},
        {"object without the component",
         ObjectJson("A", {{{"type", "Mover"}, {"other", "@B"}}}, {ObjectJson("B")}),
         "/components/0/other", "has no component \"Mover\""},
        {"named component of another kind",
         ObjectJson("A", {{{"type", "Mover"}, {"other", "@B:Marker"}}},
                    {ObjectJson("B", {{{"type", "Marker"}}})}),
         "/components/0/other", "not the kind of component"},
        {"bad array element", ObjectJson("A", {{{"type", "Mover"}, {"items", {"@", "@Gone"}}}}),
         "/components/0/items/1", "no object \"Gone\""},
        {"missing asset", ObjectJson("A", {{{"type", "Mover"}, {"material", "$materials/Snow"}}}),
         "/components/0/material", "no asset \"$materials/Snow\""},
        {"asset of another kind",
         ObjectJson("A", {{{"type", "Mover"}, {"material", "$textures/Grass"}}}),
         "/components/0/material", "not of the kind"},
        {"unknown method",
         ObjectJson(
             "A", {{{"type", "Mover"}, {"onArrive", {{{"target", "@"}, {"call", "Mover.Jump"}}}}}}),
         "/components/0/onArrive/0/call", "no method \"Mover.Jump\""},
        {"wrong argument count",
         ObjectJson(
             "A", {{{"type", "Mover"}, {"onArrive", {{{"target", "@"}, {"call", "Mover.Bump"}}}}}}),
         "/components/0/onArrive/0/args", "takes 1 argument(s), got 0"},
        {"wrong argument type",
         ObjectJson("A",
                    {{{"type", "Mover"},
                      {"onArrive", {{{"target", "@"}, {"call", "Mover.Bump"}, {"args", {"x"}}}}}}}),
         "/components/0/onArrive/0/args", "expected an integer"},
        {"call without a target",
         ObjectJson(
             "A", {{{"type", "Mover"},
                    {"onArrive", {{{"target", nullptr}, {"call", "Mover.Bump"}, {"args", {1}}}}}}}),
         "/components/0/onArrive/0/target", "needs a target object"},
        {"enum index far out of range",
         ObjectJson("A", {{{"type", "Mover"}, {"mode", 18446744073709551615ULL}}}),
         "/components/0/mode", "value 18446744073709551615 is out of range"},
        {"method target without its component",
         ObjectJson("A",
                    {{{"type", "Mover"},
                      {"onArrive", {{{"target", "@B"}, {"call", "Mover.Bump"}, {"args", {1}}}}}}},
                    {ObjectJson("B")}),
         "/components/0/onArrive/0/target", "has no component \"Mover\""},
        {"children not an array",
         {{"name", "A"}, {"children", 3}},
         "/children",
         "expected an array"},
        {"bad child", ObjectJson("A", Json::array(), {{{"name", "B"}, {"active", "yes"}}}),
         "/children/0/active", "expected true or false"},
        {"unknown transform key",
         {{"name", "A"}, {"transform", {{"pos", {0, 0, 0}}}}},
         "/transform/pos",
         "unknown key \"pos\""},
        {"short position",
         {{"name", "A"}, {"transform", {{"position", {0, 0}}}}},
         "/transform/position",
         "expected an array of 3 numbers"},
        {"rect without a UI toolkit",
         {{"name", "A"}, {"rect", Json::object()}},
         "/rect",
         "UI toolkit"},
    };
    int index = 0;
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "templates/Bad" + std::to_string(index++);
        const std::vector<std::string> errors = Load(name, c.json);
        ASSERT_EQ(errors.size(), 1u);
        const std::string expectedStart = name + ".json: at " + c.path + ": ";
        EXPECT_EQ(errors[0].rfind(expectedStart, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST_F(DataLoading, AKeyWithALineBreakIsNamedOnOneLine) {
    const std::vector<std::string> errors =
        Load("templates/Broken", {{"name", "A"}, {"compo\nnents\x01", Json::array()}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("at /compo\\nnents\\x01: unknown key \"compo\\nnents\\x01\""),
              std::string::npos)
        << errors[0];
}

TEST_F(DataLoading, ObjectsNestedTooDeepAreRefusedNotRecursedInto) {
    Json deepest = ObjectJson("Leaf");
    std::string path;
    for (int i = 0; i < 1000; ++i) {
        deepest = ObjectJson("Node", Json::array(), {std::move(deepest)});
        if (i < kMaxObjectDepth) {
            path += "/children/0";
        }
    }
    const std::vector<std::string> errors = Load("templates/Deep", deepest);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("at " + path + ": objects nest more than"), std::string::npos)
        << errors[0];
}

TEST_F(DataLoading, TextThatIsNotJsonIsRefusedWithTheFileNamed) {
    // Deep in a field, where no object depth check looks.
    const std::string deep = R"({"name": "A", "components": [{"type": "Mover", "items": )" +
                             std::string(20000, '[') + std::string(20000, ']') + "}]}";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"{\"name\": \"A\"",
         "at /: not valid JSON: line 1, column 13: syntax error while parsing object"},
        {"{\n  \"name\": \"A\",\n  \"active\": tru\n}",
         "at /: not valid JSON: line 3, column 16: syntax error while parsing value"},
        {"", "at /: not valid JSON: line 1, column 1: syntax error"},
        // Beyond a double's range: the parser refuses it for another reason than syntax.
        {"{\"name\": \"A\", \"transform\": {\"scale\": 1e400}}",
         "at /: not valid JSON: line 1, column 42: number overflow parsing '1e400'"},
        {deep, "at /components/0/items/0/0/0/0/0/...: nested deeper than 256 levels"},
        // A second value for one key would silently win; a designer means one of them.
        {"{\"name\": \"A\", \"name\": \"B\"}", "at /name: the key \"name\" appears twice"},
    };
    for (const auto& c : cases) {
        const Result<void> added =
            assets.AddFromText("templates/Broken", c.text, "templates/Broken.json");
        ASSERT_FALSE(added) << c.text.substr(0, 80);
        EXPECT_EQ(added.error().rfind(std::string("templates/Broken.json: ") + c.message, 0), 0u)
            << added.error();
        EXPECT_EQ(added.error().find("[json."), std::string::npos) << added.error();
        EXPECT_FALSE(assets.Find<Template>("templates/Broken"));
    }
    EXPECT_TRUE(assets.Check().empty());
}

TEST_F(DataLoading, EveryProblemOfALoadIsReported) {
    assets.AddFromJson("templates/One", ObjectJson("A", {{{"type", "Mover"}, {"target", "@X"}}}));
    assets.AddFromJson("templates/Two", ObjectJson("B", {{{"type", "Mover"}, {"count", true}}}));
    EXPECT_EQ(assets.Check().size(), 2u);
}

TEST_F(DataLoading, GoodValuesReachTheFields) {
    ASSERT_TRUE(Load("templates/Good", ObjectJson("Root", {{{"type", "Mover"},
                                                            {"count", -7},
                                                            {"speed", 2.5},
                                                            {"label", "Time Left: "},
                                                            {"flag", true},
                                                            {"mode", "Running"},
                                                            {"material", "$materials/Ground"}}}))
                    .empty());
    Ref<GameObject> made = assets.Instantiate(*assets.Find<Template>("templates/Good"));
    const Mover& m = *made->GetComponent<Mover>();
    EXPECT_EQ(m.count, -7);
    EXPECT_EQ(m.speed, 2.5f);
    EXPECT_EQ(m.label, "Time Left: ");
    EXPECT_TRUE(m.flag);
    EXPECT_EQ(m.mode, Mode::Running);
    ASSERT_TRUE(m.material);
    EXPECT_EQ(m.material->mainTexture->name(), "textures/Grass");
}

// root
//   Panel
//     NextBtn (Marker)
//   Helper (Mover: target @Panel/NextBtn, other @:Mover, items [@, @Panel], onArrive Bump(3) on @)
Json PanelTemplate() {
    return ObjectJson(
        "Root", {{{"type", "Mover"}, {"target", "@Panel"}}},
        {ObjectJson("Panel", Json::array(), {ObjectJson("NextBtn", {{{"type", "Marker"}}})}),
         ObjectJson("Helper",
                    {{{"type", "Mover"},
                      {"target", "@Panel/NextBtn"},
                      {"other", "@:Mover"},
                      {"items", {"@", "@Panel"}},
                      {"onArrive", {{{"target", "@"}, {"call", "Mover.Bump"}, {"args", {3}}}}}}})});
}

TEST_F(DataLoading, InstantiateResolvesReferencesInsideTheNewInstance) {
    ASSERT_TRUE(Load("templates/Panel", PanelTemplate()).empty());
    const Template& panel = *assets.Find<Template>("templates/Panel");

    Ref<GameObject> first = assets.Instantiate(panel, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    Ref<GameObject> second = assets.Instantiate(panel, glm::vec3(0), glm::quat(1, 0, 0, 0));

    for (const Ref<GameObject>& instance : {first, second}) {
        const Mover& helper = *instance->FindChild("Helper")->GetComponent<Mover>();
        EXPECT_EQ(helper.target, instance->FindChild("Panel/NextBtn"));
        EXPECT_EQ(helper.other, instance->GetComponent<Mover>());
        ASSERT_EQ(helper.items.size(), 2u);
        EXPECT_EQ(helper.items[0], instance);
        EXPECT_EQ(helper.items[1], instance->FindChild("Panel"));
        // Awake ran after every reference of the tree was set.
        EXPECT_EQ(instance->GetComponent<Mover>()->targetAtAwake, "Panel");
        EXPECT_EQ(helper.targetAtAwake, "NextBtn");
    }
    EXPECT_EQ(first->transform().Position(), glm::vec3(1, 2, 3));

    // The event list calls the method on its own instance's root.
    first->FindChild("Helper")->GetComponent<Mover>()->onArrive.Invoke();
    EXPECT_EQ(first->GetComponent<Mover>()->bumps, std::vector<int>{3});
    EXPECT_TRUE(second->GetComponent<Mover>()->bumps.empty());
}

TEST_F(DataLoading, AnInactiveRootIsInstantiatedInactive) {
    Json json = ObjectJson("Hidden", {{{"type", "Mover"}}});
    json["active"] = false;
    ASSERT_TRUE(Load("templates/Hidden", json).empty());
    Ref<GameObject> made = assets.Instantiate(*assets.Find<Template>("templates/Hidden"));
    EXPECT_FALSE(made->activeInHierarchy());
    EXPECT_EQ(made->GetComponent<Mover>()->targetAtAwake, "");  // not awake yet
    made->SetActive(true);
    EXPECT_EQ(made->GetComponent<Mover>()->targetAtAwake, "(none)");
}

TEST_F(DataLoading, ScenesLoadAtTheEndOfTheFrameAndKeepWhatIsKept) {
    assets.AddFromJson("scenes", {{"scenes", {"first", "second"}}});
    assets.AddFromJson("scenes/first",
                       {{"objects", {ObjectJson("Keeper"), ObjectJson("Scenery")}}});
    assets.AddFromJson("scenes/second",
                       {{"objects",
                         {ObjectJson("Menu", {{{"type", "Mover"}, {"target", "@Menu/Play"}}},
                                     {ObjectJson("Play")})}}});
    ASSERT_TRUE(assets.Check().empty());
    assets.UseAsSceneLoader();

    runtime.LoadScene(0);
    EXPECT_FALSE(runtime.Find("Keeper"));  // not before the end of the frame
    runtime.Step(1.0 / 60.0);
    ASSERT_TRUE(runtime.Find("Keeper"));
    runtime.DontDestroyOnLoad(*runtime.Find("Keeper"));
    Ref<GameObject> scenery = runtime.Find("Scenery");

    runtime.LoadScene(1);
    runtime.Step(1.0 / 60.0);
    EXPECT_TRUE(runtime.Find("Keeper"));
    EXPECT_TRUE(scenery.IsNull());
    ASSERT_TRUE(runtime.Find("Menu"));
    EXPECT_EQ(runtime.Find("Menu")->GetComponent<Mover>()->target, runtime.Find("Menu/Play"));
    EXPECT_EQ(runtime.SceneIndex(), 1);
}

TEST_F(DataLoading, SceneReferencesStartAtARootObject) {
    assets.AddFromJson("scenes", {{"scenes", {"only"}}});
    assets.AddFromJson("scenes/only",
                       {{"objects", {ObjectJson("A", {{{"type", "Mover"}, {"target", "@"}}})}}});
    const std::vector<std::string> errors = assets.Check();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("in a scene, name a root object"), std::string::npos) << errors[0];
}

TEST_F(DataLoading, ASceneListNamingAMissingSceneIsAnError) {
    assets.AddFromJson("scenes", {{"scenes", {"first", "ghost"}}});
    assets.AddFromJson("scenes/first", {{"objects", Json::array()}});
    const std::vector<std::string> errors = assets.Check();
    ASSERT_EQ(errors.size(), 1u);
    // Named where the list names it, like every other problem.
    EXPECT_EQ(errors[0].rfind("scenes.json: at /scenes/1: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("scene \"ghost\" has no file"), std::string::npos) << errors[0];
}

TEST_F(DataLoading, NamedResourcesAreInstantiatedByName) {
    ASSERT_TRUE(
        Load("resources/Loading-Screen", ObjectJson("Loading-Screen", {{{"type", "Marker"}}}))
            .empty());
    Ref<GameObject> overlay = assets.InstantiateResource("Loading-Screen");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->GetComponent<Marker>());
    EXPECT_THROW(assets.InstantiateResource("Nothing"), MissingObjectError);
}

}  // namespace
}  // namespace trainsim

namespace trainsim {
namespace {

TEST(TextureData, ATextureWhosePatternCellsHaveNoWidthIsRefused) {
    Runtime runtime;
    auto& assets = runtime.AddService(std::make_unique<Assets>(runtime, TestTypes()));
    for (const int scale : {0, -3}) {
        try {
            assets.AddFromJson("textures/Flat", {{"pattern", "checker"}, {"scale", scale}});
            ADD_FAILURE() << "scale " << scale << " was taken";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("/scale"), std::string::npos) << e.what();
        }
    }
    EXPECT_NO_THROW(assets.AddFromJson("textures/Fine", {{"pattern", "checker"}, {"scale", 1}}));
}

}  // namespace
}  // namespace trainsim
