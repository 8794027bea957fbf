// The train's horn and headlights, called directly and through the methods data may name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Assets.h"
#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

// The member initialisers build the services and the train before the constructor body runs, so
// the body can register types and add the clip to objects that already exist. Each test then acts
// on the train and reads back what the two sinks gathered.
class TrainFittings : public TrainTest {
protected:
    TrainFittings() {
        RegisterTrainTypes(*types);
        RegisterAudioAssets(assets);
        runtime.trace().SetSink([this](const Json& event) {
            if (event["type"] == "sound") {
                sounds.push_back(event);
            }
        });
        // Everything above or below Info counts as a problem, so a test can show that a call went
        // by without a complaint in the log.
        runtime.log().AddSink([this](LogLevel level, const std::string& text) {
            if (level != LogLevel::Info) {
                problems.push_back(text);
            }
        });
        assets.AddFromJson("audio/Horn",
                           {{"sampleRate", 22050},
                            {"tracks",
                             {{{"wave", "saw"},
                               {"notes", {{{"pitch", 466.2}, {"start", 0}, {"length", 0.5}}}}}}}});
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(assets.Check().empty());
    }

    // Calls `Type.Method` on `target` the way an event list in a template would.
    void CallFromData(const std::string& method, Behaviour& target) {
        PlainContext ctx;
        // The lookup result is dereferenced directly, so the name must already be registered in
        // `types`. The empty array means the method is called with no arguments.
        types->FindMethod(method)->run(&target, Json::array(), ctx, true);
    }

    std::vector<Json> Plays() const {
        std::vector<Json> plays;
        for (const Json& s : sounds) {
            if (s["op"] == "play") {
                plays.push_back(s);
            }
        }
        return plays;
    }

    // Declared ahead of `assets`, whose initialiser takes this registry; members are initialised
    // in declaration order.
    std::shared_ptr<TypeRegistry> types = std::make_shared<TypeRegistry>();
    AudioMixer& mixer = AddAudio(runtime);
    Assets& assets = runtime.AddService(std::make_unique<Assets>(runtime, types));
    TrainController& train = Train();
    std::vector<Json> sounds;
    std::vector<std::string> problems;
};

TEST_F(TrainFittings, TheHornPlaysItsClipThroughItsSource) {
    AudioSource& horn =
        runtime.CreateObject("Horn", &train.gameObject()).AddComponent<AudioSource>();
    horn.clip = assets.Find<AudioClip>("audio/Horn");
    train.hornSource = horn;

    train.Honk();
    CallFromData("TrainController.Honk", train);
    // One play comes from the direct call and one from the call by name, hence two.
    const std::vector<Json> plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    for (const Json& play : plays) {
        EXPECT_EQ(play["source"], "Horn");
        // The asset is stored as "audio/Horn", but the event carries only "Horn".
        EXPECT_EQ(play["clip"], "Horn");
    }
    EXPECT_TRUE(horn.isPlaying());
}

TEST_F(TrainFittings, ATrainWithoutAHornStaysQuiet) {
    train.Honk();
    GameObject& horn = runtime.CreateObject("Horn");
    train.hornSource = horn.AddComponent<AudioSource>();
    // The first honk had no source set at all. This one covers a source that was set and then
    // destroyed, with a step run in between.
    runtime.Destroy(horn);
    Steps(1);
    train.Honk();
    EXPECT_TRUE(Plays().empty());
    EXPECT_TRUE(problems.empty());
}

TEST_F(TrainFittings, TheLightsToggleTogether) {
    GameObject& left = runtime.CreateObject("Left", &train.gameObject());
    GameObject& right = runtime.CreateObject("Right", &train.gameObject());
    left.SetActive(false);
    right.SetActive(false);
    train.lights = {left, right};
    ASSERT_FALSE(train.LightsOn());

    struct Press {
        bool fromData;
        bool on;
    };
    // The presses share one train, so their order matters: off at first, then on, off, on, off,
    // with the last two going through the registry.
    for (const Press press :
         {Press{false, true}, Press{false, false}, Press{true, true}, Press{true, false}}) {
        if (press.fromData) {
            CallFromData("TrainController.ToggleLights", train);
        } else {
            train.ToggleLights();
        }
        EXPECT_EQ(train.LightsOn(), press.on);
        EXPECT_EQ(left.activeSelf(), press.on);
        EXPECT_EQ(right.activeSelf(), press.on);
    }
}

TEST_F(TrainFittings, ATrainBuiltWithItsLightsOnStartsWithThemOn) {
    GameObject& lamp = runtime.CreateObject("Lamp");
    // The loader sets the fields before the object wakes; a detached build does the same.
    std::unique_ptr<GameObject> built = runtime.NewDetachedObject("Built");
    TrainController& lit = built->AddComponent<TrainController>();
    lit.lights = {lamp};
    // Adopting moves the pointer, not the object, so `lit` stays valid afterwards.
    runtime.Adopt(std::move(built));
    EXPECT_TRUE(lit.LightsOn());
    // The first press must switch the lamp off; a train that assumed its lights began dark would
    // leave it lit.
    lit.ToggleLights();
    EXPECT_FALSE(lamp.activeSelf());
}

}  // namespace
}  // namespace trainsim::train_test
