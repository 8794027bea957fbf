// The splash movies as the desktop decodes them: every picture out in order, the last ones
// included, and files that cannot be shown refused with a reason instead of a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/desktop/media/MovieDecoder.h"

namespace trainsim::desktop {
namespace {

// The build must define TRAINSIM_ASSETS_DIR as a string holding the assets folder, or this does
// not compile.
const std::filesystem::path kMovies = std::filesystem::path(TRAINSIM_ASSETS_DIR) / "movies";

// Keeps the times and a tally rather than the pictures, since one of 640 by 360 already takes
// 921,600 bytes.
struct Decoded {
    std::vector<double> times;
    int wrongSize = 0;  ///< pictures whose size or byte count is not the movie's
};

// Reads until NextFrame gives false, which leaves the decoder used up. If the movie ends before
// its halfway picture, the middle frame stays as the caller passed it.
Decoded DecodeAll(MovieDecoder& decoder, MovieFrame* middle = nullptr) {
    Decoded decoded;
    MovieFrame frame;
    // Three seconds at 25 pictures a second give 37.5, cut to index 37.
    const std::size_t half = static_cast<std::size_t>(decoder.duration() * decoder.frameRate() / 2);
    while (decoder.NextFrame(frame)) {
        // The bytes must be exactly four per pixel with no padding at the row ends: 640 * 360 * 4
        // = 921,600.
        if (frame.width != decoder.width() || frame.height != decoder.height() ||
            frame.rgba.size() != static_cast<std::size_t>(frame.width * frame.height * 4)) {
            ++decoded.wrongSize;
        }
        // Before the push below, the number of times collected is the index of the picture in
        // hand, so this test has to come first.
        if (middle != nullptr && decoded.times.size() == half) {
            *middle = frame;
        }
        decoded.times.push_back(frame.time);
    }
    return decoded;
}

// The mean of each colour channel over the picture.
std::array<double, 3> MeanColour(const MovieFrame& frame) {
    std::array<double, 3> sum{};
    // Steps one pixel at a time and leaves the fourth byte, alpha, out of the sums. The bound
    // keeps all four bytes of a pixel inside the buffer.
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            sum[c] += frame.rgba[i + c];
        }
    }
    // An empty picture would give 0/0 here. The resulting NaN fails every greater-than check made
    // on these means, so it cannot pass for a colour.
    const double pixels = static_cast<double>(frame.rgba.size() / 4);
    for (double& s : sum) {
        s /= pixels;
    }
    return sum;
}

class ShippedMovie : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedMovie, DecodesEveryPictureInOrder) {
    Result<std::unique_ptr<MovieDecoder>> opened = MovieDecoder::Open(kMovies / GetParam());
    ASSERT_TRUE(opened) << opened.error();
    const std::unique_ptr<MovieDecoder> decoder = std::move(opened).value();
    EXPECT_EQ(decoder->width(), 640);
    EXPECT_EQ(decoder->height(), 360);
    EXPECT_DOUBLE_EQ(decoder->frameRate(), 25.0);
    EXPECT_NEAR(decoder->duration(), 3.0, 0.05);

    MovieFrame middle;
    const Decoded decoded = DecodeAll(*decoder, &middle);
    EXPECT_EQ(decoded.wrongSize, 0);
    // NextFrame giving false ends the loop whatever the cause. The empty error shows that the
    // movie ran out and did not fail on the way.
    EXPECT_TRUE(decoder->error().empty()) << decoder->error();
    // Every picture, the ones the decoder held back until the flush included.
    EXPECT_EQ(decoded.times.size(), 75u);
    ASSERT_FALSE(decoded.times.empty());
    EXPECT_NEAR(decoded.times.front(), 0.0, 1e-6);
    // A picture's time is when it starts, so the last one lies one picture's length before the
    // end: 3.0 - 1/25 = 2.96 seconds.
    EXPECT_NEAR(decoded.times.back(), decoder->duration() - 1.0 / decoder->frameRate(), 1e-3);
    for (std::size_t i = 1; i < decoded.times.size(); ++i) {
        // Strictly greater, so a picture delivered twice fails as well as one out of order.
        EXPECT_GT(decoded.times[i], decoded.times[i - 1]) << "picture " << i;
    }
    // Past the fade in, the brand's colours show rather than black.
    const auto colour = MeanColour(middle);
    // The sum runs from 0 for black to 765 for white, so 150 asks for an average of 50 per
    // channel.
    EXPECT_GT(colour[0] + colour[1] + colour[2], 150.0);

    // Once over, it stays over.
    MovieFrame after;
    EXPECT_FALSE(decoder->NextFrame(after));
    EXPECT_FALSE(decoder->NextFrame(after));
}

INSTANTIATE_TEST_SUITE_P(Splash, ShippedMovie,
                         ::testing::Values("vostrel.mp4", "brontal.mp4", "pimsett.mp4"));

