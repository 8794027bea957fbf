// The world as the player sees it reads as a railway: every train its own build in the
// show-room, signal lamps in their colours, the two rails at the lowest preset with the hills
// beside them, and each station's name on its board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "apps/automation/Builtins.h"
#include "apps/automation/Registry.h"
#include "apps/automation/Runner.h"
#include "apps/automation/ScenarioFile.h"
#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/gl/MergedParts.h"
#include "platform/desktop/gl/Terrain.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/desktop/gl/WorldDressing.h"
#include "platform/train/RailMarker.h"
#include "platform/train/RailTrack.h"
#include "platform/train/TrainController.h"
#include "platform/ui/Text.h"
#include "tests/platform/desktop/PictureFile.h"
#include "tests/platform/desktop/RunTrainsim.h"
#include "tests/platform/desktop/SmallWindow.h"

namespace trainsim::desktop::testing {
namespace {

const std::filesystem::path kWorldScenarios(TRAINSIM_DESKTOP_SCENARIOS);

class WorldLook : public ::testing::Test {
protected:
    void Open(const char* scenario) {
        OpenGameWindow(platform, game, backend);
        ASSERT_FALSE(HasFatalFailure());
        automation::RegisterBuiltins(registry);
        RegisterGameSteps(registry);
        std::vector<automation::Problem> found;
        const auto json = automation::ReadScenarioFile(kWorldScenarios / scenario, found);
        ASSERT_TRUE(json.has_value());
        runner =
            std::make_unique<automation::Runner>(*platform, registry, automation::RunnerOptions{});
        ASSERT_TRUE(runner->Boot().ok);
        Steps(*json);
    }

    void Steps(const Json& json) {
        std::vector<automation::Problem> found;
        const auto scenario = automation::CheckScenario(json, registry, platform->types(), found);
        ASSERT_TRUE(found.empty());
        ASSERT_TRUE(runner->Run(scenario.steps).ok);
    }

    Picture Take(const std::string& name) {
        const auto file = FreshDir("world-look-" + name) / (name + ".png");
        const Result<void> taken = backend->Screenshot(file);
        EXPECT_TRUE(taken) << taken.error();
        return ReadPng(file).value_or(Picture{});
    }

    // The object whose path ends with `path`, active or not.
    GameObject& Object(const std::string& path) {
        GameObject* found = nullptr;
        platform->runtime().ForEachObject([&](GameObject& object) {
            const std::string full = object.Path();
            if (found == nullptr &&
                (full == path ||
                 (full.ends_with(path) && full[full.size() - path.size() - 1] == '/'))) {
                found = &object;
            }
        });
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    // Sets the scene's camera at `eye` looking at `target`, for the picture taken next.
    void LookFrom(glm::vec3 eye, glm::vec3 target) {
        Transform& camera = Object("Main Camera").transform();
        camera.SetPosition(eye);
        camera.SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), glm::vec3(0, 1, 0)));
    }

    std::unique_ptr<Platform> platform;
    std::unique_ptr<GameSession> game;
    std::shared_ptr<DesktopBackend> backend;
    automation::Registry registry;
    std::unique_ptr<automation::Runner> runner;
};

const std::uint8_t* At(const Picture& p, std::size_t pixel) {
    return &p.rgba[pixel * 4];
}

int Change(const Picture& a, const Picture& b, std::size_t pixel) {
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        sum += std::abs(static_cast<int>(At(a, pixel)[c]) - static_cast<int>(At(b, pixel)[c]));
    }
    return sum;
}

bool Red(const std::uint8_t* c) {
    return c[0] > 150 && c[0] > 2 * c[1] && c[0] > 2 * c[2];
}

bool Green(const std::uint8_t* c) {
    return c[1] > 140 && 2 * c[1] > 3 * c[0] && 4 * c[1] > 5 * c[2];
}

// Of the pixels where `with` differs from `without`, how many are of `colour`.
std::size_t CountShown(const Picture& with, const Picture& without,
                       bool (*colour)(const std::uint8_t*)) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < with.rgba.size() / 4; ++i) {
        n += Change(with, without, i) > 60 && colour(At(with, i)) ? 1 : 0;
    }
    return n;
}

