// The game executable as a script or a player's automation sees it.

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/ColorPrefs.h"
#include "Platform/Json.h"
#include "Platform/PrefsDatabase.h"
#include "Tests/Apps/RoomServer/LocalRedis.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"
#include "Tests/Scenarios/HostileRoomServer.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace rw;
namespace fs = std::filesystem;

namespace {

struct RunResult {
    // Stays -1 when the shell could not be started or did not exit normally. No test expects -1,
    // so such a run cannot pass for a status of 0, 1 or 2.
    int exitCode = -1;
    // The lines of standard output that parse as JSON, in the order they were written. Other text
    // is found in `output` alone.
    std::vector<Json> events;
    std::string output;
    // What it wrote to standard error.
    std::string errors;

    // Names are kept in order of appearance and repeats stay, which is how a second pass through
    // LoadScreen shows up in the expectations. A line without an "event" field falls back to the
    // empty string and is passed over.
    std::vector<std::string> Scenes() const {
        std::vector<std::string> names;
        for (const auto& e : events)
            if (e.value("event", "") == "scene") names.push_back(e["name"]);
        return names;
    }
    // Returns copies, so a result stays valid after the run it came from is gone. With no match
    // the vector is empty: tests either assert its size before indexing or use `at(0)`, whose
    // exception fails the test.
    std::vector<Json> Of(const std::string& kind) const {
        std::vector<Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
    // The values the script's print actions printed, in order.
    std::vector<Json> Printed() const {
        std::vector<Json> values;
        for (const auto& e : Of("print")) values.push_back(e["value"]);
        return values;
    }

    // What a run printed (its output, and the file of its errors) and how it ended (its exit code).
    static RunResult Of(std::string output, int exitCode, const fs::path& errors) {
        RunResult result;
        result.output = std::move(output);
        result.exitCode = exitCode;
        std::ifstream errorText(errors);
        result.errors.assign(std::istreambuf_iterator<char>(errorText), std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < result.output.size()) {
            const std::size_t end = result.output.find('\n', start);
            const std::string line = result.output.substr(start, end - start);
            start = end == std::string::npos ? result.output.size() : end + 1;
            const Json j = Json::parse(line, nullptr, false);
            if (!j.is_discarded()) result.events.push_back(j);
        }
        return result;
    }
};

// The exit code of a wait status, or -1 when a signal ended the program.
int ExitCodeOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

// A run of the game that goes on while the test watches it, its output read as it comes: it can be
// sent a signal, and a run that does not end in time is killed.
class RunningGame {
public:
    RunningGame(const std::string& arguments, fs::path errors) : errors_(std::move(errors)) {
        const std::string command = "sh -c 'echo $$; exec " + std::string(ROADWISE_GAME_BINARY) + " " +
                                    arguments + " 2>" + errors_.string() + "'";
        pipe_ = ::popen(command.c_str(), "r");
        char line[64];
        if (pipe_ && std::fgets(line, sizeof line, pipe_)) pid_ = std::atoi(line);
        reader_ = std::thread([this] {
            char buffer[4096];
            while (pipe_ && std::fgets(buffer, sizeof buffer, pipe_)) {
                std::lock_guard lock(mutex_);
                output_ += buffer;
                printed_.notify_all();
            }
            const int status = pipe_ ? ::pclose(pipe_) : -1;
            std::lock_guard lock(mutex_);
            status_ = status;
            ended_.notify_all();
            printed_.notify_all();
        });
    }
    ~RunningGame() {
        if (!EndsWithin(std::chrono::seconds(0))) ::kill(pid_, SIGKILL);
        reader_.join();
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // Whether the run ends within `bound`.
    bool EndsWithin(std::chrono::milliseconds bound) {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, bound, [&] { return status_.has_value(); });
    }
    // Whether the run has printed `text` `times` times (in all its output so far) within `bound`.
    bool Prints(const std::string& text, std::chrono::milliseconds bound, int times = 1) {
        std::unique_lock lock(mutex_);
        bool met = false;
        printed_.wait_for(lock, bound, [&] {
            int found = 0;
            for (std::size_t at = output_.find(text); at != std::string::npos;
                 at = output_.find(text, at + 1))
                ++found;
            met = found >= times;
            return met || status_.has_value();
        });
        return met;
    }
    // Once it has ended.
    RunResult Result() {
        std::lock_guard lock(mutex_);
        return RunResult::Of(output_, ExitCodeOf(status_.value_or(-1)), errors_);
    }

private:
    fs::path errors_;
    FILE* pipe_ = nullptr;
    pid_t pid_ = -1;
    std::mutex mutex_;
    std::condition_variable ended_, printed_;
    std::string output_;
    std::optional<int> status_;
    std::thread reader_;
};

class HeadlessGameTest : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run in parallel processes apart. The
    // folder is emptied first because an earlier process that died may have left one under the
    // same name, and a leftover store would turn a first start into a later one.
    HeadlessGameTest()
        : dir_(fs::temp_directory_path() /
               ("roadwise-headless-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~HeadlessGameTest() override { fs::remove_all(dir_); }

    RunResult Game(const std::string& arguments) const {
        const fs::path errors = ErrorsFile();
        const std::string command =
            std::string(ROADWISE_GAME_BINARY) + " " + arguments + " 2>" + errors.string();
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string output;
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        return RunResult::Of(std::move(output), ExitCodeOf(pipe ? ::pclose(pipe) : -1), errors);
    }
    static std::string Text(const fs::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Two players' runs, the second started once the first's room is made (`roomMade`), so that the
    // two do not both find none and make one.
    std::pair<RunResult, RunResult> OneAfterTheOther(const std::string& run, const std::string& first,
                                                     const std::string& second,
                                                     const std::function<bool()>& roomMade) const {
        RunResult a;
        std::thread firstRun([&] { a = Game(run + first); });
        for (int wait = 0; wait < 6000 && !roomMade(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunResult b = Game(run + second);
        firstRun.join();
        return {std::move(a), std::move(b)};
    }
    std::unique_ptr<RunningGame> Start(const std::string& arguments) const {
        return std::make_unique<RunningGame>(arguments, ErrorsFile());
    }
    fs::path ErrorsFile() const { return dir_ / ("stderr-" + std::to_string(++runs_) + ".txt"); }
    // Online free ride straight from the city, against the room server on this loopback port, until it
    // is asked to stop (or `until` holds).
    std::unique_ptr<RunningGame> OnlineCity(int port, const std::string& until = "") {
        EXPECT_TRUE(StoreInts({"FirstStart 1", "isMultiplayer 1", "GameplayType 2"}));
        ::setenv("ROADWISE_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        auto game =
            Start("--headless --memory --scene GameScene --seconds 1000000 " + until + " " + DataDir());
        ::unsetenv("ROADWISE_SERVER");
        return game;
    }
    std::string DataDir() const { return "--data-dir " + dir_.string(); }
    // Stores whole numbers ("Coins 5000") with the game's prefs command; false if one is refused.
    bool StoreInts(std::initializer_list<const char*> keyValues) const {
        for (const char* keyValue : keyValues)
            if (Game(std::string("prefs set ") + keyValue + " --type int " + DataDir()).exitCode != 0)
                return false;
        return true;
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }

    // Serves as the game's data folder and also holds the scripts and error files of the test.
    // Some tests empty it halfway to get a fresh store.
    fs::path dir_;
    // Runs may go at once (players online), each with its own file of errors.
    mutable std::atomic<int> runs_{0};
};

TEST_F(HeadlessGameTest, FirstStartGoesToTheFirstLessonAndALaterStartToTheMenu) {
    // The folder is still empty here, and that makes this a first start.
    const RunResult first = Game("--headless --until-scene Level1 " + DataDir());
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.Scenes(), (std::vector<std::string>{"Start", "LoadScreen", "Level1"}));
    ASSERT_EQ(first.Of("summary").size(), 1u);
    EXPECT_EQ(first.Of("summary")[0]["scene"], "Level1");
    EXPECT_EQ(first.events.front()["t"], 0.0);

    const RunResult dump = Game("prefs dump " + DataDir());
    const Json store = Json::parse(dump.output);
    // The thirteen first-run values, the lesson's spawner's mark and the installation's anonymous id.
    EXPECT_EQ(store.size(), 15u);
    EXPECT_TRUE(store.contains("Analytics.InstallationId"));
    EXPECT_TRUE(store.contains("firstSceneEnter"));
    // Compares the whole entry, so a change of the stored type fails as well as a change of the
    // amount.
    EXPECT_EQ(store["Coins"], (Json{{"type", "int"}, {"value", 500}}));

    // Uses the same folder, so the store left by the first run is what makes this a later start.
    // The five seconds bound the run should the menu not come up.
    const RunResult second = Game("--headless --until-scene Menu --seconds 5 " + DataDir());
    EXPECT_EQ(second.Scenes(), (std::vector<std::string>{"Start", "LoadScreen", "Menu"}));
}

// A later start opens the menu; a player's presses there open the level select and the first lesson,
// and, on the next start, a mode's scene.
TEST_F(HeadlessGameTest, MenuButtonsOpenTheLessonsAndTheModes) {
    // FirstStart 1 makes the game open the menu rather than the first lesson. 750 differs from the
    // first-run 500, so the printed amount proves that the stored value was read.
    ASSERT_TRUE(StoreInts({"FirstStart 1", "Coins 750"}));
    // Lesson2 is pressed just before Lesson1 at the same time, 0.8, with the counter at 0/15. The
    // run must still end in Level1 without an error event, so the press on Lesson2 must not decide
    // which scene opens.
    const fs::path lessons = Write(
        "lessons.jsonl",
        R"({"at": 0.5, "scene": "Menu", "do": "print", "component": "MenuScript", "field": "coinsTopTxt"}
{"at": 0.6, "scene": "Menu", "do": "call", "object": "Canvas/FirstMenuScreen/Modes/LessonsButton", "component": "Button", "op": "Press"}
{"at": 0.7, "scene": "Menu", "do": "print", "object": "Canvas/LevelSelectScreen/LessonsCounter/Count"}
{"at": 0.8, "scene": "Menu", "do": "call", "object": "Canvas/LevelSelectScreen/Lessons/Lesson2", "component": "Button", "op": "Press"}
{"at": 0.8, "scene": "Menu", "do": "call", "object": "Canvas/LevelSelectScreen/Lessons/Lesson1", "component": "Button", "op": "Press"}
)");
    const RunResult lesson =
        Game("--headless --seconds 5 --until-scene Level1 --script " + lessons.string() + " " + DataDir());
    EXPECT_EQ(lesson.exitCode, 0) << lesson.output;
    EXPECT_EQ(lesson.Scenes(),
              (std::vector<std::string>{"Start", "LoadScreen", "Menu", "LoadScreen", "Level1"}));
    const std::vector<Json> printed = lesson.Printed();
    // Both values are texts taken from the screen, hence "750" in quotes and not the number.
    EXPECT_EQ(printed, (std::vector<Json>{"750", "0/15"}));
    EXPECT_TRUE(lesson.Of("error").empty()) << lesson.output;

    const fs::path ramp = Write(
        "ramp.jsonl",
        R"({"at": 0.5, "scene": "Menu", "do": "call", "object": "Canvas/FirstMenuScreen/Modes/MegaRampButton", "component": "Button", "op": "Press"}
)");
    // Starts from the store the lesson run has left, so the checks below see the traces of both
    // runs.
    const RunResult mode = Game("--headless --seconds 5 --until-scene MegaRampScene --script " +
                                ramp.string() + " " + DataDir());
    EXPECT_EQ(mode.exitCode, 0) << mode.output;
    EXPECT_EQ(mode.Scenes(),
              (std::vector<std::string>{"Start", "LoadScreen", "Menu", "LoadScreen", "MegaRampScene"}));
    const Json store = Json::parse(Game("prefs dump " + DataDir()).output);
    // Level keys begin with the number of the mode. The ramp leaves GameplayType at -1 and a level
    // under "-1_", while the lessons' own "0_" entry keeps its value beside it.
    EXPECT_EQ(store["GameplayType"]["value"], -1);
    EXPECT_EQ(store["-1_currentLevel"]["value"], 1);
    EXPECT_EQ(store["0_currentLevel"]["value"], 1);
    EXPECT_EQ(store["isMultiplayer"]["value"], 0);
}

// A mode's scene opened by name on a new store plays that mode: the car is the player's, its engine
// runs under the autopilot's foot, and a line says which mode the store was switched to.
TEST_F(HeadlessGameTest, AModesSceneOpenedByNameOnANewStorePlaysThatMode) {
    for (const auto& [scene, mode] : {std::pair{"GameScene", 2}, std::pair{"ParkingScene", -3}}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const RunResult run =
            Game(std::string("--headless --seconds 3 --autopilot good --scene ") + scene + " " + DataDir());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json summary = run.Of("summary").at(0);
        EXPECT_TRUE(summary.contains("vehicle")) << scene << ": " << run.output;
        bool said = false;
        for (const Json& log : run.Of("log"))
            said |=
                log["message"].get<std::string>().rfind(std::string("--scene ") + scene + " plays ", 0) == 0;
        EXPECT_TRUE(said) << run.output;
        const Json store = Json::parse(Game("prefs dump " + DataDir()).output);
        EXPECT_EQ(store["GameplayType"]["value"], mode) << scene;
    }
}

// A script plays the garage as a player would: pages from the first-run car to car 0, buys it, paints
// it blue in the body panel's hex field and drives it in the first lesson.
TEST_F(HeadlessGameTest, GarageScriptBuysPaintsAndSelectsTheCarTheLessonThenSpawns) {
    // Car 15 is the one shown when the garage opens, and the 5000 coins have to cover the purchase
    // below.
    ASSERT_TRUE(StoreInts({"FirstStart 1", "Coins 5000", "currentSelectedCar 15", "firstCarUnlocked 1"}));
    std::string script =
        R"({"at": 0.5, "scene": "Menu", "do": "call", "object": "Canvas/FirstMenuScreen/GarageButton", "component": "Button", "op": "Press"}
)";
    // All five presses carry the time 0.6 and run in the order of the file, each on the page the
    // one before has opened. Together they lead from car 15 round to car 0; another number of
    // presses would buy a different car.
    for (int page = 0; page < 5; ++page)
        script +=
            R"({"at": 0.6, "do": "call", "object": "Canvas/CarSelectionScreen/NextButton", "component": "Button", "op": "Press"}
)";
    // The name is printed before the purchase, to show which car is on the page when BuyButton is
    // pressed. The last line names Level1 and reads the id from the car in the lesson, not from
    // the garage.
    script += R"({"at": 0.7, "do": "print", "component": "CarSelection", "field": "CarNameTxt"}
{"at": 0.7, "do": "call", "object": "Canvas/CarSelectionScreen/BuyButton", "component": "Button", "op": "Press"}
{"at": 0.8, "do": "call", "object": "Canvas/CarSelectionScreen/BodyColorButton", "component": "Button", "op": "Press"}
{"at": 0.9, "do": "call", "object": "Canvas/CarSelectionScreen/ColorPanels/BodyColorPanel", "component": "ColorPicker", "op": "OnHexValueChanged", "args": ["0080ff"]}
{"at": 1.0, "do": "call", "object": "Canvas/CarSelectionScreen/BackButton", "component": "Button", "op": "Press"}
{"at": 1.1, "do": "call", "object": "Canvas/FirstMenuScreen/Modes/LessonsButton", "component": "Button", "op": "Press"}
{"at": 1.2, "do": "call", "object": "Canvas/LevelSelectScreen/Lessons/Lesson1", "component": "Button", "op": "Press"}
{"at": 1.5, "scene": "Level1", "do": "print", "component": "CarCustomization", "field": "CarId"}
)";
    const fs::path file = Write("garage.jsonl", script);
    const RunResult run = Game("--headless --seconds 6 --script " + file.string() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Of("error").empty()) << run.output;
    const std::vector<Json> printed = run.Printed();
    // The name comes from the garage and is a text; the id comes from the lesson and is a number.
    EXPECT_EQ(printed, (std::vector<Json>{"Pipit", 0}));

    const Json store = Json::parse(Game("prefs dump " + DataDir()).output);
    EXPECT_EQ(store["carUnlocked0"]["value"], 1);
    EXPECT_EQ(store["currentSelectedCar"]["value"], 0);
    // Of the 5000 coins, 4000 were spent in the garage.
    EXPECT_EQ(store["Coins"]["value"], 1000);
    // The colour is stored as an encoded string and has to be decoded before it can be compared.
    // Hex 0080ff gives red 0, green 0x80 = 128 of 255, about 0.502, and blue 255 of 255 = 1; alpha
    // is expected to be 1 although the hex text has none.
    const Color paint = ColorPrefs::Decode(store["CarColor_0"]["value"].get<std::string>(), "CarColor_0");
    EXPECT_NEAR(paint.r, 0, 1e-5f);
    EXPECT_NEAR(paint.g, 128 / 255.0f, 1e-5f);
    EXPECT_NEAR(paint.b, 1, 1e-5f);
    EXPECT_NEAR(paint.a, 1, 1e-5f);
}

// The shop lists of the garage sell and fit a wheel set, a print, a sticker, a spoiler, an engine level
// and a suspension setting for the car on show; the car spawned in the next lesson wears them all.
TEST_F(HeadlessGameTest, GarageShopFitsEveryKindOfPartThatTheNextLessonsCarCarries) {
    // The purchases below cost 5800 together, so 10000 coins leave no buy short of money.
    ASSERT_TRUE(StoreInts({"FirstStart 1", "Coins 10000", "currentSelectedCar 0", "firstCarUnlocked 1"}));
    std::string script =
        R"({"at": 0.5, "scene": "Menu", "do": "call", "object": "Canvas/FirstMenuScreen/GarageButton", "component": "Button", "op": "Press"}
)";
    double at = 0.6;
    // Appends one action and moves the clock on by 0.05 s, so each press has its own moment: 0.60,
    // 0.65, 0.70 and so on. Two decimals hide the rounding error that repeated adding of 0.05
    // builds up.
    auto step = [&](const std::string& action) {
        char time[16];
        std::snprintf(time, sizeof time, "%.2f", at);
        script += std::string(R"({"at": )") + time + ", " + action + "}\n";
        at += 0.05;
    };
    // Puts the garage screen's path in front, so it can reach only buttons below
    // CarSelectionScreen. The presses on other screens at the end of the script call `step`
    // directly.
    auto press = [&](const std::string& path) {
        step(R"("do": "call", "object": "Canvas/CarSelectionScreen/)" + path +
             R"(", "component": "Button", "op": "Press")");
    };
    // Each pair holds the button that opens a shop list and the button pressed in that list. The
    // loop presses them in turn, so the list is open before its item is pressed.
    const std::pair<const char*, const char*> buys[] = {
        {"WheelsShopButton", "ShopLists/WheelsList/BuyLayer/Item1"},
        {"PrintsShopButton", "ShopLists/PrintsList/BuyLayer/Item2"},
        {"StickersShopButton", "ShopLists/StickersList/BuyLayer/Item1"},
        {"SpoilersShopButton", "ShopLists/SpoilersList/BuyLayer/Item1"},
        {"EngineShopButton", "ShopLists/EngineList/Level1/BuyButton"},
        {"SuspensionShopButton", "ShopLists/SuspensionList/PlusButton"}};
    for (const auto& [open, item] : buys) {
        press(std::string("ShopButtons/") + open);
        press(item);
    }
    // Only the suspension list gets a separate Save press, after PlusButton has stepped the
    // travel. It has to come before BackButton leaves the garage.
    press("ShopLists/SuspensionList/SaveButton");
    press("BackButton");
    step(
        R"("do": "call", "object": "Canvas/FirstMenuScreen/Modes/LessonsButton", "component": "Button", "op": "Press")");
    step(
        R"("do": "call", "object": "Canvas/LevelSelectScreen/Lessons/Lesson1", "component": "Button", "op": "Press")");
    // Sixteen steps from 0.60 on put the last press at 0.60 + 15 × 0.05 = 1.35. Printing at 2.5
    // leaves over a second for the lesson to load and still falls within the run's four seconds.
    script +=
        R"({"at": 2.5, "scene": "Level1", "do": "print", "component": "CarCustomization", "field": "CarId"}
{"at": 2.5, "do": "print", "component": "VehicleController", "field": "maxEngineTorque"}
{"at": 2.5, "do": "print", "object": "Sticker_R", "component": "Image", "field": "sprite"}
{"at": 2.5, "do": "print", "object": "wheel", "component": "MeshFilter", "field": "model"}
{"at": 2.5, "do": "print", "object": "FrontLeftWheel", "component": "WheelCollider", "field": "suspensionDistance"}
)";
    const fs::path file = Write("shop.jsonl", script);
    const RunResult run = Game("--headless --seconds 4 --script " + file.string() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Of("error").empty()) << run.output;
    const std::vector<Json> printed = run.Printed();
    // The model's 150 Nm and the engine's 50, the bought sticker and wheel set, the stepped front travel.
    ASSERT_EQ(printed.size(), 5u) << run.output;
    EXPECT_EQ(printed[0], 0);
    EXPECT_EQ(printed[1], 200);
    EXPECT_EQ(printed[2], "stickers/1");
    // Wheel set 1 in the store appears as model rim0, whereas sticker 1 appears as stickers/1. The
    // two numberings differ by one for wheels.
    EXPECT_EQ(printed[3], "wheels/rim0");
    EXPECT_NEAR(printed[4].get<double>(), 0.1, 1e-6);

