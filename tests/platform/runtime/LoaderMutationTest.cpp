// Seeded damage to a rich template and scene: every mutant is refused with messages that name
// file, JSON path and reason, or taken, and what is taken instantiates, runs and goes cleanly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/EventList.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/JsonMutator.h"

namespace trainsim {
namespace {

using test_support::JsonMutator;

// Per seed; eight seeds make a few thousand mutants in all.
constexpr int kTemplateMutants = 150;
constexpr int kSceneMutants = 120;
constexpr int kTextMutants = 120;  ///< of each document; those that parse go through files
constexpr double kUnparsedThroughFiles = 0.125;  ///< the loader's own "not valid JSON", sampled
constexpr int kFrames = 3;
constexpr std::size_t kMaxFailures = 8;  ///< a broken rule breaks many times; a few say enough

TRAINSIM_ENUM(Signal, Red, Yellow, Green)

// A field of every kind the loader reads, and a component that uses what it holds.
class Gauge : public Behaviour {
public:
    std::int32_t count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Signal signal = Signal::Red;
    Ref<GameObject> target;
    Ref<Gauge> other;
    std::vector<Ref<GameObject>> items;
    std::vector<std::int32_t> numbers;
    Ref<Material> material;
    Ref<Texture> texture;
    glm::vec3 offset{0.0f};
    Color tint = Color::White();
    EventList onStart;

    std::int32_t bumps = 0;
    std::size_t reads = 0;

    void Start() override { onStart.Invoke(); }
    // Reads through every reference, as game code does: a dangling one would fault here.
    void Update() override {
        std::size_t seen = label.size() + numbers.size();
        if (target) {
            seen += target->ChildCount();
        }
        if (other) {
            seen += static_cast<std::size_t>(other->bumps);
        }
        for (const Ref<GameObject>& item : items) {
            seen += item ? item->name().size() : 0;
        }
        if (material && material->mainTexture) {
            seen += static_cast<std::size_t>(material->mainTexture->width);
        }
        if (texture) {
            seen += static_cast<std::size_t>(texture->height);
        }
        reads += seen;
    }
    void Bump(std::int32_t by) { bumps += by; }
    void Rename(std::string name) { label = std::move(name); }
};

class MutationMarker : public Behaviour {};

const std::shared_ptr<const TypeRegistry>& Types() {
    static const std::shared_ptr<const TypeRegistry> shared = [] {
        auto types = std::make_shared<TypeRegistry>();
        types->Component<BoxCollider>("BoxCollider")
            .Field("isTrigger", &BoxCollider::isTrigger)
            .Field("center", &BoxCollider::center)
            .Field("size", &BoxCollider::size);
        types->Component<Gauge>("Gauge")
            .Field("count", &Gauge::count)
            .Field("speed", &Gauge::speed)
            .Field("flag", &Gauge::flag)
            .Field("label", &Gauge::label)
            .Field("signal", &Gauge::signal)
            .Field("target", &Gauge::target)
            .Field("other", &Gauge::other)
            .Field("items", &Gauge::items)
            .Field("numbers", &Gauge::numbers)
            .Field("material", &Gauge::material)
            .Field("texture", &Gauge::texture)
            .Field("offset", &Gauge::offset)
            .Field("tint", &Gauge::tint)
            .Field("onStart", &Gauge::onStart)
            .Method("Bump", &Gauge::Bump)
            .Method("Rename", &Gauge::Rename);
        types->Component<MutationMarker>("Marker");
        return types;
    }();
    return shared;
}

const Json kGrass = {{"base", "#33aa33"}, {"pattern", "noise"}, {"width", 8}, {"height", 8}};
const Json kGround = {{"mainTexture", "$textures/Grass"}, {"color", "#808080"}};

Json StationTemplate() {
    return Json::parse(R"({
        "name": "Station", "tag": "Respawn",
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
        "components": [
            {"type": "Gauge", "count": 3, "speed": 2.5, "flag": true, "label": "Platform 1",
             "signal": "Green", "target": "@Panel/Next", "other": "@Helper:Gauge",
             "items": ["@", "@Panel", "@Panel/Next"], "numbers": [1, -2, 3],
             "material": "$materials/Ground", "texture": "$textures/Grass",
             "offset": [0, 1.5, 0], "tint": "#ff8800",
             "onStart": [{"target": "@Helper", "call": "Gauge.Bump", "args": [2]},
                         {"target": "@", "call": "Gauge.Rename", "args": ["Departed"]}]},
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 0, 0], "size": [4, 1, 20]}],
        "children": [
            {"name": "Panel", "active": false,
             "children": [{"name": "Next", "components": [{"type": "Marker"}]}]},
            {"name": "Helper",
             "components": [{"type": "Gauge", "target": "@", "other": "@:Gauge", "signal": 1,
                             "tint": [0.2, 0.4, 0.6, 1], "onStart": []},
                            {"type": "BoxCollider", "size": [1, 1, 1]}]}]
    })");
}

