// The save file damaged between two runs: the next start plays on with the progress of the
// last save, from the backup, says so once, and writes a good file again.
#include <fstream>

#include "core/GameConstants.h"

#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

using namespace std::string_literals;

struct Damage {
    const char* name;
    std::string contents;
};

void PrintTo(const Damage& row, std::ostream* out) {
    *out << row.name;
}

class DamagedSaveTest : public FaultTest, public ::testing::WithParamInterface<Damage> {
protected:
    std::filesystem::path SaveFile() const { return root / "data" / "prefs.json"; }
    void Damage(const std::filesystem::path& file, const std::string& contents) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    }
};

TEST_P(DamagedSaveTest, TheNextStartPlaysOnWithTheSavedProgress) {
    const Progress saved = BootAndPlay();
    ASSERT_GT(saved.coins, 0);
    ASSERT_GT(saved.unlocked, 0);
    session.reset();
    platform.reset();
    Damage(SaveFile(), GetParam().contents);

    EXPECT_EQ(Restart(), saved);
    const auto complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u) << complaints.front();
    EXPECT_EQ(Containing(complaints, "backup").size(), 1u) << complaints[0];

    // The game goes on, and its autosave puts a good file back for the start after.
    Play(2.0);
    Press("Main Menu/Shop");
    Press("Shop/Back");
    EXPECT_TRUE(MenuUp());
    EXPECT_EQ(Restart(), saved);
    EXPECT_TRUE(Complaints().empty()) << Complaints().front();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSaveTest,
    ::testing::Values(Damage{"truncated", R"({"version":1,"keys":{"TotalCoinsEarned":{"in)"},
                      Damage{"garbage_bytes", "\xde\xad\xbe\xef\0\x01\xff"s},
                      Damage{"wrong_shape", R"(["TotalCoinsEarned", 600])"},
                      Damage{"wrong_value_type",
                             R"({"version":1,"keys":{"TotalCoinsEarned":{"int":"600"}}})"},
                      Damage{"empty", ""},
                      Damage{"duplicate_key", R"({"version":1,"keys":{"TotalCoinsEarned":)"
                                              R"({"int":5},"TotalCoinsEarned":{"int":9}}})"}),
    [](const ::testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

// With the backup damaged too there is nothing left to recover: a fresh start, said once.
TEST_F(DamagedSaveTest, BothFilesDamagedStartsAfreshAndSaysSoOnce) {
    BootAndPlay();
    session.reset();
    platform.reset();
    Damage(SaveFile(), "garbage");
    Damage(root / "data" / "prefs.json.bak", "garbage");
    const Progress fresh = Restart();
    EXPECT_EQ(fresh.coins, GameConstants::FirstTimeEntryCoins);
    const auto complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_EQ(Containing(complaints, "default settings").size(), 1u) << complaints[0];
    EXPECT_TRUE(MenuUp());
}

// One key hand-edited to something the game cannot use: the backup's value comes back for that
// key alone, and one warning names it.
struct BadKey {
    const char* name;
    const char* key;
    Json entry;
};

void PrintTo(const BadKey& row, std::ostream* out) {
    *out << row.name;
}

class DamagedKeyTest : public FaultTest, public ::testing::WithParamInterface<BadKey> {
protected:
    std::filesystem::path SaveFile() const { return root / "data" / "prefs.json"; }
    void Edit(const std::string& key, const Json& entry) {
        Json save = Json::parse(std::ifstream(SaveFile()));
        save["keys"][key] = entry;
        std::ofstream(SaveFile(), std::ios::trunc) << save.dump(2);
    }
};

TEST_P(DamagedKeyTest, TheBackupsValueComesBack) {
    const Progress saved = BootAndPlay();
    ASSERT_GT(saved.coins, 0);
    ASSERT_GT(saved.unlocked, 1);
    session.reset();
    platform.reset();
    Edit(GetParam().key, GetParam().entry);

    EXPECT_EQ(Restart(), saved);
    const auto complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u) << complaints.front();
    EXPECT_EQ(Containing(complaints, "at /keys/"s + GetParam().key + ": ").size(), 1u)
        << complaints[0];
    Play(2.0);
    EXPECT_EQ(Restart(), saved);
    EXPECT_TRUE(Complaints().empty()) << Complaints().front();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedKeyTest,
    ::testing::Values(BadKey{"coins_as_a_string", "TotalCoinsEarned", Json{{"string", "777"}}},
                      BadKey{"negative_coins", "TotalCoinsEarned", Json{{"int", -500}}},
                      BadKey{"no_level_unlocked", "UnlockedLevel", Json{{"int", 0}}},
                      BadKey{"negative_unlock_count", "UnlockedLevel", Json{{"int", -3}}}),
    [](const ::testing::TestParamInfo<BadKey>& row) { return std::string(row.param.name); });

// With no usable backup either, the unlock count falls back to its default: level 1 stays
// playable rather than locked for good.
TEST_F(DamagedKeyTest, WithoutABackupLevelOneStaysPlayable) {
    BootAndPlay();
    session.reset();
    platform.reset();
    Edit("UnlockedLevel", Json{{"int", 0}});
    std::filesystem::remove(root / "data" / "prefs.json.bak");
    Restart();
    EXPECT_EQ(GameConstants::TotalLevelsUnlocked, 1);
    EXPECT_EQ(Containing(Complaints(), "at /keys/UnlockedLevel: holds 0").size(), 1u);
}

}  // namespace
}  // namespace trainsim::fault_test
