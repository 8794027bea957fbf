// The trigger relay: its tag test and its component test, each firing the list on its own.
#include "gameplay/GenericTriggerHandler.h"
#include "platform/runtime/Assets.h"
#include "tests/core/GameTestKit.h"

namespace trainsim::game_test {
namespace {

// What the relay's event list calls; also the body's first script.
class RelayCounter : public Behaviour {
public:
    std::int32_t hits = 0;
    void Hit() { ++hits; }
};

struct RelayCase {
    bool isInRoot;
    bool withTag;
    bool withComponent;
    const char* rootTag;  ///< the tag of the body's root
    const char* bodyTag;  ///< the tag of the collider's own object
    int hits;             ///< on entering
};

void PrintTo(const RelayCase& c, std::ostream* os) {
    *os << (c.isInRoot ? "root " : "") << (c.withTag ? "tag " : "")
        << (c.withComponent ? "component " : "") << c.rootTag << "/" << c.bodyTag;
}

// A game script of another kind, for bodies whose first script is not the one looked for.
class OtherScript : public Behaviour {};

// A relay volume and a body inside it, both under one root; the relay counts its own hits.
class RelayRig : public GameTest {
protected:
    void SetUp() override {
        Start([](PlatformOptions& o) {
            o.registerGameTypes = [](TypeRegistry& types) {
                RegisterGameTypes(types);
                types.Component<RelayCounter>("RelayCounter").Method("Hit", &RelayCounter::Hit);
                types.Component<OtherScript>("OtherScript");
            };
        });
    }

    // Places the rig and runs a few frames with the body inside the relay's volume.
    void Place(const RelayCase& c, const Json& bodyComponents) {
        const Json call = {{{"target", "@Relay"}, {"call", "RelayCounter.Hit"}}};
        const Json rig = {
            {"name", "Rig"},
            {"tag", c.rootTag},
            {"children",
             {{{"name", "Track"},
               {"components", {{{"type", "RailTrack"}, {"segments", {{{"length", 100}}}}}}}},
              {{"name", "Relay"},
               {"components",
                {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {10, 10, 10}}},
                 {{"type", "GenericTriggerHandler"},
                  {"isInRoot", c.isInRoot},
                  {"withTag", c.withTag},
                  {"withComponent", c.withComponent},
                  {"CollisionWith", "@Body:RelayCounter"},
                  {"CollisionTag", "Train"},
                  {"onTriggerEnter", call},
                  {"onTriggerExit", call}},
                 {{"type", "RelayCounter"}}}}},
              {{"name", "Body"}, {"tag", c.bodyTag}, {"components", bodyComponents}}}}};
        Assets& data = runtime().GetService<Assets>();
        const std::string name = "templates/Rig" + std::to_string(++rigs);
        data.AddFromJson(name, rig);
        ASSERT_TRUE(data.Check().empty());
        placed = data.Instantiate(*data.Find<Template>(name));
        Frames(3);
    }
    int Hits() { return placed->FindChild("Relay")->GetComponent<RelayCounter>()->hits; }
    void MoveTheBodyOut() {
        placed->FindChild("Body")->transform().localPosition = glm::vec3(100.0f, 0.0f, 0.0f);
        Frames(3);
    }

    Ref<GameObject> placed;
    int rigs = 0;
};

class Relay : public RelayRig, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(Relay, FiresOncePerTestPassed) {
    const RelayCase& c = GetParam();
    Place(c, {{{"type", "RelayCounter"}}, {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}});
    EXPECT_EQ(Hits(), c.hits);
    // Leaving fires the exit list the same way.
    MoveTheBodyOut();
    EXPECT_EQ(Hits(), 2 * c.hits);
}

// The component test looks past the platform's components (physics, drawing, sound, layout,
// placement) to the body's first game script.
TEST_F(RelayRig, TheComponentTestLooksAtTheFirstGameScript) {
    const Json counter = {{"type", "RelayCounter"}};
    const Json collider = {{"type", "BoxCollider"}, {"size", {1, 1, 1}}};
    struct Case {
        const char* what;
        Json first;  ///< laid out before the counter and the body's collider
        int hits;
    };
    const std::vector<Case> cases = {
        {"a renderer", {{"type", "MeshRenderer"}, {"mesh", "Box"}}, 1},
        {"a rail marker", {{"type", "RailMarker"}, {"track", "@Track:RailTrack"}}, 1},
        {"an audio source", {{"type", "AudioSource"}}, 1},
        {"a rect transform", {{"type", "RectTransform"}}, 1},
        {"a text label", {{"type", "Text"}}, 1},
        {"another game script", {{"type", "OtherScript"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place({false, false, true, "Untagged", "Untagged", 0}, {c.first, counter, collider});
        EXPECT_EQ(Hits(), c.hits);
        runtime().Destroy(*placed);
        Frame();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tests, Relay,
    ::testing::Values(RelayCase{false, true, false, "Untagged", "Train", 1},
                      RelayCase{false, false, true, "Untagged", "Untagged", 1},
                      RelayCase{false, true, true, "Untagged", "Train", 2},
                      RelayCase{false, false, false, "Train", "Train", 0},
                      RelayCase{false, true, false, "Train", "Wagon", 0},
                      // The root's tag counts, whatever the collider's own object carries.
                      RelayCase{true, true, false, "Train", "Wagon", 1},
                      RelayCase{true, true, false, "Untagged", "Train", 0},
                      // The component test looks at the root then, which is not the body.
                      RelayCase{true, false, true, "Untagged", "Untagged", 0}));

}  // namespace
}  // namespace trainsim::game_test
