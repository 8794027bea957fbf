// Files of nothing but '[': the readers stop at their nesting limit while parsing, so the
// memory a start costs stays within a few times the file's size instead of growing to
// gigabytes of half-built arrays.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>

#include "apps/automation/ScenarioFile.h"
#include "platform/prefs/PrefsFormat.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

constexpr long kBudgetKiB = 200 * 1024;

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `work` in a child and says how much its peak resident memory grew, in KiB; -1 when the
// child did not finish (or `work` returned false).
long GrowthOf(const std::function<bool()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const long before = PeakKiB();
        const bool done = work();
        const long growth = done ? PeakKiB() - before : -1;
        static_cast<void>(::write(pipeEnds[1], &growth, sizeof growth));
        std::_Exit(0);
    }
    ::close(pipeEnds[1]);
    long growth = -1;
    if (::read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? growth : -1;
}

class HostileNestingTest : public FaultTest {
protected:
    std::filesystem::path Brackets(const std::string& name, std::size_t bytes) {
        const std::filesystem::path file = root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, '[');
        return file;
    }
};

TEST_F(HostileNestingTest, FiftyMebibytesOfNestingAsTheSaveCostLittle) {
    const std::filesystem::path data = root / "data";
    Brackets("data/prefs.json", 50u << 20);
    const long growth = GrowthOf([&] {
        // Read past the size check too, as a parse of the text itself.
        const Result<PrefMap> parsed = ParsePrefs(std::string(50u << 20, '['));
        std::vector<std::string> warnings;
        PrefsStore::Options options;
        options.directory = data;
        PrefsStore store(options,
                         [&](LogLevel, const std::string& line) { warnings.push_back(line); });
        store.Load();
        return !parsed &&
               parsed.error().find("nested deeper than 16 levels") != std::string::npos &&
               warnings.size() == 1;
    });
    ASSERT_GE(growth, 0) << "the child failed";
    EXPECT_LT(growth, kBudgetKiB);
}

TEST_F(HostileNestingTest, SixteenMebibytesOfNestingAsDataCostLittle) {
    const std::filesystem::path scenario = Brackets("scenario.json", 16u << 20);
    const long scenarioGrowth = GrowthOf([&] {
        std::vector<automation::Problem> problems;
        return !automation::ReadScenarioFile(scenario, problems) && problems.size() == 1 &&
               problems[0].reason.find("nested deeper") != std::string::npos;
    });
    ASSERT_GE(scenarioGrowth, 0) << "the child failed";
    EXPECT_LT(scenarioGrowth, kBudgetKiB);

    Start();
    Brackets("hostile/templates/Deep.json", 16u << 20);
    const long assetGrowth = GrowthOf([&] {
        const std::vector<std::string> errors = platform->assets().LoadDirectory(root / "hostile");
        return std::any_of(errors.begin(), errors.end(), [](const std::string& error) {
            return error.find(
                       "Deep.json: at /0/0/0/0/0/0/0/0/...: nested deeper than 256 levels") !=
                   std::string::npos;
        });
    });
    ASSERT_GE(assetGrowth, 0) << "the child failed";
    EXPECT_LT(assetGrowth, kBudgetKiB);
}

}  // namespace
}  // namespace trainsim::fault_test
