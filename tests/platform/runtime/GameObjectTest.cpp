// Objects as the game looks them up: names, tags, paths, ordered children and components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/runtime/Recorder.h"

namespace trainsim::runtime_test {
namespace {

struct Marker : Behaviour {};

// Game -> (Menu -> (Play, Quit), Hud), and a second "Menu" root that is switched off.
class GameObjectTest : public ::testing::Test {
protected:
    GameObjectTest()
        : game(runtime.CreateObject("Game")),
          menu(runtime.CreateObject("Menu", &game)),
          play(runtime.CreateObject("Play", &menu)),
          quit(runtime.CreateObject("Quit", &menu)),
          hud(runtime.CreateObject("Hud", &game)),
          spare(runtime.CreateObject("Menu")) {
        spare.SetActive(false);
    }

    Runtime runtime;
    GameObject& game;
    GameObject& menu;
    GameObject& play;
    GameObject& quit;
    GameObject& hud;
    GameObject& spare;
};

TEST_F(GameObjectTest, NamesTagsAndPaths) {
    EXPECT_EQ(quit.Path(), "Game/Menu/Quit");
    EXPECT_EQ(&quit.Root(), &game);
    EXPECT_EQ(play.tag(), "Untagged");
    play.SetTag("Button");
    EXPECT_TRUE(play.CompareTag("Button"));
    EXPECT_FALSE(quit.CompareTag("Button"));
    play.SetName("Start");
    EXPECT_EQ(play.Path(), "Game/Menu/Start");
}

TEST_F(GameObjectTest, ChildrenKeepTheirOrder) {
    ASSERT_EQ(menu.ChildCount(), 2u);
    EXPECT_EQ(&menu.Child(0), &play);
    EXPECT_EQ(&menu.Child(1), &quit);
    EXPECT_EQ(play.Parent(), &menu);
    EXPECT_THROW((void)menu.Child(2), std::out_of_range);
    std::vector<std::string> order;
    runtime.ForEachObject([&](GameObject& o) { order.push_back(o.name()); });
    EXPECT_THAT(order, ::testing::ElementsAre("Game", "Menu", "Play", "Quit", "Hud", "Menu"));
    EXPECT_EQ(runtime.ObjectCount(), 6u);
}

TEST_F(GameObjectTest, FindChildFollowsPathsOfNames) {
    EXPECT_EQ(game.FindChild("Menu/Quit").Get(), &quit);
    EXPECT_EQ(game.FindChild("Hud").Get(), &hud);
    EXPECT_TRUE(game.FindChild("Menu/Nothing").IsNull());
    EXPECT_TRUE(game.FindChild("Quit").IsNull()) << "only direct children by a bare name";
    EXPECT_TRUE(game.FindChild("").IsNull());
}

TEST_F(GameObjectTest, FindPrefersActiveObjects) {
    EXPECT_EQ(runtime.Find("Game/Menu/Play").Get(), &play);
    EXPECT_EQ(runtime.Find("Quit").Get(), &quit);
    EXPECT_EQ(runtime.Find("Menu").Get(), &menu);
    menu.SetActive(false);
    spare.SetActive(true);
    EXPECT_EQ(runtime.Find("Menu").Get(), &spare);
    // An inactive match still counts when it is the only one.
    EXPECT_EQ(runtime.Find("Game/Menu/Play").Get(), &play);
    EXPECT_TRUE(runtime.Find("Nowhere").IsNull());
    EXPECT_TRUE(runtime.Find("").IsNull());
}

TEST_F(GameObjectTest, ComponentLookupsSkipInactiveObjectsUnlessAsked) {
    Marker& onQuit = quit.AddComponent<Marker>();
    Marker& onHud = hud.AddComponent<Marker>();
    EXPECT_EQ(game.GetComponentInChildren<Marker>().Get(), &onQuit);
    EXPECT_TRUE(game.GetComponent<Marker>().IsNull());
    menu.SetActive(false);
    EXPECT_EQ(game.GetComponentInChildren<Marker>().Get(), &onHud);
    EXPECT_EQ(game.GetComponentInChildren<Marker>(true).Get(), &onQuit);
    EXPECT_TRUE(quit.GetComponentInChildren<Marker>().IsNull());
    ASSERT_EQ(quit.Components().size(), 1u);
    EXPECT_EQ(onQuit.TypeName(), "Marker");
}

}  // namespace
}  // namespace trainsim::runtime_test
