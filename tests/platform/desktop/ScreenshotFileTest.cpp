// Writing a picture as PNG: what a successful write leaves, and why a write is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/gl/Screenshot.h"

namespace trainsim::desktop {
namespace {

// Checks PNG writing against a real directory, emptied before each test and deleted after it. One
// test writes a small red picture into folders that do not exist yet and reads back the file's
// first bytes. The other runs a table of writes that must be refused, comparing each error text
// and checking that no file is left behind.
class ScreenshotFileTest : public ::testing::Test {
protected:
    ScreenshotFileTest() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ScreenshotFileTest() override { std::filesystem::remove_all(dir); }

    static Picture RedPixels(int width, int height) {
        Picture picture{width, height, {}};
        for (int i = 0; i < width * height; ++i) {
            // Four bytes a pixel, opaque red: 3 by 2 pixels give 24 bytes.
            picture.rgba.insert(picture.rgba.end(), {255, 0, 0, 255});
        }
        return picture;
    }

    // Initialised before the constructor's body uses it, though declared below. The process id and
    // test name keep tests running side by side out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("screenshot-file-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ScreenshotFileTest, APictureIsWrittenAsPngMakingTheFoldersOnTheWay) {
    const std::filesystem::path file = dir / "shots" / "today" / "red.png";
    const Result<void> written = WritePng(RedPixels(3, 2), file);
    ASSERT_TRUE(written) << written.error();
    std::ifstream in(file, std::ios::binary);
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
}

TEST_F(ScreenshotFileTest, AWriteThatCannotHappenSaysWhy) {
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // third case tries to use it as a folder.
    std::ofstream(dir / "a-file", std::ios::binary) << "not a folder";
    struct Case {
        const char* name;
        Picture picture;
        std::filesystem::path file;
        std::string error;
    };
    const Case cases[] = {
        {"empty picture", Picture{}, dir / "empty.png", "nothing to write: the picture is empty"},
        {"no width", Picture{0, 4, {}}, dir / "thin.png", "nothing to write: the picture is empty"},
        {"folder is a file", RedPixels(1, 1), dir / "a-file" / "shot.png",
         "could not write " + (dir / "a-file" / "shot.png").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> written = WritePng(c.picture, c.file);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), c.error);
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

}  // namespace
}  // namespace trainsim::desktop
