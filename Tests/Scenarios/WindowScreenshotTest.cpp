// The game in a real window under Xvfb with Mesa's software renderer: what a player must see on
// the loading screen and in the first lesson after its intro.

#include "Platform/Json.h"
#include "Platform/UI/TextLayout.h"
#include "Tests/Scenarios/PngImage.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using rw::test::PngImage;

namespace {

// An X server of Xvfb's for one test, with a 1280 x 720 screen, on a display number the server picks
// itself: tests running side by side in other processes never race for a display, and no wrapper
// script's clean-up can change the game's exit status.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& dir)
        : number_(dir / "display"),
          server_({"sh", "-c", "exec Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>\"$0\"",
                   number_.string()},
                  dir / "xvfb.log") {}
    ~VirtualDisplay() { server_.Kill(SIGTERM); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N" once the server takes connections (it writes its number then), or "" when it ended first.
    std::string Await() {
        for (int tries = 0; tries < 3000; ++tries) {
            std::ifstream in(number_);
            std::string line;
            if (std::getline(in, line) && in.good()) return ":" + line;
            if (!server_.Running()) return "";
            ::usleep(10'000);
        }
        return "";
    }

private:
    fs::path number_;
    rw::test::ChildProcess server_;
};

// A test that runs the game in a window on a display of its own, with a fresh folder.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (rw::test::FindProgram("Xvfb").empty()) {
            if (std::getenv("CI")) FAIL() << "Xvfb is missing: tools/setup.sh installs it";
            GTEST_SKIP() << "Xvfb is not installed";
        }
        dir_ = fs::temp_directory_path() / ("roadwise-window-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        display_.emplace(dir_);
        const std::string name = display_->Await();
        ASSERT_FALSE(name.empty()) << "Xvfb did not start: see " << (dir_ / "xvfb.log");
        game_ = "env DISPLAY=" + name + " LIBGL_ALWAYS_SOFTWARE=1 " + ROADWISE_GAME_BINARY;
    }
    void TearDown() override {
        display_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::optional<VirtualDisplay> display_;
    std::string game_; // the command that starts the game on the display
};

class WindowScreenshotTest : public XvfbTest {
protected:
    // A screenshot of a fresh game at a game time (or "checkpoint"), with more options if given; what
    // the game prints goes to the file of the screenshot's name with ".out", what it says on standard
    // error to ".err". The exit status.
    int Screenshot(const std::string& name, const std::string& at, const std::string& options) const {
        const fs::path file = dir_ / name;
        const std::string command = game_ + " --screenshot " + file.string() + " --at " + at +
                                    " --data-dir " + (dir_ / name).string() + ".data " + options + " >" +
                                    file.string() + ".out 2>" + file.string() + ".err";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The screenshot a run like that writes.
    PngImage Shot(const std::string& name, double at, const std::string& options = "") const {
        EXPECT_EQ(Screenshot(name, std::to_string(at), options), 0) << name;
        return Read(name);
    }
    PngImage Read(const std::string& name) const {
        const fs::path file = dir_ / name;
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
    static bool Yellow(PngImage::Pixel p) { return p.r > 180 && p.g > 160 && p.b < 90; }

    // How far, on average over a grid of points and channels, the loading screen's picture (640 x 360
    // at the middle of a 1280 x 720 screen, its top 151 pixels down) is from `picture`; the lesson's
    // badge in its top left corner is left out.
    static double FromLoadingPicture(const PngImage& screen, const PngImage& picture) {
        double difference = 0;
        int points = 0;
        for (int y = 100; y < 350; y += 25)
            for (int x = 150; x < 630; x += 30) {
                const PngImage::Pixel a = screen.At(320 + x, 151 + y), b = picture.At(x, y);
                difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                points += 3;
            }
        return difference / points;
    }
};

TEST_F(WindowScreenshotTest, LoadingScreenAndFirstLessonShowWhatThePlayerMustSee) {
    const PngImage loading = Shot("loading.png", 0.05);
    ASSERT_GT(loading.width, 0);
    // The caption "Level 1" in white across the top; its surroundings stay dark.
    EXPECT_GT(Count(loading, 0.35, 0.04, 0.65, 0.2, Bright), 300) << "the loading caption";
    EXPECT_LT(Count(loading, 0.0, 0.3, 0.2, 0.45, Bright), 10);
    // Below it the rendered view of the lesson's road.
    const auto picture = PngImage::Read((rw::test::GameContent() / "Pictures" / "Level1.png").string());
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 360);
    EXPECT_LT(FromLoadingPicture(loading, *picture), 8) << "the lesson's rendered picture";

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

// "--at checkpoint" takes the picture once the scripted driver's car has passed the lesson's first
// gate and the gate has hidden itself: the road ahead, no gate across the view. A run
// that cannot get the car to a gate ends with status 2 and says why.
TEST_F(WindowScreenshotTest, PictureAtTheFirstCheckpointShowsTheRoadBeyondTheGate) {
    const std::string small = " --window-size 640x360 --frame-dt 0.1";
    ASSERT_EQ(Screenshot("gate.png", "checkpoint", "--scene Level1 --autopilot good" + small), 0);
    const PngImage gate = Read("gate.png");
    ASSERT_EQ(gate.width, 640);
    EXPECT_GT(Count(gate, 0.3, 0.8, 0.7, 1.0, Asphalt), 1000) << "the road ahead of the camera";
    EXPECT_LT(Count(gate, 0.15, 0.1, 0.85, 0.2, Yellow), 100) << "the passed gate's beam is gone";
    std::ifstream out(dir_ / "gate.png.out");
    std::string line, last;
    while (std::getline(out, line)) last = line;
    const rw::Json summary = rw::Json::parse(last, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << last;
    EXPECT_EQ(summary.value("event", ""), "summary");
    // The first gate of the first lesson is 60 m down the road, after the intro.
    EXPECT_GT(summary.value("t", 0.0), 5.0);
    EXPECT_LT(summary.value("t", 0.0), 30.0);

    for (const auto& [options, message] :
         {std::pair{"--scene Level1",
                    "roadwise: --at checkpoint needs --autopilot: the scripted driver takes "
                    "the car to the gate (see roadwise --help)\n"},
          std::pair{
              "--scene GameScene --autopilot good --seconds 1",
              "roadwise: --at checkpoint: the car passed no checkpoint gate of GameScene in 1.0 s\n"}}) {
        EXPECT_EQ(Screenshot("none.png", "checkpoint", options + small), 2) << options;
        std::ifstream err(dir_ / "none.png.err");
        const std::string said{std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()};
        EXPECT_NE(said.find(message), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(dir_ / "none.png")) << options;
    }
}

// A lesson whose rendered picture cannot be read gets its drawing on the loading screen, and one
// error line names the file.
TEST_F(WindowScreenshotTest, ABrokenLoadingPictureIsNamedAndTheDrawingShows) {
    const fs::path content = dir_ / "content";
    fs::create_directories(content / "Pictures");
    for (const auto& entry : fs::directory_iterator(rw::test::GameContent()))
        if (entry.path().filename() != "Pictures")
            fs::create_directory_symlink(entry.path(), content / entry.path().filename());
    const fs::path good = rw::test::GameContent() / "Pictures" / "Level1.png";
    const auto picture = PngImage::Read(good.string());
    ASSERT_TRUE(picture.has_value());
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream(content / "Pictures" / "Level1.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    const PngImage loading = Shot("broken.png", 0.05, "--content " + content.string());
    ASSERT_GT(loading.width, 0);
    EXPECT_GT(FromLoadingPicture(loading, *picture), 20) << "not the rendered picture";
    EXPECT_GT(Count(loading, 0.3, 0.25, 0.7, 0.35, [](PngImage::Pixel p) { return p.b > p.r + 40; }), 2000)
        << "the drawing's blue sky";
    std::ifstream out(dir_ / "broken.png.out");
    const std::string printed{std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>()};
    const std::string named = (content / "Pictures" / "Level1.png").string() + ": damaged";
    EXPECT_NE(printed.find(named), std::string::npos) << printed;
    EXPECT_NE(printed.find("its drawing is shown instead"), std::string::npos) << printed;
}

// Every screen a player meets, as one run visits them: what a script does to open it (lines of a
// script without their "at"), its name, and the scene it waits for.
struct VisitedScreen {
    const char* name;
    const char* scene;
    std::vector<std::string> actions;
};

// A call of an operation; without an object, on the first component of that type.
std::string Call(const std::string& object, const std::string& component, const std::string& op,
                 const std::string& args = "") {
    const std::string target = object.empty() ? "" : R"("object": ")" + object + R"(", )";
    return R"("do": "call", )" + target + R"("component": ")" + component + R"(", "op": ")" + op +
           R"(", "args": [)" + args + "]";
}
std::string Activate(const std::string& object, bool shown) {
    return R"("do": "activate", "object": ")" + object + R"(", "value": )" + (shown ? "true" : "false");
}
std::string Menu(const std::string& op, const std::string& args = "") {
    return Call("Canvas", "MenuScreens", op, args);
}

std::vector<VisitedScreen> EveryScreen() {
    std::vector<VisitedScreen> screens = {
        {"menu", "Menu", {Menu("ShowFirstScreen")}},
        {"level select", "Menu", {Menu("ShowLevelSelect")}},
        {"garage", "Menu", {Menu("ShowGarage")}},
    };
    for (const char* panel : {"Body", "Wheels", "Windows", "Stickers"})
        screens.push_back(
            {panel,
             "Menu",
             {Call(std::string("Canvas/CarSelectionScreen/") + panel + "ColorButton", "Button", "Press")}});
    screens.push_back({"garage again", "Menu", {Call("ColorPanels", "ActiveSwitch", "HideAll")}});
    for (const char* shop : {"wheels", "prints", "stickers", "spoilers", "engine", "suspension", "finish"})
        screens.push_back({shop, "Menu", {Menu("ShowShop", std::string("\"") + shop + "\"")}});
    screens.push_back({"settings", "Menu", {Menu("ShowSettings")}});
    screens.push_back(
        {"not enough coins",
         "Menu",
         {Menu("ShowGarage"), Activate("Canvas/CarSelectionScreen/NotEnoughCoinsPopup", true)}});
    screens.push_back({"first-car offer",
                       "Menu",
                       {Activate("Canvas/CarSelectionScreen/NotEnoughCoinsPopup", false),
                        Activate("Canvas/CarUnlock/CarUnlockPopup", true)}});
    screens.push_back({"online offer",
                       "Menu",
                       {Activate("Canvas/CarUnlock/CarUnlockPopup", false), Menu("ShowFirstScreen"),
                        Activate("Canvas/OnlineOffer/OnlineOfferPopup", true)}});
    screens.push_back({"lesson",
                       "Level1",
                       {Activate("Canvas/OnlineOffer/OnlineOfferPopup", false), Menu("ShowLevelSelect"),
                        Call("Canvas/LevelSelectScreen/Lessons/Lesson1", "Button", "Press")}});
    screens.push_back({"pause", "Level1", {Call("PauseCanvas", "PauseMenu", "PauseGame")}});
    screens.push_back({"finish",
                       "Level1",
                       {Call("PauseCanvas", "PauseMenu", "ResumeGame"), Call("", "Warnings", "CheckSeatBelt"),
                        Call("", "Warnings", "deerFailTrigger"), Call("", "LevelFinish", "EndLevel")}});
    return screens;
}

// How each screen lays out at a size of screen: the game prints the laid-out user interface of each
// (a script's "layout"), in one window run that visits them all and keeps a picture of the last.
struct ScreenShape {
    const char* name;
    int width, height;
    int notch = 0;
};

// The part of a text's box its letters take, by its alignment (a TextAnchor: upper, middle, lower rows
// of left, centre, right), as wide as the bold font's letters about are.
rw::Json Ink(const rw::Json& label) {
    const rw::Json& box = label["rect"];
    const float x = box[0], y = box[1], w = box[2], h = box[3];
    const int pixels = static_cast<int>(std::lround(label["fontPixels"].get<double>()));
    const std::string words = label["text"];
    const float inkWidth = std::min(w, rw::test::BoldFont.width(words, pixels));
    const float inkHeight = std::min(h, rw::test::BoldFont.lineHeight(pixels));
    const int alignment = label["alignment"];
    const float column = static_cast<float>(alignment % 3) / 2, row = static_cast<float>(alignment / 3) / 2;
    return rw::Json::array(
        {x + (w - inkWidth) * column, y + (h - inkHeight) * (1 - row), inkWidth, inkHeight});
}

class EveryScreenFits : public XvfbTest, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(EveryScreenFits, EveryControlShowsApartAndUncoveredAndEveryTextInItsBox) {
    const ScreenShape shape = GetParam();
    const std::vector<VisitedScreen> screens = EveryScreen();
    // Each screen is opened once the one before has been laid out; a scene waits for its intro.
    std::ostringstream script;
    std::map<int, std::string> screenOfLine;
    double at = 1;
    int line = 0;
    for (const VisitedScreen& screen : screens) {
        const bool newScene = std::string(screen.scene) != "Menu" && screen.name == std::string("lesson");
        for (const std::string& action : screen.actions)
            script << R"({"at": )" << at << R"(, "scene": ")" << (newScene ? "Menu" : screen.scene)
                   << R"(", )" << action << "}\n",
                ++line;
        at += newScene ? 8 : screen.name == std::string("finish") ? 4 : 0.5;
        script << R"({"at": )" << at << R"(, "scene": ")" << screen.scene << R"(", "do": "layout"})"
               << "\n";
        screenOfLine[++line] = screen.name;
        at += 0.1;
    }
    std::ofstream(dir_ / "screens.jsonl") << script.str();
    const fs::path data = dir_ / "screens.data";
    for (const char* key : {"FirstStart 1", "firstCarUnlocked 1", "Coins 100"})
        ASSERT_EQ(std::system((std::string(ROADWISE_GAME_BINARY) + " prefs set " + key +
                               " --type int --data-dir " + data.string() + " >/dev/null")
                                  .c_str()),
                  0);
    ASSERT_EQ(std::system((std::string(ROADWISE_GAME_BINARY) + " prefs set drivername Tester --type string " +
                           "--data-dir " + data.string() + " >/dev/null")
                              .c_str()),
              0);
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    const std::string options = "--window-size " + size + " --frame-dt 0.05 --script " +
                                (dir_ / "screens.jsonl").string() +
                                (shape.notch ? " --notch " + std::to_string(shape.notch) : "");
    const std::string name = std::string("screens-") + shape.name + ".png";
    const std::string command = game_ + " --screenshot " + (dir_ / name).string() + " --at " +
                                std::to_string(at + 0.2) + " --data-dir " + data.string() + " " + options +
                                " >" + (dir_ / name).string() + ".out 2>" + (dir_ / name).string() + ".err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    if (const char* keep = std::getenv("ROADWISE_KEEP_SHOTS"))
        fs::copy_file(dir_ / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);

