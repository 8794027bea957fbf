// Two copies of the game on one data folder: the second says plainly that the folder is in use
// and by which process, exits 2 and touches nothing; the first keeps every coin and its save
// in progress.
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

class SecondCopyTest : public FaultTest {
protected:
    int RunSecondCopy(std::ostringstream& err) {
        const std::filesystem::path scenario = root / "second.json";
        std::ofstream(scenario) << R"({"steps": [{"prefs": {"TotalCoinsEarned": 7}}]})";
        automation::HeadlessSetup setup;
        setup.defaultAssets = TRAINSIM_ASSETS_DIR;
        setup.registerGameTypes = RegisterGameTypes;
        setup.registerSteps = RegisterGameSteps;
        setup.startGame = [](Platform& game) -> std::shared_ptr<void> {
            return std::make_shared<GameSession>(game);
        };
        std::ostringstream out;
        return automation::RunHeadless(
            {"--scenario", scenario.string(), "--trace", (root / "trace.jsonl").string(),
             "--data-dir", (root / "data").string(), "--offline"},
            setup, out, err);
    }
};

TEST_F(SecondCopyTest, TheSecondCopyExitsWithTheMessageAndTheFirstKeepsEveryCoin) {
    const std::filesystem::path data = root / "data";
    const std::filesystem::path inFlight = data / "prefs.json.tmp-1-1";
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        // The first copy, as the game starts: the folder locked, its settings saved, a save in
        // progress, then playing on until told.
        const auto lock = DataFolderLock::Acquire(data);
        PrefsStore::Options options;
        options.directory = data;
        PrefsStore store(options, nullptr);
        store.Load();
        const bool saved = lock && store.SetInt("TotalCoinsEarned", 500) && store.Save();
        std::ofstream(inFlight) << "half a save";
        char byte = saved ? 'r' : 'x';
        static_cast<void>(::write(ready[1], &byte, 1));
        static_cast<void>(::read(done[0], &byte, 1));
        const bool savedAgain = store.SetInt("TotalCoinsEarned", 600) && store.Save();
        std::_Exit(savedAgain ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'r');

    std::ostringstream err;
    EXPECT_EQ(RunSecondCopy(err), automation::exit_code::kMalformed);
    EXPECT_NE(err.str().find("the data folder '" + data.string() +
                             "' is in use by another copy of the game (process " +
                             std::to_string(first) + ")"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(std::filesystem::exists(inFlight)) << "the first copy's save in progress";

    static_cast<void>(::write(done[1], "x", 1));
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The first copy gone (its lock with it), the next start reads its coins, and only now
    // are the leftovers cleared.
    std::vector<std::string> warnings;
    PrefsStore::Options options;
    options.directory = data;
    PrefsStore after(options, [&](LogLevel, const std::string& line) { warnings.push_back(line); });
    after.Load();
    EXPECT_EQ(after.GetInt("TotalCoinsEarned"), 600);
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(std::filesystem::exists(inFlight));
}

}  // namespace
}  // namespace trainsim::fault_test
