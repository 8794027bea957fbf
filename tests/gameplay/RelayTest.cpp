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

class Relay : public GameTest, public ::testing::WithParamInterface<RelayCase> {};

TEST_P(Relay, FiresOncePerTestPassed) {
    Start([](PlatformOptions& o) {
        o.registerGameTypes = [](TypeRegistry& types) {
            RegisterGameTypes(types);
            types.Component<RelayCounter>("RelayCounter").Method("Hit", &RelayCounter::Hit);
        };
    });
    const RelayCase& c = GetParam();
    const Json call = {{{"target", "@Relay"}, {"call", "RelayCounter.Hit"}}};
    const Json rig = {
        {"name", "Rig"},
        {"tag", c.rootTag},
        {"children",
         {{{"name", "Relay"},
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
          {{"name", "Body"},
           {"tag", c.bodyTag},
           {"components",
            {{{"type", "RelayCounter"}}, {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}}}}};
    Assets& data = runtime().GetService<Assets>();
    data.AddFromJson("templates/Rig", rig);
    ASSERT_TRUE(data.Check().empty());
    const Ref<GameObject> placed = data.Instantiate(*data.Find<Template>("templates/Rig"));
    Frames(3);
    const Ref<RelayCounter> counter = placed->FindChild("Relay")->GetComponent<RelayCounter>();
    EXPECT_EQ(counter->hits, c.hits);
    // Leaving fires the exit list the same way.
    placed->FindChild("Body")->transform().localPosition = glm::vec3(100.0f, 0.0f, 0.0f);
    Frames(3);
    EXPECT_EQ(counter->hits, 2 * c.hits);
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
