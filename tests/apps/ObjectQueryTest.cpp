// How scenarios name objects, in resolution order: a path, a reference field of a component
// type ("Type.field", "Type.field[i]"), a type, a bare name; active objects first throughout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/automation/ObjectQuery.h"
#include "tests/apps/AutomationTestKit.h"

namespace trainsim::automation_test {
namespace {

using automation::FindObject;
using automation::ParseObjectQuery;
using ::testing::HasSubstr;

class ObjectQueryTest : public AutomationTest {
protected:
    void SetUp() override { Start(); }

    automation::Found Find(const std::string& text) {
        std::string error;
        const auto query = ParseObjectQuery(text, platform->types(), error);
        EXPECT_TRUE(query) << text << ": " << error;
        return query ? FindObject(*query, platform->runtime(), platform->types())
                     : automation::Found{};
    }
};

struct Resolves {
    const char* name;
    const char* path;        ///< the object found, or empty when none
    const char* whyMissing;  ///< when none
};

TEST_F(ObjectQueryTest, FindsTheObjectANameMeans) {
    const Resolves cases[] = {
        {"Game/Menu/Play", "Game/Menu/Play", ""},
        {"Game/Menu/Title", "Game/Menu/Title", ""},  // inactive objects are found too
        {"Game/Menu/Nope", "", "no object at \"Game/Menu/Nope\""},
        {"Twin", "Game/Menu/Twin", ""},  // the active one, though Spare/Twin comes first
        {"Spare", "Spare", ""},          // an inactive one when it is the only one
        {"Nope", "", "no object named \"Nope\""},
        {"Panel", "Game", ""},  // the active Panel, though Spare's comes first
        {"Label", "Game/Menu/Play", ""},
        {"Panel.target", "Game/Menu/Play", ""},
        {"Panel.items[0]", "Game/Menu/Play", ""},
        {"Panel.items[1]", "Game/Menu/Quit", ""},
        {"Panel.items[2]", "", "past the end of the list, which has 2"},
        {"Panel.unset", "", "Game:Panel.unset refers to no object"},
        {"Announcer.reveal", "Game/Menu/Title", ""},
        {"BoxCollider", "", "no live BoxCollider"},
        {"Panel.nope", "",
         "Panel has no field \"nope\""},  // a bare name by the rules; the hint helps
    };
    for (const Resolves& c : cases) {
        const automation::Found found = Find(c.name);
        if (*c.path != '\0') {
            ASSERT_TRUE(found.object) << c.name << ": " << found.why;
            EXPECT_EQ(found.object->Path(), c.path) << c.name;
        } else {
            EXPECT_FALSE(found.object) << c.name;
            EXPECT_THAT(found.why, HasSubstr(c.whyMissing)) << c.name;
        }
    }
}

TEST_F(ObjectQueryTest, ADestroyedObjectIsGoneAndTheNextLiveOneIsFound) {
    platform->runtime().Destroy(*platform->runtime().Find("Game/Menu/Twin"));
    platform->runtime().Step(0.1);
    const automation::Found twin = Find("Twin");
    ASSERT_TRUE(twin.object);
    EXPECT_EQ(twin.object->Path(), "Spare/Twin");

    platform->runtime().Destroy(*platform->runtime().Find("Game"));
    platform->runtime().Step(0.1);
    ASSERT_TRUE(Find("Panel").object);
    EXPECT_EQ(Find("Panel").object->Path(), "Spare");
    EXPECT_THAT(Find("Panel.target").why, HasSubstr("refers to no object"));
}

TEST_F(ObjectQueryTest, NamesThatCannotWorkAreRejectedBeforeTheRun) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "not empty"},
        {"Game//Play", "empty name"},
        {"/Game", "empty name"},
        {"Game/", "empty name"},
        {"Panel.items", "a list of objects; name one, as in Panel.items[0]"},
        {"Panel.target[0]", "refers to one object, not a list"},
        {"Panel.count", "holds a value, not an object"},
        {"Panel.items[x]", "a whole number in brackets"},
        {"Panel.items[-1]", "a whole number in brackets"},
        {"Panel.items[1", "a whole number in brackets"},
    };
    for (const auto& [name, error] : cases) {
        std::string why;
        EXPECT_FALSE(ParseObjectQuery(name, platform->types(), why)) << name;
        EXPECT_THAT(why, HasSubstr(error)) << name;
    }
}

}  // namespace
}  // namespace trainsim::automation_test
