// Tracks and trains as levels and train templates write them: bad routes refused at load with
// the place and the reason, good ones instantiated with every field in place.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/runtime/Assets.h"
#include "tests/platform/train/TrainTestKit.h"

namespace trainsim::train_test {
namespace {

std::shared_ptr<TypeRegistry> TrainTypes() {
    auto types = std::make_shared<TypeRegistry>();
    RegisterTrainTypes(*types);
    RegisterAudioTypes(*types);
    return types;
}

class RailData : public TrainTest {
protected:
    std::vector<std::string> Load(const std::string& name, const Json& json) {
        try {
            assets.AddFromJson(name, json);
        } catch (const DataError& e) {
            return {e.what()};
        }
        return assets.Check();
    }

    Assets& assets = runtime.AddService(std::make_unique<Assets>(runtime, TrainTypes()));
};

Json TrackObject(const Json& segments) {
    return {{"name", "Track"}, {"components", {{{"type", "RailTrack"}, {"segments", segments}}}}};
}

struct BadTrack {
    const char* what;
    Json segments;
    const char* path;    ///< the JSON path the message must name
    const char* reason;  ///< a fragment of the reason
};

TEST_F(RailData, BadTracksAreRefusedWithThePlaceAndTheReason) {
    const BadTrack cases[] = {
        {"no segments", Json::array(), "/components/0/segments", "at least one segment"},
        {"not a list", {{"length", 10}}, "/components/0/segments", "expected an array"},
        {"a segment that is a number", {100}, "/components/0/segments/0", "segment object"},
        {"zero length", {{{"length", 0}}}, "/components/0/segments/0/length", "more than 0"},
        {"negative length",
         {{{"length", 50}}, {{"length", -5}, {"turn", 10}}},
         "/components/0/segments/1/length",
         "more than 0"},
        {"length as text", {{{"length", "50"}}}, "/components/0/segments/0/length", "number"},
        {"turn past a half circle left",
         {{{"length", 50}, {"turn", 181}}},
         "/components/0/segments/0/turn",
         "at most 180"},
        {"turn past a half circle right",
         {{{"length", 50}}, {{"length", 50}}, {{"length", 50}, {"turn", -270}}},
         "/components/0/segments/2/turn",
         "at most 180"},
        {"unknown key",
         {{{"length", 50}, {"radius", 20}}},
         "/components/0/segments/0/radius",
         "unknown segment key \"radius\""},
    };
    int index = 0;
    for (const BadTrack& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> errors =
            Load("templates/Bad" + std::to_string(index++), TrackObject(c.segments));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::string("at ") + c.path + ":"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

// A line-side object placed along a 200 m track, as the levels place their boards and scenery.
Json MarkedLine(const Json& distance) {
    return {
        {"name", "Line"},
        {"children",
         {TrackObject({{{"length", 120}}, {{"length", 80}, {"turn", 30}}}),
          {{"name", "Board"},
           {"components",
            {{{"type", "RailMarker"}, {"track", "@Track:RailTrack"}, {"distance", distance}}}}}}}};
}

TEST_F(RailData, AMarkerMustStandOnItsTrack) {
    const struct {
        double distance;
        bool fits;
    } cases[] = {{0, true}, {150, true}, {200, true}, {200.5, false}, {2120, false}, {-1, false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const std::vector<std::string> errors =
            Load("templates/Marked" + std::to_string(index++), MarkedLine(c.distance));
        if (c.fits) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("at /children/1/components/0/distance: "), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find("is off its track, which is 200.0 m long"), std::string::npos)
            << errors[0];
    }
}

TEST_F(RailData, AMarkerOnABrokenTrackReportsOnlyTheTrack) {
    Json line = MarkedLine(5000);
    line["children"][0]["components"][0]["segments"] = Json::array();
    const std::vector<std::string> errors = Load("templates/Broken", line);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/segments: "), std::string::npos) << errors[0];
}

TEST_F(RailData, ALevelTrackAndATrainTemplateLoadAsWritten) {
    const Json segments = {{{"length", 120.0}, {"turn", 0.0}},
                           {{"length", 80.0}, {"turn", -45.0}},
                           {{"length", 40.0}, {"turn", 0.0}}};
    const Json level = {{"name", "Level"},
                        {"children",
                         {{{"name", "Track"},
                           {"transform", {{"position", {0, 0.5, 0}}, {"rotation", {0, 90, 0}}}},
                           {"components", {{{"type", "RailTrack"}, {"segments", segments}}}}}}}};
    const Json horn = {
        {"sampleRate", 22050},
        {"tracks",
         {{{"wave", "square"}, {"notes", {{{"pitch", 440}, {"start", 0}, {"length", 0.3}}}}}}}};
    const Json train = {
        {"name", "Train"},
        {"tag", "Train"},
        {"components",
         {{{"type", "TrainController"},
           {"track", nullptr},
           {"maxSpeed", 0},
           {"acceleration", 0},
           {"brake", 0},
           {"topSpeed", 140},
           {"lights", {"@Lights/Left", "@Lights/Right"}},
           {"hornSource", "@Horn:AudioSource"},
           {"wagons", {"@Wagon1", "@Wagon2"}},
           {"wagonGap", 18.5}},
          {{"type", "TrainController"}, {"track", "@Wagon1:RailTrack"}}}},
        {"children",
         {{{"name", "Lights"},
           {"children",
            {{{"name", "Left"}, {"active", false}}, {{"name", "Right"}, {"active", false}}}}},
          {{"name", "Horn"}, {"components", {{{"type", "AudioSource"}, {"clip", "$audio/Horn"}}}}},
          {{"name", "Wagon1"}, {"tag", "Train"}},
          {{"name", "Wagon2"}, {"tag", "Train"}}}}};

    RegisterAudioAssets(assets);
    assets.AddFromJson("audio/Horn", horn);
    assets.AddFromJson("templates/Level", level);
    // A track reference to an object without one is caught like any other bad reference.
    std::vector<std::string> errors = Load("templates/Train", train);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/components/1/track"), std::string::npos) << errors[0];

    Json good = train;
    good["components"].erase(1);
    errors = Load("templates/GoodTrain", good);
    ASSERT_TRUE(errors.empty()) << errors.front();

    const Ref<GameObject> placed = assets.Instantiate(*assets.Find<Template>("templates/Level"));
    const Ref<RailTrack> track = placed->FindChild("Track")->GetComponent<RailTrack>();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->segments.size(), 3u);
    EXPECT_FLOAT_EQ(track->Length(), 240.0f);
    const FieldInfo* field = assets.types().Find("RailTrack")->FindField("segments");
    EXPECT_EQ(field->encode(*track), segments);

    const Ref<GameObject> spawned =
        assets.Instantiate(*assets.Find<Template>("templates/GoodTrain"), {50.0f, 0.5f, 30.0f},
                           EulerDegrees({0, 90, 0}));
    const Ref<TrainController> controller = spawned->GetComponent<TrainController>();
    ASSERT_TRUE(controller);
    EXPECT_FLOAT_EQ(controller->topSpeed, 140.0f);
    EXPECT_FLOAT_EQ(controller->wagonGap, 18.5f);
    ASSERT_EQ(controller->lights.size(), 2u);
    EXPECT_EQ(controller->lights[1]->name(), "Right");
    EXPECT_EQ(controller->hornSource->gameObject().name(), "Horn");
    ASSERT_EQ(controller->wagons.size(), 2u);
    EXPECT_EQ(controller->wagons[0]->name(), "Wagon1");
    EXPECT_FALSE(controller->LightsOn());

    // Spawned 30 m off the line, it finds the level's track and stands on it where the line
    // passes nearest.
    Steps(1);
    EXPECT_EQ(controller->track, track);
    EXPECT_NEAR(controller->Distance(), 50.0f, 1e-3f);
    ExpectNear(spawned->transform().Position(), {50.0f, 0.5f, 0}, 1e-3f, "train");
}

}  // namespace
}  // namespace trainsim::train_test
