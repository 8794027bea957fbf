// The assets' content hash tells two sets of files apart by names and bytes, never by the order
// the disk lists them in.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/replay/ContentHash.h"

namespace trainsim {
namespace {

namespace fs = std::filesystem;

// Builds a small tree of real files for each test and compares the ContentHash of its root across
// states of that tree. SetUp first removes what an earlier run may have left, then writes two
// files; TearDown deletes the tree. The folder carries the test's name, so differently named tests
// do not touch each other's files.
class ContentHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("content-hash-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        Write("a.json", "{}");
        Write("levels/one.json", "[1, 2]");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a hash is taken.
        std::ofstream(root / file, std::ios::binary) << text;
    }

    fs::path root;
};

TEST_F(ContentHashTest, TheSameFilesHashTheSame) {
    const std::string first = ContentHash(root);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(ContentHash(root), first);
}

TEST_F(ContentHashTest, AnyChangeToTheFilesChangesTheHash) {
    const std::string before = ContentHash(root);
    // Applied in order to one tree: edited bytes, a rename with the bytes kept, a new file without
    // bytes, then one byte in it.
    const std::vector<std::function<void()>> changes = {
        [&] { Write("levels/one.json", "[1, 3]"); },
        [&] { fs::rename(root / "a.json", root / "b.json"); },
        [&] { Write("extra.json", ""); },
        [&] { Write("extra.json", " "); },
    };
    // Holds every hash so far, so a state must differ from all earlier ones, not just the previous
    // one.
    std::set<std::string> seen = {before};
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(seen.insert(ContentHash(root)).second) << "a change left the hash as it was";
    }
}

TEST_F(ContentHashTest, AMissingFolderHashesAsAnEmptyOne) {
    const fs::path empty = root / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(ContentHash(root / "missing"), ContentHash(empty));
}

}  // namespace
}  // namespace trainsim