    const Json store = Json::parse(Game("prefs dump " + DataDir()).output);
    // The six amounts add up to 5800, so 4200 coins remain.
    EXPECT_EQ(store["Coins"]["value"], 10000 - 800 - 800 - 250 - 1200 - 2000 - 750);
    // For each list the store holds what is fitted now and, under a key with item and car, that
    // the item is owned. CarEngine_0 is 0 after the button under Level1 was pressed, so here 0
    // stands for a bought level, not for none.
    const std::pair<const char*, int> keys[] = {
        {"CarWheelsCurrent_0", 1},   {"CarWheelsUnlocked_1_CarId_0", 1},
        {"CarPrintsCurrent_0", 2},   {"CarPrintsUnlocked_2_CarId_0", 1},
        {"CarStickersCurrent_0", 1}, {"CarStickersUnlocked_1_CarId_0", 1},
        {"CarSpoiler_0", 1},         {"CarSpoilersUnlocked_1_CarId_0", 1},
        {"CarEngine_0", 0}};
    for (const auto& [key, value] : keys) EXPECT_EQ(store[key]["value"], value) << key;
    EXPECT_NEAR(store["CarSuspensionFront_0"]["value"].get<double>(), 0.1, 1e-6);
}

// A bad line (line 3) is reported and skipped, the run goes on, and the game ends with status 2.
TEST_F(HeadlessGameTest, ScriptActionsRunInOrderAndAMissingTargetIsReportedWithItsLine) {
    const fs::path script =
        Write("script.jsonl",
              R"({"at": 0.05, "scene": "LoadScreen", "do": "print", "object": "Canvas/LvlNbrTitle"}
{"at": 0.05, "do": "print", "object": "NoSuchObject"}
not json
{"at": 0.06, "scene": "LoadScreen", "do": "set", "component": "Text", "object": "LvlNbrTitle", "field": "text", "value": "Changed"}
{"at": 0.06, "do": "print", "component": "Text", "object": "LvlNbrTitle", "field": "text"}
{"at": 0.07, "do": "call", "component": "FirstScene", "op": "Missing"}
)");
    const RunResult run = Game("--headless --seconds 1 --script " + script.string() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 2);
    const auto prints = run.Of("print");
    ASSERT_EQ(prints.size(), 2u) << run.output;
    // The time is copied from the event itself because its exact value is not under test. All else
    // must match exactly, so an extra field would fail too.
    EXPECT_EQ(prints[0],
              (Json{{"t", prints[0]["t"]}, {"event", "print"}, {"line", 1}, {"value", "Level 1"}}));
    EXPECT_EQ(prints[1]["value"], "Changed");
    EXPECT_EQ(prints[1]["line"], 5);
    std::vector<int> errorLines;
    for (const auto& e : run.Of("error")) errorLines.push_back(e["line"]);
    EXPECT_EQ(errorLines, (std::vector<int>{3, 2, 6}));
    EXPECT_EQ(run.Scenes().back(), "Level1"); // the run went on
}

