// The journal of live play: what the devices queue in a frame's pump is noted in that frame's
// line, the game's own input is not, the file is on disk within a second of real time, and a
// crash leaves a note that names the journal and a journal that reads up to its last flush.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "platform/FrameLoop.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/replay/RecordingBackend.h"
#include "platform/runtime/CrashNote.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Devices that queue, in the pump, whatever the test hands them for the next frame.
class Devices : public HeadlessBackend {
public:
    void PumpEvents() override {
        for (const auto& queue : next) {
            queue();
        }
        next.clear();
    }
    bool CloseRequested() const override { return close; }
    void Lose() { Noted({{"k", "suspend"}}); }

    std::vector<std::function<void()>> next;
    bool close = false;
};

class RecordingBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("recording-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        journal = folder / "journal.jsonl";
    }
    void TearDown() override {
        recorder.reset();
        fs::remove_all(folder);
    }

    void Open() {
        JournalHeader header;
        header.version = "test";
        auto opened = RecordingBackend::Open(runtime, devices, journal, header);
        ASSERT_TRUE(opened) << opened.error();
        recorder = std::move(opened).value();
    }

    void Frame(double seconds) { RunFrame(*recorder, runtime, seconds); }

    std::size_t LinesOnDisk() const {
        std::ifstream in(journal);
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) {
            ++lines;
        }
        return lines;
    }

    Journal Read() const {
        Result<Journal> read = ReadJournalFile(journal);
        EXPECT_TRUE(read) << read.error();
        return read ? std::move(read).value() : Journal{};
    }

    fs::path folder;
    fs::path journal;
    Runtime runtime;
    std::shared_ptr<Devices> devices = std::make_shared<Devices>();
    std::shared_ptr<RecordingBackend> recorder;
};

TEST_F(RecordingBackendTest, WhatTheDevicesQueueIsNotedInItsFrameAndTheGamesOwnIsNot) {
    Open();
    Frame(0.5);
    devices->next = {
        [&] { runtime.input().QueuePress("horn"); },
        [&] { runtime.input().QueueAxis("brake", 0.75f); },
        [&] {
            runtime.input().QueuePointer({PointerEvent::Kind::Down, {10, 20}, 2});
        },
        [&] {
            runtime.input().QueuePointer({PointerEvent::Kind::Move, {0.1f, 759.46344f}, 0});
        },
        [&] { devices->Lose(); }};
    Frame(0.25);
    runtime.input().QueuePress("lights");  // an autopilot's: a replay does it again itself
    devices->close = true;
    Frame(0.0);
    recorder->Finish();

    const Journal read = Read();
    ASSERT_EQ(read.frames.size(), 3u);
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(read.frames[0].micros, 500'000);
    EXPECT_TRUE(read.frames[0].events.empty());
    EXPECT_EQ(read.frames[1].micros, 250'000);
    const std::vector<nlohmann::json> expected = {
        {{"k", "press"}, {"a", "horn"}},
        {{"k", "axis"}, {"a", "brake"}, {"v", 0.75}},
        {{"k", "pointer"}, {"p", "down"}, {"x", 10.0}, {"y", 20.0}, {"id", 2}, {"hit", ""}},
        {{"k", "pointer"}, {"p", "move"}, {"x", 0.1}, {"y", 759.46344}},
        {{"k", "suspend"}},
    };
    EXPECT_EQ(read.frames[1].events, expected);
    const std::vector<nlohmann::json> closed = {{{"k", "close"}}};
    EXPECT_EQ(read.frames[2].events, closed);
}

TEST_F(RecordingBackendTest, LivePlayStepsByTheTimeTheJournalHolds) {
    Open();
    // A measured time that whole microseconds cannot hold is stepped as the journal has it.
    const double measured = 1.0 / 60.0;
    EXPECT_EQ(recorder->FrameSeconds(measured), FrameSecondsOf(16'667));
    EXPECT_EQ(recorder->FrameSeconds(-1.0), 0.0);
}

TEST_F(RecordingBackendTest, TheJournalIsOnDiskOnceASecondOfRealTimeHasPassed) {
    Open();
    EXPECT_EQ(LinesOnDisk(), 1u) << "the header is written at once";
    for (int i = 0; i < 9; ++i) {
        Frame(0.1);
    }
    EXPECT_EQ(LinesOnDisk(), 1u) << "nine tenths of a second stay in the buffer";
    Frame(0.1);
    EXPECT_EQ(LinesOnDisk(), 11u);
    Frame(0.1);
    recorder->Finish();
    EXPECT_EQ(LinesOnDisk(), 13u) << "the end flushes the rest and the end line";
    Frame(0.1);
    EXPECT_EQ(LinesOnDisk(), 13u) << "nothing after the end";
}

TEST_F(RecordingBackendTest, ACrashWhileRecordingNamesTheJournalAndLeavesItReadable) {
    const pid_t child = ::fork();
    if (child == 0) {
        const CrashNote note(folder);
        Open();
        for (int i = 0; i < 25; ++i) {  // two flushes, and half a second more
            Frame(0.1);
        }
        std::raise(SIGSEGV);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string note;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt") {
            std::ifstream in(entry.path());
            note.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    EXPECT_THAT(note, HasSubstr("journal of this session (replay it with --replay): " +
                                fs::absolute(journal).string()));
    const Journal read = Read();
    EXPECT_FALSE(read.ended);
    EXPECT_EQ(read.frames.size(), 20u) << "what was flushed, in whole lines";
}

TEST_F(RecordingBackendTest, AJournalThatCannotBeWrittenIsSaidAtOnce) {
    auto opened = RecordingBackend::Open(runtime, devices, folder / "missing" / "j.jsonl", {});
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("cannot be written"));
}

}  // namespace
}  // namespace trainsim