TEST_F(WorldLook, EachTrainsShowRoomPictureDiffersFromTheOthersInShape) {
    Open("show-room.json");
    ASSERT_FALSE(HasFatalFailure());
    GameObject& models = Object("CharacterSelection/Models");
    std::vector<Picture> shots;
    for (std::size_t i = 0; i < models.ChildCount(); ++i) {
        if (i > 0) {
            Steps(Json::parse(R"({"steps": [{"click": "MainMenuCanvas/Character Selection/Right"},
                                             {"frames": 2}]})"));
        }
        shots.push_back(Take("train-" + std::to_string(i)));
    }
    ASSERT_EQ(shots.size(), 4u) << "every catalogue train is on show in turn";
    for (std::size_t i = 0; i < models.ChildCount(); ++i) {
        models.Child(i).SetActive(false);
    }
    const Picture empty = Take("turntable");

    // Each model's outline against the empty turntable, inside the band between the price
    // label and the name under it (the labels differ from train to train, the band does not).
    const int w = empty.width;
    const int h = empty.height;
    const auto outline = [&](const Picture& shot) {
        std::vector<bool> mask;
        for (int y = h * 27 / 100; y < h * 68 / 100; ++y) {
            for (int x = w * 15 / 100; x < w * 85 / 100; ++x) {
                mask.push_back(Change(shot, empty, static_cast<std::size_t>(y * w + x)) > 45);
            }
        }
        return mask;
    };
    std::vector<std::vector<bool>> outlines;
    for (const Picture& shot : shots) {
        outlines.push_back(outline(shot));
        std::size_t covered = 0;
        for (const bool in : outlines.back()) {
            covered += in ? 1 : 0;
        }
        EXPECT_GT(covered, outlines.back().size() / 10) << "the train is there to see";
    }
    for (std::size_t a = 0; a < outlines.size(); ++a) {
        for (std::size_t b = a + 1; b < outlines.size(); ++b) {
            std::size_t apart = 0;
            for (std::size_t i = 0; i < outlines[a].size(); ++i) {
                apart += outlines[a][i] != outlines[b][i] ? 1 : 0;
            }
            EXPECT_GT(apart, outlines[a].size() / 50)
                << "train " << a << " and train " << b << " have the same outline";
            EXPECT_GT(Difference(shots[a], shots[b]), 3.0) << "train " << a << " and " << b;
        }
    }
}

// A station's signals seen from beside the line: one showing red, the other green.
TEST_F(WorldLook, ARedAndAGreenSignalLampShowInTheirColours) {
    Open("level-one-under-way.json");
    ASSERT_FALSE(HasFatalFailure());
    GameObject& red = Object("Station 1/Red 2");
    GameObject& green = Object("Station 1/Green 1");
    Object("Station 1/Red 1").SetActive(false);
    green.SetActive(true);
    const glm::vec3 a = red.transform().Position();
    const glm::vec3 b = green.transform().Position();
    const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), b - a));
    const glm::vec3 middle = 0.5f * (a + b) + glm::vec3(0, 4, 0);
    // From the side away from the platform, which would stand in front of them.
    LookFrom(middle - 45.0f * across + glm::vec3(0, 2, 0), middle);
    const Picture with = Take("signals");
    red.SetActive(false);
    green.SetActive(false);
    const Picture without = Take("no-signals");

    EXPECT_GE(CountShown(with, without, Red), 6u) << "the red lamp shows red";
    EXPECT_GE(CountShown(with, without, Green), 6u) << "the green lamp shows green";
    EXPECT_EQ(CountShown(without, with, Red), 0u);
}

// Down the line from 300 m, a lamp alone still shows in its colour.
TEST_F(WorldLook, ASignalLampShowsInItsColourFrom300Metres) {
    Open("level-one-under-way.json");
    ASSERT_FALSE(HasFatalFailure());
    Object("Station 1/Red 1").SetActive(false);
    Object("Station 1/Red 2").SetActive(false);
    struct Case {
        const char* signal;
        bool (*colour)(const std::uint8_t*);
    };
    for (const Case& c : {Case{"Station 1/Red 2", Red}, Case{"Station 1/Green 2", Green}}) {
        GameObject& signal = Object(c.signal);
        signal.SetActive(true);
        // From the line itself, at a driver's height, where nothing stands in the way.
        const Ref<RailMarker> marker = signal.GetComponent<RailMarker>();
        ASSERT_TRUE(marker && marker->track);
        const glm::vec3 eye = marker->track->PoseAt(marker->distance - 300.0f).position;
        const glm::vec3 lamp = signal.transform().Position() + glm::vec3(0, 5, 0);
        LookFrom(eye + glm::vec3(0, 4, 0), lamp);
        const Picture with = Take("far-lamp");
        signal.SetActive(false);
        const Picture without = Take("far-none");
        EXPECT_GE(CountShown(with, without, c.colour), 2u) << c.signal;
    }
}