Json YardScene() {
    return Json::parse(R"({"objects": [
        {"name": "Game",
         "components": [{"type": "Gauge", "target": "@Game/Menu/Play", "other": "@Clock:Gauge",
                         "items": ["@Game/Menu/Play", "@Clock"], "material": "$materials/Ground",
                         "onStart": [{"target": "@Clock", "call": "Gauge.Bump", "args": [1]}]}],
         "children": [{"name": "Menu", "children": [
             {"name": "Play", "components": [{"type": "Marker"},
                                             {"type": "BoxCollider", "isTrigger": true}]},
             {"name": "Quit", "active": false}]}]},
        {"name": "Clock", "transform": {"position": [0, 0, 1]},
         "components": [{"type": "Gauge", "count": -4, "label": "Clock",
                         "texture": "$textures/Grass"},
                        {"type": "BoxCollider"}]}
    ]})");
}

const Json kSceneList = {{"scenes", {"main"}}};

// "<file>: at /<path>: <reason>", the file one of those the test wrote.
bool Shaped(const std::string& line, const std::vector<std::string>& files) {
    if (line.find('\n') != std::string::npos) {
        return false;
    }
    for (const std::string& file : files) {
        const std::string head = file + ": at /";
        if (line.rfind(head, 0) != 0) {
            continue;
        }
        const std::size_t colon = line.find(": ", head.size() - 1);
        return colon != std::string::npos && colon + 2 < line.size();
    }
    return false;
}

std::string Brief(const Json& doc) {
    std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 400) {
        text.resize(400);
        text += "...";
    }
    return text;
}

std::size_t CountObjects(const Json& node) {
    std::size_t count = 1;
    for (const Json& child : node.value("children", Json::array())) {
        count += CountObjects(child);
    }
    return count;
}

// One runtime and asset database, with the assets the documents refer to.
class Sandbox {
public:
    explicit Sandbox(const std::shared_ptr<const TypeRegistry>& types)
        : assets_(runtime_.AddService(std::make_unique<Assets>(runtime_, types))) {
        RegisterPhysics(runtime_);
        runtime_.log().AddSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Error) {
                logged_.push_back(text);
            }
        });
    }

    void AddSupport() {
        assets_.AddFromJson("textures/Grass", kGrass);
        assets_.AddFromJson("materials/Ground", kGround);
    }

    Runtime& runtime() { return runtime_; }
    Assets& assets() { return assets_; }
    const std::vector<std::string>& logged() const { return logged_; }

private:
    Runtime runtime_;
    Assets& assets_;  ///< owned by the runtime as a service
    std::vector<std::string> logged_;
};

// What one run of many mutants found.
class Tally {
public:
    void Fail(const std::string& what, const Json& doc) {
        if (failures_.size() < kMaxFailures) {
            failures_.push_back(what + "\n    mutant: " + Brief(doc));
        }
    }
    void Fail(const std::string& what, const std::string& text) {
        if (failures_.size() < kMaxFailures) {
            failures_.push_back(what + "\n    text: " + Brief(Json(text)));
        }
    }
    std::string Failures() const {
        std::string out;
        for (const std::string& f : failures_) {
            out += "\n  " + f;
        }
        return out;
    }
    bool Clean() const { return failures_.empty(); }

    int accepted = 0;
    int refused = 0;

private:
    std::vector<std::string> failures_;
};

// References written in the document resolve inside the instance (or scene) they were built
// in; null ones stay null.
class InstanceCheck {
public:
    InstanceCheck(GameObject* root, std::vector<std::string>& problems)
        : root_(root), problems_(&problems) {}

