// The clips the game ships: each loads, sounds, lasts what its use needs, and the music loops
// without a click.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AudioTestSupport.h"

namespace trainsim::audio_test {
namespace {

using ShippedClips = AudioTest;

const std::filesystem::path kAudioDir = std::filesystem::path(TRAINSIM_ASSETS_DIR) / "audio";

TEST_F(ShippedClips, EveryFileLoads) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAudioDir)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        assets.AddFromJson("audio/" + entry.path().stem().string(), Json::parse(text.str()),
                           entry.path().string());
    }
    const std::vector<std::string> errors = assets.Check();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(files, 11);

    struct Clip {
        const char* name;
        double shortest, longest;  // seconds
        bool loops;
    };
    const Clip clips[] = {
        {"ButtonClick", 0.02, 0.2, false},
        {"LevelComplete", 1.5, 2.5, false},
        {"LevelFailed", 1.2, 2.5, false},
        {"MenuMusic", 8.0, 16.0, true},
        {"GameplayMusic", 8.0, 16.0, true},
        {"TrainHorn", 1.0, 1.4, false},
        // The train: two hums held as long as they last, one joint's clatter that must be over
        // before the next at top speed, the chime, and one warning with its gap.
        {"Traction", 0.5, 2.0, true},
        {"BrakeSqueal", 0.5, 2.0, true},
        {"RailClatter", 0.1, 0.4, false},
        {"StationChime", 1.0, 2.5, false},
        {"OverspeedWarning", 0.3, 1.0, false},
    };
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.name);
        const Ref<AudioClip> clip = assets.Find<AudioClip>(std::string("audio/") + c.name);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->Length(), c.shortest);
        EXPECT_LE(clip->Length(), c.longest);
        EXPECT_EQ(clip->wrap, c.loops);

        const std::vector<float>& s = clip->Samples();
        ASSERT_EQ(s.size(), clip->SampleCount());
        EXPECT_LE(Peak(s, 0, s.size()), 1.0f);
        EXPECT_GT(Rms(s), 0.01) << "not silent";
        if (c.loops) {
            // A loop has no dead stretch: each quarter of it sounds (the music carries its tune).
            for (std::size_t quarter = 0; quarter < 4; ++quarter) {
                const auto begin = s.begin() + static_cast<std::ptrdiff_t>(s.size() * quarter / 4);
                const auto end =
                    s.begin() + static_cast<std::ptrdiff_t>(s.size() * (quarter + 1) / 4);
                EXPECT_GT(Rms(std::vector<float>(begin, end)), 0.05) << "quarter " << quarter;
            }
        }
        if (c.loops) {
            float step = 0.0f;
            for (std::size_t i = 1; i < s.size(); ++i) {
                step = std::max(step, std::abs(s[i] - s[i - 1]));
            }
            EXPECT_LE(std::abs(s.front() - s.back()), step) << "the seam is no jump";
        }
    }
}

}  // namespace
}  // namespace trainsim::audio_test