TEST(MovieBrands, EachPublisherHasItsOwnColours) {
    std::vector<std::array<double, 3>> colours;
    for (const char* file : {"vostrel.mp4", "brontal.mp4", "pimsett.mp4"}) {
        Result<std::unique_ptr<MovieDecoder>> opened = MovieDecoder::Open(kMovies / file);
        ASSERT_TRUE(opened) << opened.error();
        const std::unique_ptr<MovieDecoder> decoder = std::move(opened).value();
        MovieFrame middle;
        DecodeAll(*decoder, &middle);
        colours.push_back(MeanColour(middle));
    }
    // Starting b after a compares each pair once: 0 with 1, 0 with 2 and 1 with 2. The distance is
    // the sum of the differences in the three channel means.
    for (std::size_t a = 0; a < colours.size(); ++a) {
        for (std::size_t b = a + 1; b < colours.size(); ++b) {
            double distance = 0.0;
            for (std::size_t c = 0; c < 3; ++c) {
                distance += std::abs(colours[a][c] - colours[b][c]);
            }
            EXPECT_GT(distance, 60.0) << "movies " << a << " and " << b;
        }
    }
}

class BrokenMovie : public ::testing::Test {
protected:
    // The folder's path is ready here although it is declared further down, because member
    // initialisers run before the constructor's body.
    BrokenMovie() { std::filesystem::create_directories(dir); }
    ~BrokenMovie() override { std::filesystem::remove_all(dir); }

    // The unnamed stream closes before the path is returned, so a decoder opened on it finds all
    // the bytes. An earlier file of the same name is replaced.
    std::filesystem::path Write(const std::string& file, const std::string& bytes) {
        std::ofstream(dir / file, std::ios::binary) << bytes;
        return dir / file;
    }
    // Binary mode and stream buffer iterators keep every byte, whitespace included. A file that
    // cannot be opened gives an empty string.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Each test runs in a process of its own, side by side with the others: a folder each.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("movie-decoder-test-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(BrokenMovie, FilesWithNothingToShowAreRefusedAtOpenWithTheReason) {
    std::filesystem::create_directories(dir / "folder.mp4");
    const std::string whole = Read(kMovies / "vostrel.mp4");
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    // The files are written while this table is built, so they are all in place before the first
    // one is opened.
    const Case cases[] = {
        {dir / "missing.mp4", "no such movie file"},
        {dir / "folder.mp4", "no such movie file"},
        {Write("empty.mp4", ""), "empty"},
        {Write("notes.mp4", "Remember to oil the points before the 7:15 to Brontal.\n"),
         "not a movie"},
        // A movie's first bytes, cut before its picture stream is described.
        {Write("header.mp4", whole.substr(0, 64)), "no video stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        const Result<std::unique_ptr<MovieDecoder>> refused = MovieDecoder::Open(c.path);
        ASSERT_FALSE(refused);
        const std::string& error = refused.error();
        // The message must name the file as well as the reason.
        EXPECT_NE(error.find(c.path.filename().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(BrokenMovie, ACutShortMovieShowsThePicturesItHas) {
    const std::string whole = Read(kMovies / "brontal.mp4");
    // Multiplying before dividing keeps the whole-number arithmetic close to 30 percent of the
    // bytes. Enough of the front remains for the movie to open, but not all 75 pictures.
    const auto cut = Write("cut.mp4", whole.substr(0, whole.size() * 3 / 10));

    Result<std::unique_ptr<MovieDecoder>> opened = MovieDecoder::Open(cut);
    ASSERT_TRUE(opened) << opened.error();
    const std::unique_ptr<MovieDecoder> decoder = std::move(opened).value();
    const Decoded decoded = DecodeAll(*decoder);
    EXPECT_EQ(decoded.wrongSize, 0);
    EXPECT_GT(decoded.times.size(), 0u);
    EXPECT_LT(decoded.times.size(), 75u);
    for (std::size_t i = 1; i < decoded.times.size(); ++i) {
        EXPECT_GT(decoded.times[i], decoded.times[i - 1]) << "picture " << i;
    }
    MovieFrame after;
    EXPECT_FALSE(decoder->NextFrame(after));
}

TEST_F(BrokenMovie, AMovieCutAnywhereIsShownInPartOrRefusedNeverACrash) {
    const std::string whole = Read(kMovies / "pimsett.mp4");
    int opened = 0;
    // The lengths run 1, 732, 1463 and so on, always short of the whole file. Each round
    // overwrites the same cut file, after the decoder of the round before has been destroyed.
    for (std::size_t length = 1; length < whole.size(); length += 731) {
        SCOPED_TRACE(length);
        const auto cut = Write("cut.mp4", whole.substr(0, length));
        Result<std::unique_ptr<MovieDecoder>> result = MovieDecoder::Open(cut);
        // A refusal is a fair outcome for a short cut, provided it says why.
        if (!result) {
            EXPECT_FALSE(result.error().empty());
            continue;
        }
        const std::unique_ptr<MovieDecoder> decoder = std::move(result).value();
        ++opened;
        const Decoded decoded = DecodeAll(*decoder);
        EXPECT_EQ(decoded.wrongSize, 0);
        // Both ends are allowed: a cut may open and yield no picture, and one close to the end may
        // lose none.
        EXPECT_LE(decoded.times.size(), 75u);
    }
    // Past the index at the front, every cut still has pictures to show.
    EXPECT_GT(opened, 10);
}

}  // namespace
}  // namespace trainsim::desktop
