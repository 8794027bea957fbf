// Live play's log on disk: appended line by line, moved aside at its size, three old files kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/runtime/LogFile.h"

namespace trainsim {
namespace {

class LogFileTest : public ::testing::Test {
protected:
    LogFileTest()
        : folder(std::filesystem::path(::testing::TempDir()) /
                 ("log-file-" + std::to_string(::getpid()))),
          file(folder / "state" / "trainsim.log") {
        std::filesystem::remove_all(folder);
    }
    ~LogFileTest() override { std::filesystem::remove_all(folder); }

    // 100 bytes a file: ten of the test's ten-byte lines.
    LogFile Open() { return LogFile({file, 100, 3}); }

    static std::string Line(int i) {
        std::string line = "line " + std::to_string(1000 + i);  // nine bytes and the newline
        return line;
    }
    static std::string Lines(int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i) {
            text += Line(i) + "\n";
        }
        return text;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path Aside(int index) const {
        return file.string() + "." + std::to_string(index);
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(LogFileTest, LinesAreAppendedAndALaterRunCarriesOn) {
    {
        LogFile log = Open();
        ASSERT_TRUE(log.Good()) << "its folder is made";
        log.Write(Line(0));
        log.Write(Line(1));
    }
    Open().Write(Line(2));
    EXPECT_EQ(Read(file), Lines(0, 2));
    EXPECT_FALSE(std::filesystem::exists(Aside(1)));
}

TEST_F(LogFileTest, TheFileIsMovedAsideWhenALineWouldTakeItPastItsSize) {
    LogFile log = Open();
    for (int i = 0; i < 10; ++i) {
        log.Write(Line(i));
    }
    EXPECT_EQ(Read(file), Lines(0, 9)) << "exactly the size still fits";
    EXPECT_FALSE(std::filesystem::exists(Aside(1)));
    log.Write(Line(10));
    EXPECT_EQ(Read(Aside(1)), Lines(0, 9));
    EXPECT_EQ(Read(file), Lines(10, 10));
}

TEST_F(LogFileTest, ThreeOldFilesAreKeptAndTheOldestGoes) {
    LogFile log = Open();
    for (int i = 0; i < 55; ++i) {
        log.Write(Line(i));
    }
    EXPECT_EQ(Read(file), Lines(50, 54));
    EXPECT_EQ(Read(Aside(1)), Lines(40, 49));
    EXPECT_EQ(Read(Aside(2)), Lines(30, 39));
    EXPECT_EQ(Read(Aside(3)), Lines(20, 29));
    EXPECT_FALSE(std::filesystem::exists(Aside(4)));
}

TEST_F(LogFileTest, ASizeCarriedOverFromAnEarlierRunCounts) {
    {
        LogFile log = Open();
        for (int i = 0; i < 9; ++i) {
            log.Write(Line(i));
        }
    }
    LogFile log = Open();
    log.Write(Line(9));
    log.Write(Line(10));
    EXPECT_EQ(Read(Aside(1)), Lines(0, 9));
    EXPECT_EQ(Read(file), Lines(10, 10));
}

TEST_F(LogFileTest, ALineLongerThanTheSizeStillGetsAFileOfItsOwn) {
    LogFile log = Open();
    log.Write(Line(0));
    const std::string longLine(150, 'x');
    log.Write(longLine);
    log.Write(Line(1));
    EXPECT_EQ(Read(Aside(2)), Lines(0, 0));
    EXPECT_EQ(Read(Aside(1)), longLine + "\n");
    EXPECT_EQ(Read(file), Lines(1, 1));
}

TEST_F(LogFileTest, TheSinkWritesTheLevelAndTheText) {
    const auto log = std::make_shared<LogFile>(LogFile::Options{file, 100, 3});
    const Log::Sink sink = LogFile::SinkFor(log);
    sink(LogLevel::Warning, "signal at danger");
    sink(LogLevel::Info, "departed");
    EXPECT_EQ(Read(file), "warning: signal at danger\ninfo: departed\n");
}

// Where the log lives, from the environment.
class LogFilePlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(LogFilePlaceTest, TheStateFolderComesFromXdgElseHome) {
    ::setenv("HOME", "/home/driver", 1);
    ::setenv("XDG_STATE_HOME", "/srv/state", 1);
    EXPECT_EQ(LogFile::DefaultPath(), "/srv/state/trainsim/trainsim.log");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
    EXPECT_EQ(LogFile::DefaultPath(), "/home/driver/.local/state/trainsim/trainsim.log");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(LogFile::DefaultPath(), "/home/driver/.local/state/trainsim/trainsim.log");
}

}  // namespace
}  // namespace trainsim