TEST_F(HeadlessGameTest, BrokenSceneFileStopsTheGameWithOneMessageNamingFileAndPosition) {
    // Works on a copy of the content because the test overwrites a scene, and the original is
    // shared with other tests.
    const fs::path content = dir_ / "Content";
    fs::copy(test::GameContent(), content, fs::copy_options::recursive);
    // Replaces the whole start scene. The type lacks its last letter, so no component matches, and
    // the message must give the place as a path through the JSON: first object, first component,
    // its type.
    std::ofstream(content / "Scenes" / "Start.json")
        << R"({"objects": [{"components": [{"type": "FirstScen"}]}]})";
    const RunResult run = Game("--headless --seconds 1 --content " + content.string() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 2);
    const auto errors = run.Of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["message"], (content / "Scenes" / "Start.json").string() +
                                        ": /objects/0/components/0/type: unknown component 'FirstScen'");
    // Without a summary event it is clear that the game stopped instead of playing on with a
    // damaged scene.
    EXPECT_TRUE(run.Of("summary").empty());
}

// Content whose build order cannot be read ends the game with status 2 and one line naming the file,
// and nothing made before the engine (the online session, the store) reaches into the engine that was
// never made as it ends.
TEST_F(HeadlessGameTest, UnusableBuildOrderEndsWithStatus2AndNamesTheFile) {
    struct Case {
        const char* name;
        std::optional<std::string> buildOrder; // nullopt: no file
        const char* says;
    };
    const Case cases[] = {{"missing", std::nullopt, "cannot be opened"},
                          {"empty", "", "line 1, column 1: malformed JSON"},
                          {"cut", R"({"scenes": ["Sta)", "line 1, column 17: malformed JSON"}};
    std::vector<std::pair<fs::path, std::string>> contents;
    for (const Case& c : cases) {
        const fs::path scenes = dir_ / c.name / "Scenes";
        fs::create_directories(scenes);
        if (c.buildOrder) std::ofstream(scenes / "BuildOrder.json") << *c.buildOrder;
        contents.emplace_back(dir_ / c.name, c.says);
    }
    contents.emplace_back(dir_ / "nowhere", "cannot be opened");
    for (const auto& [content, says] : contents) {
        const RunResult run = Game("--headless --seconds 1 --content " + content.string() + " " + DataDir());
        const std::string file = (content / "Scenes" / "BuildOrder.json").string();
        EXPECT_EQ(run.exitCode, 2) << content << ": " << run.errors;
        EXPECT_EQ(run.errors.rfind("roadwise: " + file + ": " + says, 0), 0u) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_TRUE(run.Scenes().empty()) << content;
    }
}

TEST_F(HeadlessGameTest, BrokenRuleTableStopsTheGameWithOneMessageNamingFileAndPlace) {
    const fs::path content = dir_ / "Content";
    fs::create_directories(content);
    std::ofstream(content / "Rules.json") << R"({"rules": [{"id": "stop", "zones": 3}]})";
    const RunResult run = Game("--headless --seconds 1 --content " + content.string() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 2);
    const auto errors = run.Of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["message"],
              (content / "Rules.json").string() + ": /rules/0/zones: expected an array of zones");
    EXPECT_TRUE(run.Of("summary").empty());
}

