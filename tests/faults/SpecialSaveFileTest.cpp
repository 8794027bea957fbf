// The save file swapped for something that is no file between two runs: a FIFO (which would
// block a plain read for ever) or a link to /dev/zero (which never ends). The next start reads
// neither, plays on with the backup's progress and says so once.
#include <sys/stat.h>

#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

struct Swap {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

void PrintTo(const Swap& row, std::ostream* out) {
    *out << row.name;
}

class SpecialSaveFileTest : public FaultTest, public ::testing::WithParamInterface<Swap> {};

TEST_P(SpecialSaveFileTest, TheNextStartUsesTheBackup) {
    const Progress saved = BootAndPlay();
    ASSERT_GT(saved.coins, 0);
    session.reset();
    platform.reset();
    const std::filesystem::path save = root / "data" / "prefs.json";
    std::filesystem::remove(save);
    GetParam().make(save);

    EXPECT_EQ(Restart(), saved);
    const auto complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u) << complaints.front();
    EXPECT_EQ(Containing(complaints, "backup").size(), 1u) << complaints[0];
    EXPECT_EQ(Containing(complaints, "not a file").size(), 1u) << complaints[0];

    // The autosave puts a real file back in its place.
    Play(2.0);
    Press("Main Menu/Shop");
    Press("Shop/Back");
    EXPECT_EQ(Restart(), saved);
    EXPECT_TRUE(Complaints().empty()) << Complaints().front();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(save)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialSaveFileTest,
    ::testing::Values(Swap{"fifo",
                           [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0644); }},
                      Swap{"dev_zero_link",
                           [](const std::filesystem::path& file) {
                               std::filesystem::create_symlink("/dev/zero", file);
                           }}),
    [](const ::testing::TestParamInfo<Swap>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace trainsim::fault_test