    void Node(const Json& node, GameObject& object) {
        const Json components = node.value("components", Json::array());
        const auto live = object.Components();
        if (live.size() != components.size()) {
            Problem(object.Path() + " has " + std::to_string(live.size()) + " components, not " +
                    std::to_string(components.size()));
            return;
        }
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (const auto* gauge = dynamic_cast<const Gauge*>(live[i].get())) {
                GaugeRefs(components[i], *gauge, object.Path());
            }
        }
        const Json children = node.value("children", Json::array());
        if (children.size() != object.ChildCount()) {
            Problem(object.Path() + " has " + std::to_string(object.ChildCount()) +
                    " children, not " + std::to_string(children.size()));
            return;
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            Node(children[i], object.Child(i));
        }
    }

private:
    void Problem(std::string what) { problems_->push_back(std::move(what)); }

    bool Inside(GameObject* object) const {
        return object != nullptr && !object->destroyed() &&
               (root_ == nullptr || &object->Root() == root_);
    }

    // A reference field as written (`json`) against what it holds (`held`).
    void Reference(const Json& json, GameObject* held, const std::string& where) {
        const bool written = json.is_string();
        if (written != (held != nullptr)) {
            Problem(where + (written ? " was written but holds nothing" : " holds an object"));
        } else if (held != nullptr && !Inside(held)) {
            Problem(where + " holds " + held->Path() + ", outside its own instance");
        }
    }

    void GaugeRefs(const Json& json, const Gauge& gauge, const std::string& path) {
        const Json none;
        Reference(json.value("target", none), gauge.target.Get(), path + " target");
        Reference(json.value("other", none), gauge.other ? &gauge.other->gameObject() : nullptr,
                  path + " other");
        const Json items = json.value("items", Json::array());
        if (items.size() != gauge.items.size()) {
            Problem(path + " items has " + std::to_string(gauge.items.size()) + " entries");
        } else {
            for (std::size_t i = 0; i < items.size(); ++i) {
                Reference(items[i], gauge.items[i].Get(), path + " items/" + std::to_string(i));
            }
        }
        if (json.value("material", none).is_string() != static_cast<bool>(gauge.material) ||
            json.value("texture", none).is_string() != static_cast<bool>(gauge.texture)) {
            Problem(path + " asset references do not match what was written");
        }
        const Json calls = json.value("onStart", Json::array());
        if (calls.size() != gauge.onStart.calls.size()) {
            Problem(path + " onStart has " + std::to_string(gauge.onStart.calls.size()) + " calls");
            return;
        }
        for (std::size_t i = 0; i < calls.size(); ++i) {
            Reference(calls[i].value("target", none), gauge.onStart.calls[i].target.Get(),
                      path + " onStart/" + std::to_string(i) + "/target");
        }
    }

    GameObject* root_;  ///< the instance's root; null for a scene, whose roots are many
    std::vector<std::string>* problems_;
};

// Frames with what was taken: accepted data runs without a complaint.
void RunFrames(Sandbox& box, std::vector<std::string>& problems) {
    for (int frame = 0; frame < kFrames; ++frame) {
        box.runtime().Step(1.0 / 30.0);
    }
    for (const std::string& line : box.logged()) {
        problems.push_back("logged: " + line);
    }
}

// Two instances of an accepted template, run, one destroyed, the rest left to the runtime.
std::vector<std::string> RunTemplate(Sandbox& box, const Json& doc) {
    std::vector<std::string> problems;
    Ref<Template> source = box.assets().Find<Template>("templates/Station");
    if (!source) {
        return {"the template was accepted but cannot be found"};
    }
    Ref<GameObject> first;
    Ref<GameObject> second;
    try {
        first = box.assets().Instantiate(*source);
        second = box.assets().Instantiate(*source, glm::vec3(10.0f), glm::quat(1, 0, 0, 0));
    } catch (const std::exception& e) {
        return {std::string("a checked template failed to instantiate: ") + e.what()};
    }
    const std::size_t each = CountObjects(doc);
    if (box.runtime().ObjectCount() != 2 * each) {
        problems.push_back("two instances made " + std::to_string(box.runtime().ObjectCount()) +
                           " objects, not 2 x " + std::to_string(each));
    }
    for (const Ref<GameObject>& instance : {first, second}) {
        InstanceCheck(instance.Get(), problems).Node(doc, *instance);
    }
    RunFrames(box, problems);
    box.runtime().Destroy(*first);
    box.runtime().Step(1.0 / 30.0);
    if (first || box.runtime().ObjectCount() != each) {
        problems.push_back("destroying one instance left " +
                           std::to_string(box.runtime().ObjectCount()) + " objects");
    }
    return problems;
}