TEST_F(HeadlessGameTest, PrefsCommandWritesTypedValuesAndRefusesBadOnes) {
    // Here the store is named directly with --prefs, where the other tests name a folder with
    // --data-dir.
    const fs::path file = dir_ / "store.db";
    EXPECT_EQ(Game("prefs set Coins 5000 --type int --prefs " + file.string()).exitCode, 0);
    EXPECT_EQ(Game("prefs set CarShine_3 0.75 --type float --prefs " + file.string()).exitCode, 0);
    EXPECT_EQ(Game("prefs set drivername 'Ann Lee' --type string --prefs " + file.string()).exitCode, 0);
    // Three refusals: a word for a number, a number beyond the 2147483647 that a 32-bit int can
    // hold, and a value without a type. The dump afterwards must still show 5000, so a refused
    // command leaves the old value alone.
    EXPECT_EQ(Game("prefs set Coins lots --type int --prefs " + file.string()).exitCode, 2);
    EXPECT_EQ(Game("prefs set Coins 99999999999 --type int --prefs " + file.string()).exitCode, 2);
    EXPECT_EQ(Game("prefs set Coins 1 --prefs " + file.string()).exitCode, 2);
    const Json store = Json::parse(Game("prefs dump --prefs " + file.string()).output);
    // The comparison covers the whole store, so a stray key fails as well. 0.75 has an exact
    // binary form, so the float needs no tolerance.
    EXPECT_EQ(store, (Json{{"Coins", {{"type", "int"}, {"value", 5000}}},
                           {"CarShine_3", {{"type", "float"}, {"value", 0.75}}},
                           {"drivername", {{"type", "string"}, {"value", "Ann Lee"}}}}));
}

