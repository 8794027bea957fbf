// The disk under the settings refusing: read-only, no access, or full. The game plays on with
// its settings in memory, says so once, keeps what was saved before, and saves again once the
// disk lets it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "apps/game/Autopilot.h"
#include "core/GameConstants.h"
#include "core/MenuHandler.h"
#include "gameplay/GameplayHandler.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/faults/DiskFaults.h"
#include "tests/faults/FaultTestKit.h"
#include "tests/faults/ScratchMount.h"

namespace trainsim::fault_test {
namespace {

class SettingsDiskTest : public FaultTest {
protected:
    void TearDown() override {
        // The game lets go of the data folder before it is unmounted or given back its mode.
        session.reset();
        platform.reset();
        mount.reset();
        if (!writableAgain.empty()) {
            ::chmod(writableAgain.c_str(), 0755);
        }
    }

    // What the next start would read: the save file as it is on disk now.
    Progress OnDisk() const {
        PrefsStore::Options options;
        options.directory = root / "data";
        PrefsStore store(options, [](LogLevel, const std::string&) {});
        store.Load();
        return {store.GetInt("TotalCoinsEarned", 0),
                store.GetInt(GameConstants::LevelsUnlockedPrefs, 0)};
    }

    // After the disk started refusing: more coins earned (by `earn`, or a shop video), a while
    // of play with several autosave attempts, the menus still answering, and one line naming
    // the disk's answer.
    Progress EarnWhileRefused(const Progress& saved, int error,
                              const std::function<void()>& earn = {}) {
        ClearLog();
        if (earn) {
            earn();
        } else {
            WatchShopVideo();
        }
        Play(10.0);
        Press("Main Menu/Settings");
        Press("Settings/Back");
        EXPECT_TRUE(MenuUp());
        const Progress earned = Now();
        EXPECT_GT(earned.coins, saved.coins);
        EXPECT_TRUE(platform->prefs()->InMemoryOnly());
        const auto complaints = Containing(Complaints(), "settings");
        EXPECT_EQ(complaints.size(), 1u) << "said once, not once per attempt";
        if (!complaints.empty()) {
            EXPECT_NE(complaints[0].find(std::strerror(error)), std::string::npos) << complaints[0];
        }
        EXPECT_EQ(OnDisk(), saved) << "the last good save is still there";
        return earned;
    }

    // The disk lets the game write again: the next autosave has everything.
    void ExpectSavedOnceWritable(const Progress& earned) {
        Play(2.0);
        EXPECT_FALSE(platform->prefs()->InMemoryOnly());
        EXPECT_EQ(Containing(Complaints(), "settings").size(), 1u);
        EXPECT_EQ(Restart(), earned);
    }

    std::unique_ptr<ScratchMount> mount;
    std::filesystem::path writableAgain;
};

struct Refusal {
    const char* name;
    void (*arm)(DiskFaults&);
    int error;
};

void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.name;
}

class InjectedRefusal : public SettingsDiskTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(InjectedRefusal, TheGamePlaysOnSaysItOnceAndLosesNothing) {
    auto disk = std::make_shared<DiskFaults>();
    const Progress saved = BootAndPlay([&](PlatformOptions& o) { o.prefsFileOps = disk; });
    ASSERT_EQ(OnDisk(), saved);
    GetParam().arm(*disk);
    const Progress earned = EarnWhileRefused(saved, GetParam().error);
    disk->Heal();
    ExpectSavedOnceWritable(earned);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, InjectedRefusal,
    ::testing::Values(Refusal{"read_only", [](DiskFaults& d) { d.MakeReadOnly(EROFS); }, EROFS},
                      Refusal{"no_access", [](DiskFaults& d) { d.MakeReadOnly(EACCES); }, EACCES},
                      Refusal{"full", [](DiskFaults& d) { d.FillAfter(16); }, ENOSPC}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

// The coins of a level are credited as it ends, the moment a full disk would cost them.
TEST_F(SettingsDiskTest, ALevelFinishedOnAFullDiskKeepsItsCoinsUntilThereIsRoom) {
    auto disk = std::make_shared<DiskFaults>();
    const Progress saved = BootAndPlay([&](PlatformOptions& o) { o.prefsFileOps = disk; });
    disk->FillAfter(16);
    const Progress earned = EarnWhileRefused(saved, ENOSPC, [this] {
        Press("Main Menu/Play");
        Press("Level Selection/Levels/Level 1");
        ASSERT_TRUE(RunUntil(
            [] { return static_cast<bool>(MenuHandler::menuHandler->gameplayHandler); }, 20.0));
        AutopilotOf(runtime()).SetEnabled(true);
        ASSERT_TRUE(RunUntil(
            [] { return MenuHandler::menuHandler->gameplayHandler->isLevelComplete; }, 300.0));
        AutopilotOf(runtime()).SetEnabled(false);
        Play(1.0);
        MenuHandler::menuHandler->DisplayMainMenu();
        ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 20.0));
    });
    disk->Heal();
    ExpectSavedOnceWritable(earned);
}

TEST_F(SettingsDiskTest, AFolderWithoutWritePermission) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, whom file modes do not stop; the injected EACCES case "
                        "covers a folder the game may not write";
    }
    const Progress saved = BootAndPlay();
    writableAgain = root / "data";
    ASSERT_EQ(::chmod(writableAgain.c_str(), 0555), 0) << std::strerror(errno);
    const Progress earned = EarnWhileRefused(saved, EACCES);
    ASSERT_EQ(::chmod(writableAgain.c_str(), 0755), 0) << std::strerror(errno);
    ExpectSavedOnceWritable(earned);
}

// Real file systems, where the machine allows mounting one of our own.
class MountedSettingsTest : public SettingsDiskTest {
protected:
    void MountData() {
        std::filesystem::create_directories(root / "data");
        std::string why;
        mount = ScratchMount::Tmpfs(root / "data", "size=64k,mode=0755", why);
        if (!mount) {
            GTEST_SKIP() << "cannot mount a 64 KiB tmpfs for the data folder (" << why
                         << "): it needs root and a machine or container that allows mounts; "
                            "the injected cases cover the same faults";
        }
    }
};

TEST_F(MountedSettingsTest, AFullFileSystem) {
    MountData();
    if (IsSkipped()) {
        return;
    }
    const Progress saved = BootAndPlay();
    ASSERT_TRUE(mount->Fill()) << "the tmpfs never filled";
    const Progress earned = EarnWhileRefused(saved, ENOSPC);
    mount->Empty();
    ExpectSavedOnceWritable(earned);
}

TEST_F(MountedSettingsTest, AFileSystemRemountedReadOnly) {
    MountData();
    if (IsSkipped()) {
        return;
    }
    const Progress saved = BootAndPlay();
    std::string why;
    if (!mount->MakeReadOnly(why)) {
        GTEST_SKIP() << why;
    }
    EarnWhileRefused(saved, EROFS);
}

}  // namespace
}  // namespace trainsim::fault_test