    const float width = static_cast<float>(shape.width), height = static_cast<float>(shape.height);
    const float left = static_cast<float>(shape.notch);
    auto inside = [&](const rw::Json& r) {
        const float x = r[0], y = r[1], w = r[2], h = r[3];
        return x >= left - 0.5f && y >= -0.5f && x + w <= width + 0.5f && y + h <= height + 0.5f;
    };
    auto overlap = [](const rw::Json& a, const rw::Json& b) {
        const float ax = a[0], ay = a[1], aw = a[2], ah = a[3], bx = b[0], by = b[1], bw = b[2], bh = b[3];
        return ax < bx + bw - 0.5f && bx < ax + aw - 0.5f && ay < by + bh - 0.5f && by < ay + ah - 0.5f;
    };
    std::set<std::string> laidOut;
    std::ifstream out(dir_ / (name + ".out"));
    std::string text;
    while (std::getline(out, text)) {
        const rw::Json event = rw::Json::parse(text, nullptr, false);
        if (!event.is_object()) continue;
        EXPECT_NE(event.value("event", ""), "error") << text;
        if (event.value("event", "") != "layout") continue;
        const std::string screen = screenOfLine[event["line"].get<int>()];
        SCOPED_TRACE(screen + " at " + size);
        laidOut.insert(screen);
        const std::string popup = event.value("popup", "");
        std::vector<const rw::Json*> working;
        for (const rw::Json& control : event["controls"]) {
            const std::string path = control["path"];
            const bool behindPopup = !popup.empty() && path.rfind(popup + "/", 0) != 0;
            if (behindPopup) {
                EXPECT_FALSE(control["touched"].get<bool>()) << path << " works behind " << popup;
                continue;
            }
            EXPECT_TRUE(inside(control["rect"])) << path << " is cut: " << control["rect"].dump();
            if (!control["interactable"].get<bool>()) continue;
            EXPECT_TRUE(control["touched"].get<bool>()) << path << " is covered";
            working.push_back(&control);
        }
        for (std::size_t i = 0; i < working.size(); ++i)
            for (std::size_t j = i + 1; j < working.size(); ++j) {
                const std::string a = (*working[i])["path"], b = (*working[j])["path"];
                if (b.rfind(a + "/", 0) == 0 || a.rfind(b + "/", 0) == 0) continue; // one on the other
                EXPECT_FALSE(overlap((*working[i])["rect"], (*working[j])["rect"])) << a << " and " << b;
            }
        std::vector<const rw::Json*> shownTexts;
        for (const rw::Json& label : event["texts"]) {
            const std::string path = label["path"], words = label["text"];
            if (!popup.empty() && path.rfind(popup + "/", 0) != 0) continue;
            if (label["covered"].get<bool>()) continue;
            const rw::Json ink = Ink(label);
            for (const rw::Json* other : shownTexts)
                EXPECT_FALSE(overlap(Ink(*other), ink))
                    << '"' << words << "\" at " << path << " runs into \""
                    << (*other)["text"].get<std::string>() << "\" at " << (*other)["path"].get<std::string>();
            shownTexts.push_back(&label);
            const rw::Json& r = label["rect"];
            const int pixels = static_cast<int>(std::lround(label["fontPixels"].get<double>()));
            const rw::TextFit fit = rw::FitText(words, r[2], r[3], pixels, rw::test::BoldFont);
            EXPECT_TRUE(fit.fits && fit.pixels == pixels) << '"' << words << "\" at " << path << " is cut";
            EXPECT_TRUE(inside(r)) << '"' << words << "\" at " << path << " is off the screen";
        }
    }
    for (const VisitedScreen& screen : screens)
        EXPECT_TRUE(laidOut.count(screen.name)) << screen.name << " was never reached at " << size;
    const auto shot = PngImage::Read((dir_ / name).string());
    ASSERT_TRUE(shot.has_value()) << name;
    EXPECT_EQ(shot->width, shape.width);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryScreenFits,
                         ::testing::Values(ScreenShape{"720p", 1280, 720}, ScreenShape{"phone", 2400, 1080},
                                           ScreenShape{"tablet", 1024, 768}, ScreenShape{"tall", 2960, 1440},
                                           ScreenShape{"notched", 2400, 1080, 110}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window plays through the same run as --headless, so it refuses the same command lines, with
// status 2 and the same message.
TEST_F(XvfbTest, WindowRefusesWhatHeadlessRefuses) {
    for (const auto& [arguments, message] :
         {std::pair{"--scene Nowhere", "roadwise: --scene Nowhere: no such scene in "},
          std::pair{"--script /", "roadwise: /: is a folder, not a file"}}) {
        const fs::path errors = dir_ / "stderr.txt";
        const std::string command = game_ + " " + arguments + " --data-dir " + (dir_ / "data").string() +
                                    " >/dev/null 2>" + errors.string();
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << command;
        std::ifstream in(errors);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find(message), std::string::npos) << text;
    }
}

} // namespace