TEST_F(WorldLook, TheRailsShowAtTheLowestPresetFarDownTheLine) {
    Open("level-one-under-way.json");
    ASSERT_FALSE(HasFatalFailure());
    platform->runtime().application().SetQualityLevel(0);
    SceneRenderer& scene = backend->renderer().scene();
    scene.ShowRelief(true);
    const Picture with = Take("rails");
    scene.ShowRails(false);
    const Picture without = Take("no-rails");
    scene.ShowRails(true);
    scene.ShowRelief(false);
    const Picture flat = Take("flat");
    scene.ShowRelief(true);
    // The hills beside the line are in the picture with the rails.
    std::size_t raised = 0;
    for (std::size_t i = 0; i < with.rgba.size() / 4; ++i) {
        raised += Change(with, flat, i) > 30 ? 1 : 0;
    }
    EXPECT_GT(raised, with.rgba.size() / 4 / 50) << "the relief shows beside the line";

    // The rails run from the train ahead up to the horizon: they change many pixels, on many
    // rows of the picture, up to the farthest rows of the line.
    std::size_t changed = 0;
    std::vector<bool> rows(static_cast<std::size_t>(with.height), false);
    const auto w = static_cast<std::size_t>(with.width);
    for (std::size_t i = 0; i < with.rgba.size() / 4; ++i) {
        if (Change(with, without, i) > 30) {
            ++changed;
            rows[i / w] = true;
        }
    }
    EXPECT_GT(changed, 150u);
    EXPECT_GT(std::count(rows.begin(), rows.end(), true), with.height / 9)
        << "from the train up to the distance";
}

bool Ink(const std::uint8_t* c) {
    return c[0] > 170 && c[1] > 170 && c[2] > 170 &&
           std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 50;
}

// From the line short of the station, its name board reads the name the level gives it: the
// lettering's light pixels are there with the name and gone without it, and another name
// letters otherwise.
TEST_F(WorldLook, AStationsNameBoardShowsItsName) {
    Open("level-one-under-way.json");
    ASSERT_FALSE(HasFatalFailure());
    GameObject& platformObject = Object("Station 1/Platform");
    const Ref<Text> name = platformObject.GetComponent<Text>();
    ASSERT_TRUE(name);
    ASSERT_FALSE(name->text.empty()) << "the level names its station";
    const Ref<RailMarker> marker = platformObject.GetComponent<RailMarker>();
    ASSERT_TRUE(marker && marker->track);
    // The board stands at the far end of the platform, on its back half, over a man's head;
    // the eye is on the line a few metres short of it.
    const glm::vec3 board(platformObject.transform().LocalToWorld() *
                          glm::vec4(1.8f, 3.8f, -12.0f, 1.0f));
    const RailPose pose = marker->track->PoseAt(marker->track->Project(board) - 9.0f);
    LookFrom(pose.position + glm::vec3(0, 3.2f, 0), board);
    // Through a long lens, the board filling a good part of the small window.
    const Ref<Camera> lens = Object("Main Camera").GetComponent<Camera>();
    ASSERT_TRUE(lens);
    lens->fieldOfView = 12.0f;
    const std::string given = name->text;
    const Picture named = Take("board-named");
    name->text = "Xyz";
    const Picture renamed = Take("board-renamed");
    name->text.clear();
    const Picture blank = Take("board-blank");
    name->text = given;

    EXPECT_GE(CountShown(named, blank, Ink), 40u) << "the letters of " << given;
    EXPECT_GE(CountShown(renamed, blank, Ink), 20u) << "the letters of Xyz";
    EXPECT_EQ(CountShown(blank, named, Ink), 0u) << "a blank board shows no letters";
    EXPECT_GE(CountShown(named, renamed, Ink), 20u) << "another name, other letters";
}

TEST_F(WorldLook, NewHillsAreBuiltAsideAndStandInOnTheTenthFrameFlatUntilThen) {
    Open("level-one-under-way.json");
    ASSERT_FALSE(HasFatalFailure());
    std::vector<RailTrack*> tracks;
    platform->runtime().ForEachObject([&](GameObject& object) {
        if (const Ref<RailTrack> track = object.GetComponent<RailTrack>();
            track && object.activeInHierarchy()) {
            tracks.push_back(track.Get());
        }
    });
    ASSERT_FALSE(tracks.empty());
    // A ground this renderer has not seen: its hills are not built yet.
    ShapeDraw ground;
    ground.shape = MeshShape::Plane;
    ground.model = glm::scale(glm::mat4(1.0f), glm::vec3(3000.0f, 1.0f, 3000.0f));
    ground.bounds = {glm::vec3(0.0f), 2200.0f};
    Terrain terrain;
    const TextureCache textures;
    MergedParts parts(textures.White());
    const Dressed dressed;
    const auto frame = [&] {
        std::vector<ShapeDraw> draws{ground};
        terrain.Raise(tracks, draws);
        terrain.Settle(dressed, parts, {}, draws);
        return draws;
    };
    for (int n = 1; n <= 9; ++n) {
        const std::vector<ShapeDraw> flat = frame();
        ASSERT_EQ(flat.size(), 1u) << "frame " << n;
        EXPECT_EQ(flat.front().shape, MeshShape::Plane) << "frame " << n;
    }
    for (const char* when : {"the tenth frame", "every frame after"}) {
        const std::vector<ShapeDraw> hills = frame();
        EXPECT_GT(hills.size(), 1u) << when;
        EXPECT_TRUE(std::all_of(hills.begin(), hills.end(), [](const ShapeDraw& tile) {
            return tile.mesh != nullptr;
        })) << when;
    }
}

}  // namespace
}  // namespace trainsim::desktop::testing
