// The headless game dies on purpose in a child process: it leaves a crash note in its data
// folder with what killed it, a backtrace and its last lines, and still dies of it. The next
// start on the folder says so in one line, once.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "apps/automation/HeadlessApp.h"
#include "apps/game/Game.h"
#include "tests/faults/FaultTestKit.h"

namespace trainsim::fault_test {
namespace {

// Runs the headless game in a forked child, crashes it in the way a table row says, and checks
// what is left behind. The parent reads the child's exit status, then the crash note in the data
// folder, and then starts the game twice more in its own process on that same folder. The order
// matters: the first of these starts must name the note and the second must stay silent. A row
// holds the way to crash, the signal the child must die of and the words the note must open with.
struct Crash {
    const char* name;
    void (*crash)();
    int signal;
    const char* what;
};

// Leaves the game where nothing may throw: an exception from the game's start is uncaught.
void CrashNow(void (*crash)()) noexcept {
    // An exception that reaches the edge of this noexcept function calls std::terminate, which by
    // default aborts. That is why the row that throws expects SIGABRT, like the one that calls
    // abort.
    crash();
}

class AfterACrashTest : public FaultTest, public ::testing::WithParamInterface<Crash> {
protected:
    std::filesystem::path Data() const { return root / "data"; }

    // The child and the later starts share this setup, so they differ just in the crash that the
    // child adds.
    automation::HeadlessSetup GameSetup() const {
        automation::HeadlessSetup setup;
        setup.defaultAssets = TRAINSIM_ASSETS_DIR;
        setup.registerGameTypes = RegisterGameTypes;
        setup.registerSteps = RegisterGameSteps;
        setup.startGame = [](Platform& game) -> std::shared_ptr<void> {
            return std::make_shared<GameSession>(game);
        };
        return setup;
    }

    // A frame of the game on the data folder; its trace's log lines.
    std::vector<std::string> StartOnce(const automation::HeadlessSetup& setup) {
        const std::filesystem::path tracePath = root / "trace.jsonl";
        std::ostringstream out;
        std::ostringstream err;
        automation::RunHeadless({"--frames", "1", "--trace", tracePath.string(), "--data-dir",
                                 Data().string(), "--offline"},
                                setup, out, err);
        std::vector<std::string> lines;
        std::ifstream in(tracePath);
        for (std::string line; std::getline(in, line);) {
            const Json event = Json::parse(line);
            // The defaults let events without a type or a text pass through here without an
            // exception.
            if (event.value("type", "") == "log") {
                lines.push_back(event.value("text", ""));
            }
        }
        return lines;
    }

    // The game started in a child that logs a line, then crashes as `crash` says.
    int CrashingStart(const Crash& crash) {
        // The child works on a copy of this process, so its death leaves the test runner alive to
        // look at the status and the files.
        const pid_t child = ::fork();
        if (child == 0) {
            automation::HeadlessSetup setup = GameSetup();
            // Copied before the member is replaced, because the new function calls the old one to
            // start the real game first.
            const auto start = setup.startGame;
            setup.startGame = [start, crash](Platform& game) -> std::shared_ptr<void> {
                auto bound = start(game);
                // Logged just before the crash, so that the test can look for this line among the
                // last lines of the note.
                game.runtime().log().Warning("the signal at the junction is stuck");
                CrashNow(crash.crash);
                return bound;
            };
            StartOnce(setup);
            // Reached if the crash did not kill the child. It leaves at once, without going back
            // into the test runner's copy, and the normal exit makes the parent's WIFSIGNALED
            // check fail.
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    std::vector<std::filesystem::path> Notes() const {
        std::vector<std::filesystem::path> notes;
        for (const auto& entry : std::filesystem::directory_iterator(Data())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("crash-") && name.ends_with(".txt")) {
                notes.push_back(entry.path());
            }
        }
        return notes;
    }
};

TEST_P(AfterACrashTest, TheNoteIsWrittenAndTheNextStartNamesItOnce) {
    const Crash& crash = GetParam();
    const int status = CrashingStart(crash);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game still dies of the crash";
    EXPECT_EQ(WTERMSIG(status), crash.signal);

    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    std::ifstream in(notes[0]);
    std::stringstream text;
    text << in.rdbuf();
    const std::string note = text.str();
    EXPECT_TRUE(note.starts_with(std::string("trainsim crashed: ") + crash.what + "\n")) << note;
    // The sections are searched in order, each from the start of its heading, so an address or a
    // log line found earlier in the note does not count.
    const std::size_t backtrace = note.find("\nbacktrace:\n");
    ASSERT_NE(backtrace, std::string::npos) << note;
    EXPECT_NE(note.find("[0x", backtrace), std::string::npos) << "a frame's address:\n" << note;
    const std::size_t last = note.find("\nthe last log and trace lines:\n");
    ASSERT_NE(last, std::string::npos) << note;
    EXPECT_NE(note.find("\nwarning: the signal at the junction is stuck\n", last),
              std::string::npos)
        << "the game's last log line:\n"
        << note;
    // The child inherits the memory of a test process that may have run the game before. When the
    // Abort row follows InvalidMemory in one process, for instance, that process has already
    // logged this sentence.
    EXPECT_EQ(note.find("the last run crashed", last), std::string::npos)
        << "only this run's lines, not an earlier run's in the same process:\n"
        << note;

    const std::string said = "the last run crashed: see " + notes[0].string();
    EXPECT_EQ(Containing(StartOnce(GameSetup()), "the last run crashed"),
              std::vector<std::string>{said});
    EXPECT_EQ(Containing(StartOnce(GameSetup()), "the last run crashed"),
              std::vector<std::string>{})
        << "said once";
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, AfterACrashTest,
    ::testing::Values(Crash{"InvalidMemory", [] { std::raise(SIGSEGV); }, SIGSEGV,
                            "signal SIGSEGV (invalid memory access)"},
                      Crash{"Abort", [] { std::abort(); }, SIGABRT, "signal SIGABRT (aborted)"},
                      Crash{"UncaughtException",
                            [] { throw std::runtime_error("the brake pipe burst"); }, SIGABRT,
                            "uncaught exception: the brake pipe burst"}),
    [](const ::testing::TestParamInfo<Crash>& crash) { return std::string(crash.param.name); });

}  // namespace
}  // namespace trainsim::fault_test