// An accepted scene loaded twice; the second load must resolve against its own objects.
std::vector<std::string> RunScene(Sandbox& box, const Json& doc) {
    std::vector<std::string> problems;
    box.assets().UseAsSceneLoader();
    std::size_t count = 0;
    for (const Json& root : doc.at("objects")) {
        count += CountObjects(root);
    }
    for (int load = 0; load < 2; ++load) {
        box.runtime().LoadScene(0);
        box.runtime().Step(1.0 / 30.0);
        if (box.runtime().ObjectCount() != count) {
            problems.push_back("the scene made " + std::to_string(box.runtime().ObjectCount()) +
                               " objects, not " + std::to_string(count));
            return problems;
        }
        const std::vector<Ref<GameObject>> roots = box.runtime().RootObjects();
        const Json& objects = doc.at("objects");
        for (std::size_t i = 0; i < roots.size() && i < objects.size(); ++i) {
            InstanceCheck(nullptr, problems).Node(objects[i], *roots[i]);
        }
        RunFrames(box, problems);
    }
    return problems;
}

enum class Document { Template, Scene };

// One mutant from memory: refused in shape, or run.
void TryFromMemory(Document kind, const Json& doc, Tally& tally) {
    Sandbox box(Types());
    box.AddSupport();
    const std::string name = kind == Document::Template ? "templates/Station" : "scenes/main";
    if (kind == Document::Scene) {
        box.assets().AddFromJson("scenes", kSceneList);
    }
    std::vector<std::string> errors;
    try {
        box.assets().AddFromJson(name, doc);
    } catch (const DataError& e) {
        errors.push_back(e.what());
    } catch (const std::exception& e) {
        tally.Fail(std::string("AddFromJson threw ") + typeid(e).name() + ": " + e.what(), doc);
        return;
    }
    try {
        // A refused scene leaves the list naming a scene without a file: that is said too.
        std::vector<std::string> checked = box.assets().Check();
        errors.insert(errors.end(), checked.begin(), checked.end());
    } catch (const std::exception& e) {
        tally.Fail(std::string("Check threw ") + typeid(e).name() + ": " + e.what(), doc);
        return;
    }
    const std::vector<std::string> files = {name + ".json", "scenes.json"};
    for (const std::string& error : errors) {
        if (!Shaped(error, files)) {
            tally.Fail("not \"file: at /path: reason\": " + error, doc);
        }
    }
    if (!errors.empty()) {
        ++tally.refused;
        return;
    }
    ++tally.accepted;
    const std::vector<std::string> problems =
        kind == Document::Template ? RunTemplate(box, doc) : RunScene(box, doc);
    for (const std::string& problem : problems) {
        tally.Fail(problem, doc);
    }
}