// A store the command cannot use is a failure with the reason on standard error, never an empty success.
TEST_F(HeadlessGameTest, PrefsCommandFailsWhenItCannotReadOrSaveTheStore) {
    // A folder stands where the store file is expected. It holds another folder, so it cannot be
    // removed as an empty one to make room for a file.
    fs::create_directories(dir_ / "folder.db" / "inside");
    const std::string folder = (dir_ / "folder.db").string();
    // The path leads through a regular file as if it were a folder, so the store's parent folder
    // cannot be created.
    const std::string underAFile = (Write("notes.txt", "not a folder") / "prefs.db").string();
    const std::string missing = (dir_ / "missing.db").string();
    struct Case {
        std::string command, path;
        int exitCode;
        std::string output;
    };
    // Status 1 means the store could not be used, as opposed to 2 for a bad command line. A store
    // that does not exist yet is no failure for a dump: it prints an empty object.
    const Case cases[] = {
        {"prefs set Coins 5 --type int --prefs ", folder, 1, ""},
        {"prefs set drivername Ann --type string --prefs ", underAFile, 1, ""},
        {"prefs dump --prefs ", folder, 1, ""},
        {"prefs dump --prefs ", missing, 0, "{}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + c.path);
        const RunResult run = Game(c.command + c.path);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
        // A success must be silent on standard error, while a failure must name the path, so the
        // user learns which file is meant.
        if (c.exitCode == 0)
            EXPECT_EQ(run.errors, "");
        else
            EXPECT_NE(run.errors.find(c.path), std::string::npos) << run.errors;
    }
    EXPECT_FALSE(fs::exists(missing)) << "dump creates no store";
}

// A store an earlier game wrote holds no version of its keys: the game brings it to its own version as it
// opens it, every value kept, and the version is not a preference that prefs set can change.
TEST_F(HeadlessGameTest, StoreAnEarlierGameWroteIsBroughtToThisVersionWithEveryValue) {
    const fs::path file = dir_ / "prefs.db";
    {
        PrefsDatabase earlier(file);
        earlier.SetInt("FirstStart", 1);
        earlier.SetInt("Coins", 4321);
        earlier.SetInt("-1_LevelStars0", 3);
        earlier.SetFloat("CarShine_15", 0.5f);
        earlier.SetString("drivername", "Ann");
        earlier.SetString("CarColor_15", ColorPrefs::Encode(Color::red()));
    }
    const std::vector<PrefEntry> values = PrefsDatabase(file).Entries();
    ASSERT_EQ(PrefsDatabase(file).version(), 0);

    const RunResult run = Game("--headless --until-scene Menu --seconds 5 " + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Start", "LoadScreen", "Menu"}));
    const PrefsDatabase after(file);
    EXPECT_EQ(after.version(), 1);
    const std::vector<PrefEntry> now = after.Entries();
    for (const PrefEntry& e : values) {
        const auto kept =
            std::find_if(now.begin(), now.end(), [&](const PrefEntry& n) { return n.key == e.key; });
        ASSERT_NE(kept, now.end()) << e.key;
        EXPECT_EQ(kept->value, e.value) << e.key;
    }

    const RunResult refused = Game("prefs set Prefs.Version 7 --type int " + DataDir());
    EXPECT_EQ(refused.exitCode, 1) << refused.errors;
    EXPECT_EQ(PrefsDatabase(file).version(), 1);
}

// One game at a time plays on a store, as each keeps the values in memory and writes its changes back:
// a second game started while the first holds the store is refused before it reads or writes anything,
// and so is prefs set, while what only reads the store goes on working. (Found: game A loads 100,000
// coins, game B buys car 2 for 9,000, then A buys car 1 for 6,500: both cars owned, 93,500 coins left.)
TEST_F(HeadlessGameTest, ASecondGameOnAStoreInUseIsRefused) {
    ASSERT_TRUE(StoreInts({"FirstStart 1", "Coins 100000", "currentSelectedCar 0", "firstCarUnlocked 1"}));
    // Opens the garage at `at` seconds, pages from car 0 to car `car` and buys it.
    const auto buy = [](int car, double at) {
        const auto press = [at](const std::string& object) {
            return R"({"at": )" + std::to_string(at) + R"(, "do": "call", "object": ")" + object +
                   R"(", "component": "Button", "op": "Press"})" + "\n";
        };
        std::string script = press("Canvas/FirstMenuScreen/GarageButton");
        for (int page = 0; page < car; ++page) script += press("Canvas/CarSelectionScreen/NextButton");
        return script + press("Canvas/CarSelectionScreen/BuyButton");
    };
    // Game A buys car 1 at 100 s of short frames, a million frames after it has loaded the store, and plays
    // on until it is asked to stop.
    test::ChildProcess a({ROADWISE_GAME_BINARY, "--headless", "--frame-dt", "0.0001", "--seconds", "100000",
                          "--script", Write("a.jsonl", buy(1, 100)).string(), "--data-dir", dir_.string()},
                         dir_ / "a.log");
    // A is held once it plays in the menu (its first gameplay event there gives the installation its id),
    // where it does nothing with the store until its purchase.
    for (int wait = 0; wait < 1200; ++wait) {
        const Json store = Json::parse(Game("prefs dump " + DataDir()).output, nullptr, false);
        if (store.contains("Analytics.InstallationId")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    a.Signal(SIGSTOP);
    const RunResult b =
        Game("--headless --seconds 2 --script " + Write("b.jsonl", buy(2, 0.5)).string() + " " + DataDir());
    const RunResult set = Game("prefs set Coins 5 --type int " + DataDir());
    const RunResult dump = Game("prefs dump " + DataDir());
    const RunResult events = Game("analytics dump " + DataDir());
    a.Signal(SIGCONT);
    Json store;
    for (int wait = 0; wait < 1200 && !store.contains("carUnlocked1"); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        store = Json::parse(Game("prefs dump " + DataDir()).output, nullptr, false);
    }
    a.Signal(SIGTERM);
    EXPECT_EQ(a.Wait(), 0) << Text(dir_ / "a.log");

    const std::string inUse =
        "roadwise: the saved state " + (dir_ / "prefs.db").string() + " is in use by a game (process ";
    EXPECT_EQ(b.exitCode, 2) << b.output;
    EXPECT_TRUE(b.errors.starts_with(inUse)) << b.errors;
    EXPECT_TRUE(b.errors.ends_with("); one game at a time plays on it\n")) << b.errors;
    EXPECT_EQ(b.Of("error").size(), 1u) << b.output;
    EXPECT_TRUE(b.Scenes().empty());
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_TRUE(set.errors.starts_with("roadwise prefs: the saved state ")) << set.errors;
    EXPECT_EQ(dump.exitCode, 0) << dump.errors;
    EXPECT_EQ(Json::parse(dump.output)["Coins"]["value"], 100000);
    EXPECT_EQ(events.exitCode, 0) << events.errors;

    store = Json::parse(Game("prefs dump " + DataDir()).output);
    EXPECT_EQ(store["Coins"]["value"], 100000 - 6500);
    EXPECT_EQ(store["carUnlocked1"]["value"], 1);
    EXPECT_FALSE(store.contains("carUnlocked2")) << "car 2 owned, its price not taken: " << store.dump();
    EXPECT_EQ(store["currentSelectedCar"]["value"], 1);
}

// A store that cannot save keeps the player's progress: a full disk, on which the store is read and the game
// plays on with it, and a folder that cannot be made, which holds nothing to read. Either way one error line
// says that changes will not be saved and why; the event log beside the store is kept in memory, quietly.
// (Found: the full disk played as a first start, and each gave three error lines: the store's, the event
// log's and "Could not resolve all Tally dependencies: UnavailablePermission".)
TEST_F(HeadlessGameTest, AStoreThatCannotSaveStillPlaysWithOneErrorLine) {
    const fs::path coins = Write(
        "coins.jsonl",
        R"({"at": 0.5, "scene": "Menu", "do": "print", "component": "MenuScript", "field": "coinsTopTxt"})"
        "\n");
    const auto expectOneErrorLine = [](const RunResult& run, const fs::path& store, const std::string& why) {
        std::vector<std::string> errors;
        for (const Json& e : run.events)
            if (e["event"] == "error" || (e["event"] == "log" && e["level"] == "error"))
                errors.push_back(e["message"]);
        ASSERT_EQ(errors.size(), 1u) << run.output;
        EXPECT_NE(errors[0].find(store.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("changes will not be saved"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(why), std::string::npos) << errors[0];
    };

    const fs::path underAFile = Write("notes.txt", "not a folder") / "roadwise";
    const RunResult nowhere = Game("--headless --seconds 1 --data-dir " + underAFile.string());
    EXPECT_EQ(nowhere.exitCode, 0) << nowhere.errors;
    EXPECT_EQ(nowhere.Scenes(), (std::vector<std::string>{"Start", "LoadScreen", "Level1"}));
    expectOneErrorLine(nowhere, underAFile / "prefs.db", "Not a directory");

    const fs::path full = dir_ / "full";
    fs::create_directories(full);
    const fs::path output = dir_ / "full.jsonl", errors = ErrorsFile();
    const std::string game = ROADWISE_GAME_BINARY, store = " --data-dir " + full.string();
    const std::string commands = game + " prefs set FirstStart 1 --type int" + store + " && " + game +
                                 " prefs set Coins 12345 --type int" + store + " && { cat /dev/zero >" +
                                 (full / "filler").string() + " 2>/dev/null; exec " + game +
                                 " --headless --seconds 1 --script " + coins.string() + store + " >" +
                                 output.string() + " 2>" + errors.string() + "; }";
    const auto status = test::RunOnASmallFileSystem(full, 256 * 1024, [&] {
        execl("/bin/sh", "sh", "-c", commands.c_str(), nullptr);
        return 127;
    });
    if (!status) GTEST_SKIP() << "a small file system to fill up can be mounted only as root";
    const RunResult onAFullDisk = RunResult::Of(Text(output), *status, errors);
    EXPECT_EQ(onAFullDisk.exitCode, 0) << onAFullDisk.errors;
    EXPECT_EQ(onAFullDisk.Scenes(), (std::vector<std::string>{"Start", "LoadScreen", "Menu"}));
    EXPECT_EQ(onAFullDisk.Printed(), (std::vector<Json>{"12345"}));
    expectOneErrorLine(onAFullDisk, full / "prefs.db", "No space left on device");
}

// The first lesson played by the scripted driver: careful, then reckless on a fresh store.
TEST_F(HeadlessGameTest, AutopilotPlaysTheFirstLessonToItsFinish) {
    struct Case {
        const char* style;
        int failures;
    };
    for (const Case c : {Case{"good", 0}, Case{"reckless", 3}}) {
        // Each style starts from an empty store; otherwise the coins and stars of the careful
        // drive would count towards the reckless one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const RunResult run =
            Game(std::string("--headless --seconds 60 --autopilot ") + c.style + " " + DataDir());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json summary = run.Of("summary").at(0);
        EXPECT_EQ(summary["scene"], "Level1");
        EXPECT_EQ(summary["warningsNbr"], c.failures) << c.style;
        EXPECT_GT(summary["vehicle"]["distance"].get<double>(), 280) << c.style;
        EXPECT_EQ(summary["vehicle"]["speed"], 0.0) << c.style; // stopped by the finish
        const Json store = Json::parse(Game("prefs dump " + DataDir()).output);
        EXPECT_EQ(store["0_LevelFinished"]["value"], 1) << c.style;
        EXPECT_EQ(store["0_LevelStars0"]["value"], 3 - c.failures) << c.style;
        // The first-run 500, then 500 and 100 for the finish, then 300 for each star. The careful
        // drive keeps three stars and ends with 1100 + 900 = 2000 coins; the reckless one has 3 -
        // 3 = 0 stars and ends with 1100.
        EXPECT_EQ(store["Coins"]["value"], 500 + 500 + 100 + (3 - c.failures) * 300) << c.style;
    }
}

// A fresh start through the first lesson and back to the menu reports, in order, the lesson's start,
// the first lesson reached, its finish and the menu; the dump lists them from the event log.
TEST_F(HeadlessGameTest, AFirstLessonAndTheMenuAreRecordedAsGameplayEvents) {
    // The button belongs to the finish popup, so the careful drive has to be over by second 50.
    // The run lasts until 52, which leaves two seconds to load the menu.
    const fs::path script = Write(
        "menu.jsonl",
        R"({"at": 50, "scene": "Level1", "do": "call", "object": "RulesCanvas/FinishPopup/Card/Menu", "component": "Button", "op": "Press"}
)");
    const RunResult run =
        Game("--headless --seconds 52 --autopilot good --script " + script.string() + " " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.Scenes(),
              (std::vector<std::string>{"Start", "LoadScreen", "Level1", "LoadScreen", "Menu"}));

    // The dump prints one JSON object per line, so `Game` has already split it into events.
    const RunResult dump = Game("analytics dump " + DataDir());
    ASSERT_EQ(dump.exitCode, 0) << dump.errors;
    std::vector<std::string> names;
    for (const Json& event : dump.events) {
        names.push_back(event["name"]);
        EXPECT_EQ(event["version"], AnalyticsService::GameVersion());
        EXPECT_FALSE(event["sent"].get<bool>()); // no upload address
    }
    // The same lesson is Level0 in its start event and Level1 in its finish event.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Start_Mode0_Level0", "FirstLevelStart", "Mode0_Level1", "Menu"}));
}

// The dump reads only a log of ours: nothing recorded prints nothing, a foreign file is refused.
TEST_F(HeadlessGameTest, AnalyticsDumpRefusesWhatIsNotAnEventLog) {
    // No game has been played in this folder, so there is no log, and that counts as an empty
    // result with status 0.
    const RunResult empty = Game("analytics dump " + DataDir());
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.output.empty());
    // Puts a file that is no event log under the name the dump looks for in the data folder.
    Write("analytics.db", std::string(2048, 'x'));
    const RunResult foreign = Game("analytics dump " + DataDir());
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_NE(foreign.errors.find("roadwise analytics: "), std::string::npos) << foreign.errors;
    // An unknown subcommand is a mistake in the command line and gives 2, whereas the foreign file
    // above gives 1.
    EXPECT_EQ(Game("analytics list " + DataDir()).exitCode, 2);
}

// The test track holds every kind of rule: a careful drive breaks none, a reckless one each of its
// eleven (which ones: DrivingScenesTest.TestTrackFailsEveryRuleOfARecklessDrive).
TEST_F(HeadlessGameTest, TestTrackJudgesEveryRule) {
    for (const auto& [style, failures] : {std::pair{"good", 0}, std::pair{"reckless", 11}}) {
        // Starts each style afresh, so nothing the careful drive saved can affect the reckless
        // one. The car is then stored again for the same reason.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_EQ(Game("prefs set currentSelectedCar 15 --type int " + DataDir()).exitCode, 0);
        const RunResult run = Game(std::string("--headless --scene RuleTrack --seconds 200 --autopilot ") +
                                   style + " " + DataDir());
        ASSERT_EQ(run.exitCode, 0);
        const Json summary = run.Of("summary").at(0);
        EXPECT_EQ(summary["warningsNbr"], failures) << style;
        EXPECT_GT(summary["vehicle"]["position"][2].get<double>(), 1270) << style << ": reaches the finish";
        // A run can end with status 0 and still have logged errors, so these are checked
        // separately, with the message shown.
        for (const auto& e : run.Of("log")) EXPECT_NE(e["level"], "error") << style << ": " << e["message"];
    }
}

// A command line the game cannot use ends with status 2 and a message saying what is wrong: before
// anything plays, or, for a script's bad lines, once the rest of the script has played.
TEST_F(HeadlessGameTest, UnusableCommandLineEndsWithStatus2AndSaysWhy) {
    const fs::path deep = Write("deep.jsonl", R"({"at": 0, "do": "print", "x": )" + std::string(200000, '[') +
                                                  std::string(200000, ']') + "}\n");
    const fs::path sceneNumber = Write("scene5.jsonl", R"({"at": 0, "scene": 5, "do": "print"}
{"at": 0.05, "scene": "LoadScreen", "do": "print", "object": "Canvas/LvlNbrTitle"}
)");
    const fs::path missing = dir_ / "missing.jsonl";
    struct Case {
        std::string arguments;
        std::string error; // the whole of standard error
        bool plays;
        const char* found = ""; // how it went before
    };
    const Case cases[] = {
        {"--frame-dt 1e-300", "roadwise: --frame-dt takes seconds from 0.0001 to 1 (see roadwise --help)",
         false, "roadwise --headless --frame-dt 1e-300: hang (a float frame of 0)"},
        {"--frame-dt 0.00009", "roadwise: --frame-dt takes seconds from 0.0001 to 1 (see roadwise --help)",
         false},
        {"--view LoadingView", "roadwise: --view needs a window (leave out --headless) (see roadwise --help)",
         false},
        {"--at 3", "roadwise: --at needs --screenshot FILE (see roadwise --help)", false,
         "roadwise --headless --at 3: the option ignored, status 0"},
        {"--at soon", "roadwise: --at takes a number of seconds or checkpoint (see roadwise --help)", false},
        {"--until-room-cars 0",
         "roadwise: --until-room-cars takes a number of cars from 1 to 64 (see roadwise --help)", false},
        {"--until-room-cars 2x",
         "roadwise: --until-room-cars takes a number of cars from 1 to 64 (see roadwise --help)", false},
        {"--script " + dir_.string(), "roadwise: " + dir_.string() + ": is a folder, not a file", false,
         "roadwise --headless --script /tmp: the script ignored, status 0"},
        {"--script " + missing.string(), "roadwise: " + missing.string() + ": cannot be opened", false,
         "roadwise --headless --script missing.jsonl: status 0"},
        {"--scene Nowhere",
         "roadwise: --scene Nowhere: no such scene in " +
             (test::GameContent() / "Scenes" / "BuildOrder.json").string(),
         false, "roadwise --headless --scene Nowhere: status 0"},
        {"--script " + deep.string(), "roadwise: " + deep.string() + ": 1 bad line(s) were skipped", true,
         "roadwise --headless --script S, S one line of arrays nested 200000 deep: stack overflow"},
        {"--script " + sceneNumber.string(),
         "roadwise: " + sceneNumber.string() + ": 1 bad line(s) were skipped", true,
         "roadwise --headless --script S, S a line with \"scene\": 5: every later line held back, status 0"},
        {"--audio-out " + dir_.string(),
         "roadwise: --audio-out " + dir_.string() + " cannot be written: Is a directory", false},
    };
    for (const Case& c : cases) {
        const RunResult run = Game("--headless --seconds 1 " + c.arguments + " " + DataDir());
        EXPECT_EQ(run.exitCode, 2) << c.arguments << " (found: " << c.found << ")";
        EXPECT_EQ(run.errors, c.error + "\n") << c.arguments;
        EXPECT_EQ(!run.Scenes().empty(), c.plays) << c.arguments;
    }
    const RunResult held = Game("--headless --seconds 1 --script " + sceneNumber.string() + " " + DataDir());
    ASSERT_EQ(held.Of("error").size(), 1u);
    EXPECT_EQ(held.Of("error")[0]["line"], 1);
    EXPECT_EQ(held.Of("error")[0]["message"],
              sceneNumber.string() + ": line 1: \"scene\" must be a scene name");
    ASSERT_EQ(held.Of("print").size(), 1u) << "the later line plays";
    EXPECT_EQ(held.Of("print")[0]["line"], 2);
}

// A headless run with --audio-out writes the game's sound in game time; a sound file that cannot be
// played is one error line naming it, and the run goes on.
TEST_F(HeadlessGameTest, AudioOutWritesTheGamesSoundAndASoundFileThatCannotPlayIsNamed) {
    const fs::path content = dir_ / "Content";
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(test::GameContent()))
        if (entry.path().filename() != "Sounds")
            fs::create_symlink(entry.path(), content / entry.path().filename());
    fs::copy(fs::path(ROADWISE_TEST_FIXTURES) / "Sounds", content / "Sounds", fs::copy_options::recursive);
    fs::create_directories(content / "Sounds" / "ambience");
    std::ofstream(content / "Sounds" / "ambience" / "birds.ogg") << "OggS, but no more of it";
    const fs::path wav = dir_ / "lesson.wav";
    const RunResult run = Game("--headless --seconds 6 --autopilot good --audio-out " + wav.string() +
                               " --content " + content.string() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::size_t named = 0;
    for (const Json& log : run.Of("log"))
        named += log["level"] == "error" &&
                 log["message"].get<std::string>().find("birds.ogg") != std::string::npos;
    EXPECT_EQ(named, 1u);
    EXPECT_EQ(run.Of("summary").size(), 1u);
    EXPECT_EQ(fs::file_size(wav), 44u + 6u * 44100u * 4u);
}

// These runs name no data folder, since each is meant to end while its command line is being read.
TEST_F(HeadlessGameTest, UnknownOptionIsRefused) {
    EXPECT_EQ(Game("--headless --frame-dt 0").exitCode, 2);
    EXPECT_EQ(Game("--fly").exitCode, 2);
    EXPECT_EQ(Game("--help").exitCode, 0);
}

// With --memory each scene line and the summary tell what the game holds: with a lesson loaded more than
// in the first scene. Without it the lines have no such field. (The resident size is compared: under a
// sanitizer's allocator the C library's heap figure sees little.)
TEST_F(HeadlessGameTest, MemoryFiguresComeWithEachSceneAndTheSummary) {
    const RunResult run = Game("--headless --memory --until-scene Level1 " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<Json> lines = run.Of("scene");
    // The summary goes last, so front is the first scene and back is the state with the lesson
    // loaded; the comparison after the loop relies on this order.
    lines.push_back(run.Of("summary").at(0));
    for (const Json& line : lines) {
        ASSERT_TRUE(line.contains("memory")) << line.dump();
        EXPECT_GE(line["memory"]["heapKiB"].get<long>(), 0) << line.dump();
        EXPECT_GT(line["memory"]["residentKiB"].get<long>(), 0) << line.dump();
    }
    EXPECT_GT(lines.back()["memory"]["residentKiB"].get<long>(),
              lines.front()["memory"]["residentKiB"].get<long>());
    // The temporary result lives as long as the loop, because the loop binds to its member
    // directly. An accessor returning a reference to that member would not extend its life.
    for (const Json& line : Game("--headless --until-scene Level1 " + DataDir()).events)
        EXPECT_FALSE(line.contains("memory")) << line.dump();
}

// Asked to stop (SIGTERM), a headless run ends after its frame as if its time were up: with its summary
// and status 0. (It catches the signal before it opens the store, whose file tells that it runs.)
TEST_F(HeadlessGameTest, ARunAskedToStopEndsWithItsSummary) {
    const auto game = Start("--headless --seconds 1000000 " + DataDir());
    ASSERT_TRUE(game->Started());
    for (int wait = 0; wait < 6000 && !fs::exists(dir_ / "prefs.db"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    game->Signal(SIGTERM);
    ASSERT_TRUE(game->EndsWithin(std::chrono::seconds(60)));
    const RunResult run = game->Result();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Of("summary").size(), 1u) << run.output;
}

// An upload address whose answer never ends (200 and 100,000 bytes, one a second) keeps no game from
// ending: neither a run whose time is up nor one asked to stop while the upload is under way.
TEST_F(HeadlessGameTest, AnUploadWhoseAnswerNeverEndsKeepsNoGameFromEnding) {
    test::CannedAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", 100000,
                                    std::chrono::seconds(1));
    // The first lesson's events wait in the log: the next run's upload starts before its first frame.
    ASSERT_EQ(Game("--headless --until-scene Level1 " + DataDir()).exitCode, 0);
    ASSERT_EQ(
        Game("prefs set Analytics.UploadAddress " + server.Address("/events") + " --type string " + DataDir())
            .exitCode,
        0);
    for (const bool asked : {false, true}) {
        const std::size_t before = server.Requests().size();
        const fs::path log = dir_ / (asked ? "asked.txt" : "timed.txt");
        test::ChildProcess game({ROADWISE_GAME_BINARY, "--headless", "--seconds", asked ? "1000000" : "10",
                                 "--data-dir", dir_.string()},
                                log);
        if (asked) {
            ASSERT_TRUE(server.WaitForRequests(before + 1, std::chrono::seconds(30)));
            game.Signal(SIGTERM);
        }
        EXPECT_EQ(game.Wait(std::chrono::seconds(30)), std::optional<int>(0))
            << (asked ? "asked to stop" : "time up");
        EXPECT_GT(server.Requests().size(), before) << "the upload was under way";
        std::ifstream text(log);
        const std::string output{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
        EXPECT_NE(output.find(R"({"event":"summary")"), std::string::npos) << output;
    }
}

// Two players, each starting the game in the menu with a script that chooses online free ride, meet in
// one room of a room server on loopback: each run ends once its room holds both cars, and both
// summaries name the same room with 2 cars.
TEST_F(HeadlessGameTest, TwoPlayersFromTheMenuMeetInOneOnlineRoom) {
    // The server's log says when the first player's room is made: the second starts then, so that the
    // two do not both find no room and each make one.
    std::mutex logged;
    std::vector<std::string> serverLog;
    rooms::ServerSettings settings = test::LoopbackServer::Settings();
    settings.log = [&](const std::string& line) {
        std::lock_guard lock(logged);
        serverLog.push_back(line);
    };
    auto roomMade = [&] {
        std::lock_guard lock(logged);
        return std::any_of(serverLog.begin(), serverLog.end(), [](const std::string& line) {
            return line.find("created in lobby") != std::string::npos;
        });
    };
    rooms::LocalRoomDirectory directory;
    rooms::RoomServerThread server(settings, directory);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    ::setenv("ROADWISE_SERVER", ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
    const fs::path script = Write(
        "online.jsonl",
        R"({"at": 0.5, "scene": "Menu", "do": "call", "component": "MenuScript", "op": "PlayMultiplayer"})"
        "\n");
    std::vector<std::string> dataDirs;
    for (const std::string name : {"Ana", "Bo"}) {
        const std::string dataDir = " --data-dir " + (dir_ / name).string();
        ASSERT_EQ(Game("prefs set FirstStart 1 --type int" + dataDir).exitCode, 0);
        ASSERT_EQ(Game("prefs set drivername " + name + " --type string" + dataDir).exitCode, 0);
        dataDirs.push_back(dataDir);
    }
    const std::string run = "--headless --seconds 3600 --until-room-cars 2 --script " + script.string();
    const auto [ana, bo] = OneAfterTheOther(run, dataDirs[0], dataDirs[1], roomMade);
    ::unsetenv("ROADWISE_SERVER");

    std::set<std::string> roomNames;
    for (const RunResult* player : {static_cast<const RunResult*>(&ana), &bo}) {
        EXPECT_EQ(player->exitCode, 0) << player->errors;
        ASSERT_EQ(player->Of("summary").size(), 1u) << player->output;
        const Json summary = player->Of("summary")[0];
        EXPECT_EQ(summary["scene"], "GameScene");
        ASSERT_TRUE(summary.contains("room")) << summary.dump();
        EXPECT_EQ(summary["room"]["cars"], 2);
        roomNames.insert(summary["room"]["name"].get<std::string>());
    }
    EXPECT_EQ(roomNames.size(), 1u);
}

// The menu says where online play goes: with no server set, a private server on this computer and how
// friends set a shared one; with one set, that server.
TEST_F(HeadlessGameTest, TheMenuSaysWhetherOnlinePlayIsOnAPrivateServer) {
    ASSERT_TRUE(StoreInts({"FirstStart 1"}));
    const fs::path script =
        Write("note.jsonl", R"({"at": 0.5, "scene": "Menu", "do": "print", "object": "OnlineServerWhere"})"
                            "\n"
                            R"({"at": 0.5, "scene": "Menu", "do": "print", "object": "OnlineServerSharing"})"
                            "\n");
    const fs::path config = dir_ / "config";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::pair<const char*, std::vector<Json>> cases[] = {
        {nullptr,
         {"Online play is on a private server on this computer.",
          "Ride with friends on one server: ROADWISE_SERVER=host:port, or \"server\" in " +
              (config / "roadwise" / "network.json").string()}},
        {"203.0.113.7:7780", {"Online play is on the server 203.0.113.7:7780.", ""}},
    };
    for (const auto& [server, said] : cases) {
        if (server)
            ::setenv("ROADWISE_SERVER", server, 1);
        else
            ::unsetenv("ROADWISE_SERVER");
        const RunResult run = Game("--headless --seconds 2 --script " + script.string() + " " + DataDir());
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.Printed(), said) << run.output;
    }
    ::unsetenv("ROADWISE_SERVER");
    ::unsetenv("XDG_CONFIG_HOME");
}

// Online free ride through room servers that are down, killed, stopped and restarted, or that close:
// the player reads each failure on screen (the log has what the screen shows), keeps the car and the
// city, and is in a room again once a server answers.
class OnlineOutageTest : public HeadlessGameTest {
protected:
    using Clock = std::chrono::steady_clock;
    // A roomserver program on a loopback port, its output added to NAME.log; started anew by emplace.
    void Serve(std::optional<test::ChildProcess>& server, int port, const std::string& name,
               const std::vector<std::string>& arguments = {}) const {
        server.emplace(test::RoomServerProcess::Command(port, arguments), Log(name));
    }
    fs::path Log(const std::string& name) const { return dir_ / (name + ".log"); }
    // Whether the log says `text` `times` times within a generous while.
    bool Says(const std::string& name, const std::string& text, int times = 1) const {
        for (int wait = 0; wait < 6000; ++wait) {
            const std::string log = Text(Log(name));
            int found = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++found;
            if (found >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Seconds of the wall clock since `from`, kept with the test's results.
    void Took(const char* what, Clock::time_point from) {
        RecordProperty(what, std::to_string(std::chrono::duration<double>(Clock::now() - from).count()));
    }
    // Ends the run; its result, the player still in the city with one car of the room.
    static RunResult Stopped(RunningGame& game) {
        game.Signal(SIGTERM);
        EXPECT_TRUE(game.EndsWithin(std::chrono::seconds(20))) << "not ended 20 s after SIGTERM";
        RunResult run = game.Result();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"GameScene"})) << "the city was left";
        EXPECT_EQ(run.Of("summary").size(), 1u) << run.output;
        return run;
    }
};

// Nothing answers at the start: the player reads so within the connect timeout and the game tries again
// until the server comes up. Killed there, and later stopped, the server is lost within seconds; the
// game says so, reconnects on its own and joins the room of the same name again once it answers.
TEST_F(OnlineOutageTest, AServerDownAtTheStartIsAwaitedAndOneLostInTheRideIsJoinedAgain) {
    const int port = test::FreeLoopbackPort(test::Transport::Udp);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const auto started = Clock::now();
    const auto game = OnlineCity(port);
    ASSERT_TRUE(
        game->Prints("Cannot reach the server: no answer from " + address + ". Trying again in 1 second.",
                     std::chrono::seconds(30)));
    Took("secondsUntilCannotReach", started);

    std::optional<test::ChildProcess> server;
    const auto up = Clock::now();
    Serve(server, port, "rooms");
    ASSERT_TRUE(game->Prints("In room ", std::chrono::seconds(30))) << "not in a room once the server is up";
    Took("secondsUntilInRoomOnceUp", up);

    const std::string lost = "Connection lost, reconnecting: the connection to " + address + " was lost.";
    server->Kill(SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(game->Prints(lost, std::chrono::seconds(30))) << "a killed server not noticed";
    Took("secondsUntilKilledIsTold", killed);
    Serve(server, port, "rooms");
    ASSERT_TRUE(game->Prints("In room ", std::chrono::seconds(30), 2)) << "not in a room after the restart";
    Took("secondsUntilInRoomAfterKill", killed);

    server->Signal(SIGSTOP);
    const auto stopped = Clock::now();
    ASSERT_TRUE(game->Prints(lost, std::chrono::seconds(30), 2)) << "a stopped server not noticed";
    Took("secondsUntilStoppedIsTold", stopped);
    server->Signal(SIGCONT);
    ASSERT_TRUE(game->Prints("In room ", std::chrono::seconds(60), 3)) << "not in a room after the stop";
    Took("secondsUntilInRoomAfterStop", stopped);

    const RunResult run = Stopped(*game);
    std::set<std::string> rooms;
    for (const Json& line : run.Of("log"))
        if (const std::string message = line["message"]; message.starts_with("In room "))
            rooms.insert(message.substr(8, message.find(", ") - 8));
    EXPECT_EQ(rooms.size(), 1u) << "the room of the same name every time" << run.output;
    const Json summary = run.Of("summary").at(0);
    EXPECT_EQ(summary["room"]["cars"], 1) << summary.dump();
    EXPECT_EQ(summary["room"]["name"], *rooms.begin());
    EXPECT_TRUE(summary.contains("vehicle"));
}

// Two servers share a directory in Redis. When the player's server is killed, the game goes on at the
// other; when that one closes on SIGTERM it sends the player on to the first, started again, and exits
// once its player has gone.
TEST_F(OnlineOutageTest, PlayersOfAKilledOrClosingServerGoOnAtAnotherOfItsDirectory) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    test::LocalRedis redis;
    const int first = test::FreeLoopbackPort(test::Transport::Udp);
    int second = test::FreeLoopbackPort(test::Transport::Udp);
    while (second == first) second = test::FreeLoopbackPort(test::Transport::Udp);
    const std::vector<std::string> shared{"--directory", redis.url()};
    std::optional<test::ChildProcess> one, two;
    // The second is listed before the first starts: the player hears of it at once.
    Serve(two, second, "second", shared);
    ASSERT_TRUE(Says("second", "listening on"));
    Serve(one, first, "first", shared);
    const auto game = OnlineCity(first);
    ASSERT_TRUE(Says("first", "joined room"));

    one->Kill(SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(game->Prints("Connection lost, reconnecting: ", std::chrono::seconds(30)));
    ASSERT_TRUE(Says("second", "joined room")) << "not moved to the other server";
    Took("secondsUntilInRoomOnTheOther", killed);

    Serve(one, first, "first", shared);
    ASSERT_TRUE(Says("second", "other servers of the directory: 127.0.0.1:" + std::to_string(first), 2));
    two->Signal(SIGTERM);
    const auto closing = Clock::now();
    const auto status = two->Wait(std::chrono::seconds(30));
    ASSERT_TRUE(status) << "the closing server did not end";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(Says("second", "closing: 1 players sent on to the other servers"));
    EXPECT_TRUE(Says("second", "stopped, every player gone after "));
    ASSERT_TRUE(Says("first", "joined room", 2)) << "not sent on to the first server";
    Took("secondsUntilInRoomAfterClosing", closing);
    ASSERT_TRUE(game->Prints("is closing; its players go on at 127.0.0.1:" + std::to_string(first),
                             std::chrono::seconds(10)));

    const RunResult run = Stopped(*game);
    EXPECT_EQ(run.Of("summary").at(0)["room"]["cars"], 1);
}

// Online free ride against a room server of its own rules: the player's store chooses it, and the run
// opens the city at once and goes on until it is asked to stop (or a condition of the test's holds).
class HostileServerTest : public HeadlessGameTest {
protected:
    std::unique_ptr<RunningGame> OnlineRun(const test::HostileRoomServer& server, const std::string& until) {
        EXPECT_NE(server.Port(), 0);
        return OnlineCity(server.Port(), until);
    }
    // Waits, within a generous bound, for the player to have the room and to have played `seconds` of
    // game time since.
    static bool PlaysOnInTheRoom(const test::HostileRoomServer& server, double seconds, bool whole) {
        std::optional<double> from;
        for (int wait = 0; wait < 12000; ++wait) {
            const auto clock = server.PlayerClock();
            if (!from && clock && (!whole || server.PlayerHasTheRoom())) from = clock;
            if (from && clock && *clock >= *from + seconds) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// A server that takes the connection and never greets, or answers with garbage, is let go after the
// connect timeout: the player reads why (the log has what the screen shows), stays in the city, and the
// game tries again, waiting longer the second time.
TEST_F(HostileServerTest, AServerThatDoesNotGreetIsToldOnScreenAndTriedAgain) {
    using Greeting = test::HostileRoomServer::Greeting;
    for (const Greeting greeting : {Greeting::None, Greeting::Garbage}) {
        test::HostileRoomServer server({.greeting = greeting});
        const auto game = OnlineRun(server, "");
        const std::string told = "Cannot reach the server: 127.0.0.1:" + std::to_string(server.Port()) +
                                 " took the connection but did not greet. Trying again in ";
        ASSERT_TRUE(game->Prints(told + "1 second.", std::chrono::seconds(60)))
            << "still waiting for the server's greeting";
        if (greeting == Greeting::None) {
            EXPECT_TRUE(game->Prints(told + "2 seconds.", std::chrono::seconds(60))) << "not tried again";
        }
        game->Signal(SIGTERM);
        ASSERT_TRUE(game->EndsWithin(std::chrono::seconds(20))) << "not ended 20 s after SIGTERM";
        const RunResult run = game->Result();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"GameScene"}));
    }
}

// In a room of 63 members with 16 cars each, every car sending its state 20 times a second, the game
// shows the cars of seven others beside the player's own, and ends at once when asked to.
TEST_F(HostileServerTest, ACrowdedRoomShowsTheCarsOfSevenOthers) {
    test::HostileRoomServer server({});
    const auto game = OnlineRun(server, "");
    ASSERT_TRUE(PlaysOnInTheRoom(server, 10, true)) << "the crowded room's game came to a stop";
    game->Signal(SIGTERM);
    ASSERT_TRUE(game->EndsWithin(std::chrono::seconds(20))) << "not ended 20 s after SIGTERM";
    const RunResult run = game->Result();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.Of("summary").size(), 1u) << run.output;
    EXPECT_EQ(run.Of("summary")[0]["room"]["cars"], 8) << run.Of("summary")[0].dump();
}

// A server that makes new cars without end, or floods the room with states, holds the game to the
// cars of seven others, and the game ends promptly when asked to whatever still arrives.
TEST_F(HostileServerTest, AFloodingServerNeitherGrowsTheGameNorHoldsItsEnd) {
    using Traffic = test::HostileRoomServer::Traffic;
    for (const Traffic traffic : {Traffic::EndlessCars, Traffic::StateFlood}) {
        SCOPED_TRACE(traffic == Traffic::EndlessCars ? "endless cars" : "state flood");
        test::HostileRoomServer server({.carsPerMember = 1, .traffic = traffic});
        const auto game = OnlineRun(server, "");
        ASSERT_TRUE(PlaysOnInTheRoom(server, 10, false)) << "the flooded game came to a stop";
        game->Signal(SIGTERM);
        ASSERT_TRUE(game->EndsWithin(std::chrono::seconds(20))) << "not ended 20 s after SIGTERM";
        const RunResult run = game->Result();
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        ASSERT_EQ(run.Of("summary").size(), 1u) << run.output;
        EXPECT_LE(run.Of("summary")[0]["room"]["cars"], 8) << run.Of("summary")[0].dump();
    }
}

// A content folder whose car catalogue is the game's and one more car,
// `Tests/Fixtures/Cars/quill-twenty.json` (index 20), made into models, templates and scenes by the modeller
// and the scene generator as the content build target makes them.
class TwentyFirstCarTest : public HeadlessGameTest {
protected:
    TwentyFirstCarTest() {
        const fs::path game = test::GameContent();
        fs::create_directories(content_ / "Cars");
        fs::create_directories(content_ / "Scenes");
        for (const auto& entry : fs::directory_iterator(game / "Cars"))
            fs::copy_file(entry.path(), content_ / "Cars" / entry.path().filename());
        fs::copy_file(fs::path(ROADWISE_TEST_FIXTURES) / "Cars" / "quill-twenty.json",
                      content_ / "Cars" / "quill-twenty.json");
        for (const char* shared : {"Levels.json", "Materials.json", "Rules.json", "Pictures"})
            fs::create_symlink(game / shared, content_ / shared);
        // The scenes the generator does not write.
        for (const char* scene : {"Start.json", "LoadScreen.json"})
            fs::create_symlink(game / "Scenes" / scene, content_ / "Scenes" / scene);
        for (const std::string& command :
             {std::string(ROADWISE_MODELLER) + " " + (content_ / "Models").string(),
              std::string(ROADWISE_GENERATOR) + " " + (content_ / "Levels.json").string() + " " +
                  (content_ / "Scenes").string()})
            EXPECT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
    }
    std::string Content() const { return " --content " + content_.string(); }

    const fs::path content_ = dir_ / "content";
};

TEST_F(TwentyFirstCarTest, TheGarageShowsItLastWithItsDataSheet) {
    ASSERT_TRUE(StoreInts({"FirstStart 1", "currentSelectedCar 0", "firstCarUnlocked 1"}));
    const fs::path script = Write(
        "garage.jsonl",
        R"({"at": 0.5, "scene": "Menu", "do": "call", "object": "Canvas/FirstMenuScreen/GarageButton", "component": "Button", "op": "Press"}
{"at": 0.6, "do": "call", "object": "Canvas/CarSelectionScreen/PreviousButton", "component": "Button", "op": "Press"}
{"at": 0.7, "do": "print", "component": "CarSelection", "field": "MenuCurrentCar"}
{"at": 0.7, "do": "print", "component": "CarSelection", "field": "CarNameTxt"}
{"at": 0.7, "do": "print", "component": "CarSelection", "field": "TorqueNmTxt"}
{"at": 0.7, "do": "print", "component": "CarCustomization", "field": "CarId"}
)");
    const RunResult run =
        Game("--headless --seconds 2 --script " + script.string() + Content() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE(run.Of("error").empty()) << run.output;
    EXPECT_EQ(run.Printed(), (std::vector<Json>{20, "Quill Twenty", "380", 20}));
}

TEST_F(TwentyFirstCarTest, TheAutopilotDrivesItThroughTheFirstLesson) {
    ASSERT_TRUE(
        StoreInts({"FirstStart 1", "0_currentLevel 1", "currentSelectedCar 20", "firstCarUnlocked 1"}));
    const fs::path script = Write(
        "lesson.jsonl",
        R"({"at": 1, "scene": "Level1", "do": "print", "component": "CarCustomization", "field": "CarId"}
)");
    const RunResult run = Game("--headless --seconds 60 --autopilot good --scene Level1 --script " +
                               script.string() + Content() + " " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_TRUE(run.Of("error").empty()) << run.output;
    EXPECT_EQ(run.Printed(), std::vector<Json>{20});
    const Json summary = run.Of("summary").at(0);
    EXPECT_EQ(summary["scene"], "Level1");
    EXPECT_EQ(summary["warningsNbr"], 0);
    EXPECT_GT(summary["vehicle"]["distance"].get<double>(), 280);
    EXPECT_EQ(summary["vehicle"]["speed"], 0.0); // stopped by the finish
    const Json store = Json::parse(Game("prefs dump " + DataDir()).output);
    EXPECT_EQ(store["0_LevelFinished"]["value"], 1);
    EXPECT_EQ(store["0_LevelStars0"]["value"], 3);
}

// Ana drives the new car online, Bo a car of before: each game makes the other's car from its own
// templates, and both see the two cars in one room of the room server.
TEST_F(TwentyFirstCarTest, ItMeetsAnotherCarInAnOnlineRoom) {
    const test::TempDir logs;
    const test::RoomServerProcess server(logs, "rooms");
    ::setenv("ROADWISE_SERVER", ("127.0.0.1:" + std::to_string(server.port)).c_str(), 1);
    const fs::path script = Write(
        "online.jsonl",
        R"({"at": 0.5, "scene": "Menu", "do": "call", "component": "MenuScript", "op": "PlayMultiplayer"})"
        "\n");
    std::vector<std::string> dataDirs;
    for (const auto& [name, car] : {std::pair{"Ana", "20"}, std::pair{"Bo", "0"}}) {
        const std::string dataDir = " --data-dir " + (dir_ / name).string();
        for (const std::string& set : {std::string("FirstStart 1 --type int"),
                                       "currentSelectedCar " + std::string(car) + " --type int",
                                       "drivername " + std::string(name) + " --type string"})
            ASSERT_EQ(Game("prefs set " + set + dataDir).exitCode, 0) << set;
        dataDirs.push_back(dataDir);
    }
    const std::string run =
        "--headless --seconds 3600 --until-room-cars 2 --script " + script.string() + Content();
    const auto [ana, bo] = OneAfterTheOther(run, dataDirs[0], dataDirs[1], [&] {
        return Text(server.log).find("created in lobby") != std::string::npos;
    });
    ::unsetenv("ROADWISE_SERVER");

    std::set<std::string> roomNames;
    for (const RunResult* player : {static_cast<const RunResult*>(&ana), &bo}) {
        EXPECT_EQ(player->exitCode, 0) << player->errors;
        EXPECT_TRUE(player->Of("error").empty()) << player->output;
        ASSERT_EQ(player->Of("summary").size(), 1u) << player->output;
        const Json summary = player->Of("summary")[0];
        EXPECT_EQ(summary["scene"], "GameScene");
        ASSERT_TRUE(summary.contains("room")) << summary.dump();
        EXPECT_EQ(summary["room"]["cars"], 2);
        roomNames.insert(summary["room"]["name"].get<std::string>());
    }
    EXPECT_EQ(roomNames.size(), 1u);
}

} // namespace
