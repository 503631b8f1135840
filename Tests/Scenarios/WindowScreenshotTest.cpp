// The game in a real window under Xvfb with Mesa's software renderer: what a player must see on
// the loading screen and in the first lesson after its intro.

#include "Tests/Scenarios/PngImage.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/wait.h>

namespace fs = std::filesystem;
using rw::test::PngImage;

namespace {

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// A test that runs the game in a window on an X display of Xvfb's, with a fresh folder.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveXvfb()) {
            if (std::getenv("CI")) FAIL() << "xvfb-run is missing: tools/setup.sh installs it";
            GTEST_SKIP() << "xvfb-run is not installed";
        }
        dir_ = fs::temp_directory_path() / ("roadwise-window-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

class WindowScreenshotTest : public XvfbTest {
protected:
    // A screenshot of a fresh game at a game time.
    PngImage Shot(const std::string& name, double at) const {
        const fs::path file = dir_ / name;
        const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 " +
                                    std::string(ROADWISE_GAME_BINARY) + " --screenshot " + file.string() +
                                    " --at " + std::to_string(at) + " --data-dir " + (dir_ / name).string() +
                                    ".data >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        auto image = PngImage::Read(file.string());
        EXPECT_TRUE(image.has_value()) << file;
        return image.value_or(PngImage{});
    }

    // Pixels of the rectangle (fractions of the image, from the top left) that pass the test.
    static int Count(const PngImage& image, double x0, double y0, double x1, double y1,
                     const std::function<bool(PngImage::Pixel)>& test) {
        int n = 0;
        for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
            for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x)
                n += test(image.At(x, y));
        return n;
    }
    static bool Bright(PngImage::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    static bool Red(PngImage::Pixel p) { return p.r > 110 && p.g < 70 && p.b < 70; }
    static bool Asphalt(PngImage::Pixel p) {
        return p.r > 35 && p.r < 120 && std::abs(p.r - p.g) < 15 && std::abs(p.b - p.g) < 25;
    }
    static bool Grass(PngImage::Pixel p) { return p.g > p.r + 30 && p.g > p.b + 30; }
};

// One test, so that the two screenshots never race for an X display.
TEST_F(WindowScreenshotTest, LoadingScreenAndFirstLessonShowWhatThePlayerMustSee) {
    const PngImage loading = Shot("loading.png", 0.05);
    ASSERT_GT(loading.width, 0);
    // The caption "Level 1" in white across the top; its surroundings stay dark.
    EXPECT_GT(Count(loading, 0.35, 0.04, 0.65, 0.2, Bright), 300) << "the loading caption";
    EXPECT_LT(Count(loading, 0.0, 0.3, 0.2, 0.45, Bright), 10);

    const PngImage lesson = Shot("lesson.png", 4.5);
    ASSERT_GT(lesson.width, 0);
    EXPECT_GT(Count(lesson, 0.3, 0.8, 0.7, 1.0, Asphalt), 5000) << "the road ahead of the camera";
    EXPECT_GT(Count(lesson, 0.0, 0.45, 0.15, 0.7, Grass) + Count(lesson, 0.85, 0.45, 1.0, 0.7, Grass), 100)
        << "the grass beside the road";
    EXPECT_GT(Count(lesson, 0.35, 0.35, 0.65, 0.75, Red), 2000) << "the player's red car";
    // Dashboard buttons: lights on the left, the indicators along the top; the speedometer's white
    // digits bottom centre.
    EXPECT_GT(Count(lesson, 0.02, 0.47, 0.1, 0.61, Bright), 30) << "the lights button";
    EXPECT_GT(Count(lesson, 0.34, 0.03, 0.66, 0.17, Bright), 60) << "the indicator buttons";
    EXPECT_GT(Count(lesson, 0.42, 0.8, 0.58, 0.92, Bright), 100) << "the speedometer";
}

// The window plays through the same run as --headless, so it refuses the same command lines, with
// status 2 and the same message. Its displays are counted from 150, apart from the screenshots'.
TEST_F(XvfbTest, WindowRefusesWhatHeadlessRefuses) {
    for (const auto& [arguments, message] :
         {std::pair{"--scene Nowhere", "roadwise: --scene Nowhere: no such scene in "},
          std::pair{"--script /", "roadwise: /: is a folder, not a file"}}) {
        const fs::path errors = dir_ / "stderr.txt";
        const std::string command = "xvfb-run -a -n 150 env LIBGL_ALWAYS_SOFTWARE=1 " +
                                    std::string(ROADWISE_GAME_BINARY) + " " + arguments + " --data-dir " +
                                    (dir_ / "data").string() + " >/dev/null 2>" + errors.string();
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
        std::ifstream in(errors);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find(message), std::string::npos) << text;
    }
}

} // namespace