// A folder of asset files that goes with the test.
class AssetFolder {
public:
    explicit AssetFolder(const std::string& name)
        : root_(std::filesystem::path(::testing::TempDir()) /
                ("trainsim-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        Write("textures/Grass.json", kGrass.dump());
        Write("materials/Ground.json", kGround.dump());
    }
    ~AssetFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    std::string Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// One damaged text: nlohmann refuses it with a parse error or reads it; then (for all that
// parse, and a sample of the rest) the whole folder loads in shape or runs.
void TryFromText(Document kind, const std::string& text, const AssetFolder& folder,
                 bool unparsedToo, Tally& tally) {
    std::optional<Json> parsed;
    try {
        parsed = Json::parse(text);
    } catch (const Json::parse_error&) {
        // What damaged text mostly is.
    } catch (const std::exception& e) {
        tally.Fail(std::string("parsing threw ") + typeid(e).name() + ": " + e.what(), text);
        return;
    }
    if (!parsed && !unparsedToo) {
        return;
    }
    std::vector<std::string> files = {(folder.root() / "textures/Grass.json").string(),
                                      (folder.root() / "materials/Ground.json").string()};
    if (kind == Document::Template) {
        files.push_back(folder.Write("templates/Station.json", text));
    } else {
        files.push_back(folder.Write("scenes.json", kSceneList.dump()));
        files.push_back(folder.Write("scenes/main.json", text));
    }
    Sandbox box(Types());
    std::vector<std::string> errors;
    try {
        errors = box.assets().LoadDirectory(folder.root());
    } catch (const std::exception& e) {
        tally.Fail(std::string("LoadDirectory threw ") + typeid(e).name() + ": " + e.what(), text);
        return;
    }
    for (const std::string& error : errors) {
        if (!Shaped(error, files)) {
            tally.Fail("not \"file: at /path: reason\": " + error, text);
        }
    }
    if (!errors.empty()) {
        ++tally.refused;
        return;
    }
    if (!parsed) {
        tally.Fail("the loader took text that is not JSON", text);
        return;
    }
    ++tally.accepted;
    const std::vector<std::string> problems =
        kind == Document::Template ? RunTemplate(box, *parsed) : RunScene(box, *parsed);
    for (const std::string& problem : problems) {
        tally.Fail(problem, text);
    }
}

TEST(LoaderMutationBase, TheOriginalsLoadAndRunCleanly) {
    // The mutants start from good documents, so what breaks is the mutation's doing.
    for (const Document kind : {Document::Template, Document::Scene}) {
        Tally tally;
        TryFromMemory(kind, kind == Document::Template ? StationTemplate() : YardScene(), tally);
        EXPECT_TRUE(tally.Clean()) << tally.Failures();
        EXPECT_EQ(tally.accepted, 1);
    }
}

class LoaderMutation : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(LoaderMutation, DamagedTemplatesAreRefusedInShapeOrRunCleanly) {
    JsonMutator mutator(GetParam());
    const Json original = StationTemplate();
    Tally tally;
    for (int i = 0; i < kTemplateMutants; ++i) {
        TryFromMemory(Document::Template, mutator.Mutate(original), tally);
    }
    EXPECT_TRUE(tally.Clean()) << tally.Failures();
    // Both outcomes were reached: the mutations are neither all fatal nor all harmless.
    EXPECT_GT(tally.accepted, 0);
    EXPECT_GT(tally.refused, 0);
}

TEST_P(LoaderMutation, DamagedScenesAreRefusedInShapeOrRunCleanly) {
    JsonMutator mutator(GetParam() + 100);
    const Json original = YardScene();
    Tally tally;
    for (int i = 0; i < kSceneMutants; ++i) {
        TryFromMemory(Document::Scene, mutator.Mutate(original), tally);
    }
    EXPECT_TRUE(tally.Clean()) << tally.Failures();
    EXPECT_GT(tally.accepted, 0);
    EXPECT_GT(tally.refused, 0);
}

TEST_P(LoaderMutation, DamagedFilesAreRefusedInShapeOrRunCleanly) {
    JsonMutator mutator(GetParam() + 200);
    const AssetFolder templates("mutant-templates-" + std::to_string(GetParam()));
    const AssetFolder scenes("mutant-scenes-" + std::to_string(GetParam()));
    Tally tally;
    const std::string station[] = {StationTemplate().dump(), StationTemplate().dump(2)};
    const std::string yard[] = {YardScene().dump(), YardScene().dump(2)};
    for (int i = 0; i < kTextMutants; ++i) {
        const std::size_t pretty = mutator.Pick(2);
        const bool sampled = mutator.Chance(kUnparsedThroughFiles);
        TryFromText(Document::Template, mutator.Damage(station[pretty]), templates, sampled, tally);
        TryFromText(Document::Scene, mutator.Damage(yard[pretty]), scenes, sampled, tally);
    }
    EXPECT_TRUE(tally.Clean()) << tally.Failures();
    EXPECT_GT(tally.accepted, 0);
    EXPECT_GT(tally.refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LoaderMutation, ::testing::Range<std::uint32_t>(1, 9));

}  // namespace
}  // namespace trainsim
