// The saved state when the game is killed (SIGKILL) at a random moment while it writes: the first start
// making its stores, garage purchases, colour drags, level finishes and the analytics log. Each kind of
// work is a list of the game's own operations run in a child process that is killed part-way. After every
// kill the store must open without a word, hold exactly what it held after the last completed operation
// or after the one under way (so nothing written before is lost and no operation is half saved), hold only
// well-formed values, and the event log must read back as the events recorded so far.

#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/ColorPrefs.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Garage/ColorPicker.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/Scripts/Flow/MenuSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>

namespace rw {
namespace {
namespace fs = std::filesystem;

// What an operation does to "Coins", as the uninterrupted run must show it.
enum class Coins { Same, Paid, Earned };

// One step of the game as the player or its flow takes it.
struct Operation {
    std::string name;
    std::function<void()> run;
    Coins coins = Coins::Same;
};

// How many checks of each kind passed, or kills aimed at each operation.
using Tally = std::map<std::string, int>;
using Microseconds = std::int64_t;

// The end of an operation in a child's work: when, and after how many writes to the databases.
struct Mark {
    Microseconds at;
    std::int64_t writes;
};

// A store's entries as {"key": [kind, value]}, the kind kept so that an int never passes for a float.
// The installation id, random in every run, is checked for its form and left out.
Json StateOf(const PrefsDatabase& db, Tally& checks) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    Json state = Json::object();
    for (const PrefEntry& e : db.Entries()) {
        if (e.key == "Analytics.InstallationId") {
            EXPECT_TRUE(std::regex_match(db.GetString(e.key), uuid)) << db.GetString(e.key);
            ++checks["installation ids well formed"];
            continue;
        }
        Json value;
        std::visit([&](const auto& v) { value = v; }, e.value);
        state[e.key] = Json::array({static_cast<int>(e.kind()), value});
    }
    return state;
}

// Every value is one the game could have written: colours decode, amounts and progress are in range.
void CheckValues(const Json& state, Tally& checks) {
    for (const auto& [key, entry] : state.items()) {
        SCOPED_TRACE(key);
        const auto kind = static_cast<PrefKind>(entry[0].get<int>());
        if (key.find("Color_") != std::string::npos) {
            ASSERT_EQ(kind, PrefKind::String);
            const std::string text = entry[1];
            LogCapture log;
            const Color c = ColorPrefs::Decode(text, key);
            EXPECT_TRUE(log.entries().empty()) << text;
            EXPECT_EQ(ColorPrefs::Encode(c), text);
            ++checks["colours decoded"];
        } else if (key == "Coins") {
            ASSERT_EQ(kind, PrefKind::Int);
            EXPECT_GE(entry[1].get<int>(), 0);
            ++checks["coin balances in range"];
        } else if (key.find("_LevelStars") != std::string::npos ||
                   key.find("_LevelFinished") != std::string::npos ||
                   key.find("_currentLevel") != std::string::npos) {
            ASSERT_EQ(kind, PrefKind::Int);
            const int v = entry[1];
            if (key.find("_LevelStars") != std::string::npos)
                EXPECT_LE(v, 3);
            else
                EXPECT_TRUE(v >= 0 && v <= 40) << v;
            ++checks["progress values in range"];
        }
    }
}

// Kills the process with SIGKILL just before a chosen write to a file of an SQLite database (the store,
// the event log and their journals), so that a kill falls between any two writes of an operation however
// quickly they follow each other. Every database opened after Install() goes through it.
class WriteTrap {
public:
    static void Install() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "roadwise-write-trap";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Counts writes from zero again; the process dies before write number `write` (never when 0).
    static void Arm(std::int64_t write) {
        writes_ = 0;
        killBefore_ = write;
    }
    static std::int64_t writes() { return writes_; }

private:
    struct File {
        sqlite3_file file;
        // The base file lies right behind.
        sqlite3_file* base() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* Base(sqlite3_file* f) { return reinterpret_cast<File*>(f)->base(); }
    static const sqlite3_io_methods& Of(sqlite3_file* f) { return *Base(f)->pMethods; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        f->pMethods = nullptr;
        const int rc = base_->xOpen(base_, name, Base(f), flags, outFlags);
        if (Base(f)->pMethods) f->pMethods = &methods_;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        if (++writes_ == killBefore_) raise(SIGKILL);
        return Of(f).xWrite(Base(f), data, n, at);
    }

    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline std::atomic<std::int64_t> writes_{0}, killBefore_{0};
    static inline const sqlite3_io_methods methods_{
        3,
        [](sqlite3_file* f) { return Of(f).xClose(Base(f)); },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Of(f).xRead(Base(f), p, n, at); },
        Write,
        [](sqlite3_file* f, sqlite3_int64 size) { return Of(f).xTruncate(Base(f), size); },
        [](sqlite3_file* f, int flags) { return Of(f).xSync(Base(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Of(f).xFileSize(Base(f), size); },
        [](sqlite3_file* f, int lock) { return Of(f).xLock(Base(f), lock); },
        [](sqlite3_file* f, int lock) { return Of(f).xUnlock(Base(f), lock); },
        [](sqlite3_file* f, int* out) { return Of(f).xCheckReservedLock(Base(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Of(f).xFileControl(Base(f), op, arg); },
        [](sqlite3_file* f) { return Of(f).xSectorSize(Base(f)); },
        [](sqlite3_file* f) { return Of(f).xDeviceCharacteristics(Base(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return Of(f).xShmMap(Base(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Of(f).xShmLock(Base(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Of(f).xShmBarrier(Base(f)); },
        [](sqlite3_file* f, int remove) { return Of(f).xShmUnmap(Base(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Of(f).xFetch(Base(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Of(f).xUnfetch(Base(f), at, p); },
    };
};

std::vector<std::string> EventNames(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : events) names.push_back(e.name);
    return names;
}

// The game's work of one kind, run whole once and then killed at random moments. The child opens the
// store and the event log in a data folder as the game does; an uninterrupted run records the state
// after each operation, and every killed run is held against those records.
class KillTrial {
public:
    struct Spec {
        std::string kind;
        int tries = 40;
        unsigned seed = 11;
        // Writes the store the game starts from, in a store closed before the child starts; none leaves
        // the data folder empty.
        std::function<void(PrefsDatabase&)> start = {};
        // In the child, never killed: the game up to where the work begins.
        std::function<void()> prepare = {};
        std::vector<Operation> operations = {};
        // An extra check of a state the store holds after a kill.
        std::function<void(const Json& state, Tally& checks)> consistent = {};
    };

    fs::path prefsFile() const { return data_ / "prefs.db"; }
    fs::path logFile() const { return data_ / "analytics.db"; }

    // The child's store and event log, as the game opens them when it starts.
    void OpenStore() {
        prefs_.emplace(prefsFile());
        PrefsStore::Use(&*prefs_);
    }
    void OpenEventLog() {
        AnalyticsService::Settings settings;
        settings.logFile = logFile();
        analytics_.emplace(settings);
        AnalyticsService::Use(&*analytics_);
        analytics_->WaitForCheck(std::chrono::seconds(10));
    }

    void Run(const Spec& spec) {
        spec_ = &spec;
        random_.seed(test::KillSeed(spec.seed));
        const auto prepare = [&] {
            WriteTrap::Install();
            log_.emplace();
            progress_ = open((data_ / "progress").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (spec.prepare) spec.prepare();
        };
        // Once whole, recording the state after each operation; then again whole, unrecorded, for the times
        // the kill moments are drawn from, and killed.
        test::RunKilledAtRandomMoments({
            .tries = 0,
            .reset = [&] { Reset(); },
            .prepare = prepare,
            .work = [&] { Work(true); },
            .check = [&](int) { CheckRecords(); },
        });
        if (::testing::Test::HasFatalFailure()) return;
        test::RunKilledAtRandomMoments({
            .tries = spec.tries,
            .seed = spec.seed,
            .reset =
                [&] {
                    Reset();
                    // The whole run first, then each kill aimed at the next of operations spread evenly:
                    // before one of its writes, picked at random, or else at a moment within it.
                    const std::size_t n = spec.operations.size(), runs = started_++;
                    target_ = runs == 0 ? std::nullopt : std::optional((runs - 1) * n / spec.tries);
                    killWrite_ = 0;
                    if (!target_) return;
                    const std::int64_t before = *target_ == 0 ? 0 : ends_[*target_ - 1].writes;
                    if (ends_[*target_].writes > before)
                        killWrite_ = std::uniform_int_distribution<std::int64_t>(
                            before + 1, ends_[*target_].writes)(random_);
                },
            .prepare = prepare,
            .work = [&] { Work(false); },
            .check = [&](int kill) { kill < 0 ? CheckWholeRun() : CheckKilled(); },
            .moment = [&](std::mt19937& random, long) { return Moment(random); },
        });
        std::cout << "[ kills    ] " << spec.kind << ": " << kills_ << " kills (" << killedAtWrites_
                  << " aimed before a write), " << killedWithin_ << " within the operation aimed at, "
                  << killedAfter_ << " as it had ended, " << killedBefore_ << " before it;";
        for (const auto& [operation, n] : killedAt_) std::cout << " " << n << " at '" << operation << "';";
        std::cout << "\n[ checks   ] " << spec.kind << ":";
        for (const auto& [check, n] : checks_) std::cout << " " << check << " " << n << ";";
        std::cout << std::endl;
        EXPECT_EQ(kills_, spec.tries);
    }

private:
    void Reset() {
        fs::remove_all(data_);
        fs::create_directories(data_);
        if (spec_->start) {
            PrefsDatabase db(prefsFile());
            spec_->start(db);
        }
    }

    // In the child: the operations, each marked done. A child aimed at an operation waits for its kill once
    // that one is done, so that no kill comes too late for it.
    void Work(bool record) {
        const auto begun = std::chrono::steady_clock::now();
        WriteTrap::Arm(killWrite_);
        if (record) Record();
        for (std::size_t i = 0; i < spec_->operations.size(); ++i) {
            spec_->operations[i].run();
            const Mark done{std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - begun)
                                .count(),
                            WriteTrap::writes()};
            if (write(progress_, &done, sizeof done) != sizeof done) _exit(2);
            if (record) Record();
            if (target_ == i)
                for (;;) pause();
        }
    }

    // The end of each operation of the child's work, as far as it got.
    std::vector<Mark> Progress() const {
        std::vector<Mark> ends;
        std::ifstream in(data_ / "progress", std::ios::binary);
        for (Mark mark; in.read(reinterpret_cast<char*>(&mark), sizeof mark);) ends.push_back(mark);
        return ends;
    }

    // A moment within the operation aimed at, as long as it took in the whole run; when the child is to
    // die before one of its writes, well after the operation's end, should that write not come.
    long Moment(std::mt19937& random) const {
        const std::size_t n = *target_;
        if (killWrite_ > 0) return 2 * ends_[n].at + 20000;
        return std::uniform_int_distribution<long>(n == 0 ? 0 : ends_[n - 1].at, ends_[n].at)(random);
    }

    // The state after each operation, with the errors logged so far.
    void Record() {
        Tally ignored;
        int errors = 0;
        for (const LogEntry& e : log_->entries()) errors += e.level == LogLevel::Error;
        const Json line{
            {"prefs", prefs_ ? StateOf(*prefs_, ignored) : Json::object()},
            {"events", analytics_ ? EventNames(analytics_->Events()) : std::vector<std::string>{}},
            {"errors", errors}};
        std::ofstream(recordsDir_.path() / "records", std::ios::app) << line.dump() << "\n";
    }

    void CheckRecords() {
        std::ifstream in(recordsDir_.path() / "records");
        for (std::string line; std::getline(in, line);) records_.push_back(Json::parse(line));
        const auto& operations = spec_->operations;
        ASSERT_EQ(records_.size(), operations.size() + 1);
        EXPECT_EQ(records_.back()["errors"], 0) << "the uninterrupted run logged errors";
        const auto coins = [&](std::size_t i) {
            const Json& prefs = records_[i]["prefs"];
            return prefs.contains("Coins") ? prefs["Coins"][1].get<int>() : 0;
        };
        for (std::size_t i = 0; i < operations.size(); ++i) {
            SCOPED_TRACE(operations[i].name);
            const Json &before = records_[i]["prefs"], &after = records_[i + 1]["prefs"];
            switch (operations[i].coins) {
            case Coins::Same:
                EXPECT_EQ(coins(i + 1), coins(i));
                break;
            case Coins::Paid:
                // Paid for something that is now stored as the player's.
                EXPECT_LT(coins(i + 1), coins(i));
                EXPECT_GT(Json::diff(before, after).size(), 1u);
                break;
            case Coins::Earned:
                EXPECT_GT(coins(i + 1), coins(i));
                break;
            }
        }
        CheckWholeRun();
    }

    // What the child saw is what the file holds. The run's timing gives the kill moments.
    void CheckWholeRun() {
        Tally ignored;
        EXPECT_EQ(StateOf(PrefsDatabase(prefsFile()), ignored), records_.back()["prefs"]);
        ends_ = Progress();
        ASSERT_EQ(ends_.size(), spec_->operations.size());
    }

    void CheckKilled() {
        ++kills_;
        const auto& operations = spec_->operations;
        const std::size_t done = Progress().size();
        ASSERT_LE(done, operations.size());
        ++killedAt_[operations[*target_].name];
        ++(done == *target_ ? killedWithin_ : done < *target_ ? killedBefore_ : killedAfter_);
        killedAtWrites_ += killWrite_ > 0;
        SCOPED_TRACE("killed during operation " + std::to_string(done) + " of " + spec_->kind);
        const Json& before = records_[done];
        const Json& after = records_[std::min(done + 1, operations.size())];

        std::vector<AnalyticsEvent> events;
        std::string error;
        const bool logRead = AnalyticsService::ReadLog(logFile(), events, error);

        LogCapture log;
        const PrefsDatabase db(prefsFile());
        ASSERT_TRUE(log.entries().empty()) << "the store did not open quietly: " << log.entries()[0].message;
        ASSERT_TRUE(db.durable());
        ++checks_["stores opened quietly"];
        const Json state = StateOf(db, checks_);
        ASSERT_TRUE(state == before["prefs"] || state == after["prefs"])
            << "the store holds " << state.dump() << "\nafter the last completed operation it held "
            << before["prefs"].dump() << "\nand after the next one " << after["prefs"].dump();
        ++checks_["states of a completed operation"];
        CheckValues(state, checks_);
        if (spec_->consistent) spec_->consistent(state, checks_);

        if (!fs::exists(logFile())) {
            EXPECT_TRUE(before["events"].empty());
            return;
        }
        ASSERT_TRUE(logRead) << error;
        const Json names = EventNames(events);
        EXPECT_TRUE(names == before["events"] || names == after["events"]) << names.dump();
        // And the game opens it again to go on recording.
        AnalyticsService::Settings settings;
        settings.logFile = logFile();
        AnalyticsService reopened(settings);
        ASSERT_TRUE(reopened.WaitForCheck(std::chrono::seconds(10)));
        std::optional<DependencyStatus> status;
        reopened.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; }); // at once: checked
        EXPECT_EQ(status, DependencyStatus::Available);
        EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
        ++checks_["event logs read"];
    }

    test::TempDir dataFolder_;
    const fs::path data_ = dataFolder_ / "data";
    test::TempDir recordsDir_;
    const Spec* spec_ = nullptr;
    std::vector<Json> records_;
    std::vector<Mark> ends_; // of each operation in the timed whole run
    int kills_ = 0, killedWithin_ = 0, killedAfter_ = 0, killedBefore_ = 0, killedAtWrites_ = 0;
    int started_ = 0;                   // children started for the kills, the whole run's first
    std::optional<std::size_t> target_; // the operation the child is aimed at
    std::int64_t killWrite_ = 0;        // the write the child dies before, if any
    std::mt19937 random_;
    Tally killedAt_, checks_;
    // The child's.
    std::optional<LogCapture> log_;
    int progress_ = -1;
    std::optional<PrefsDatabase> prefs_;
    std::optional<AnalyticsService> analytics_;
};

// Presses a button of the menu's canvas, as a tap on it does. A button not found is logged, which fails
// the uninterrupted run.
void Press(const std::string& path) {
    GameObject* canvas = GameObject::Find("Canvas");
    Transform* control = canvas ? canvas->transform().Find(path) : nullptr;
    Button* button = control ? control->gameObject().GetComponent<Button>() : nullptr;
    if (button)
        button->Press();
    else
        Debug::LogError("no button " + path);
}

// The game's menu with the garage open on the first car of the catalogue.
struct GarageWorld {
    static void Start(PrefsDatabase& db) {
        db.SetInt("FirstStart", 1);
        db.SetInt("firstCarUnlocked", 1);
        db.SetInt("Coins", 100000);
    }
    void Open(KillTrial& trial) {
        trial.OpenStore();
        trial.OpenEventLog();
        world.engine.scenes().LoadScene("Menu");
        world.engine.scenes().FrameEnd();
        world.engine.Step(1.0f / 60);
        Press("FirstMenuScreen/GarageButton");
        world.engine.Step(1.0f / 60);
    }
    test::World world{test::GameContent()};
};

// A stunt mode's level scene over and over, each with its finish zone and the rule hub, and the
// analytics sender the game keeps across scenes.
struct LevelWorld {
    static void Start(PrefsDatabase& db) {
        db.SetInt("FirstStart", 1);
        db.SetInt("Coins", 500);
        db.SetInt("GameplayType", -1);
        db.SetInt("-1_currentLevel", 1);
        db.SetInt("-1_LevelFinished", 0);
    }
    void Open(KillTrial& trial) {
        trial.OpenStore();
        trial.OpenEventLog();
        world.engine.scenes().LoadScene("MegaRampScene");
        world.engine.scenes().FrameEnd();
        GameObject::Create("Analytics").AddComponent<FireAnalytics>();
        BuildFinish();
    }
    void BuildFinish() {
        if (!Warnings::instance) GameObject::Create("Hub").AddComponent<Warnings>();
        finish = &GameObject::Create("Finish").AddComponent<LevelFinish>();
        world.engine.Step(1.0f / 60); // the finish reads the mode, the sender asks for the log
    }
    void FinishLevel(int failures) {
        Warnings::instance->warningsNbr = failures;
        finish->EndLevel();
    }
    void OpenNextLevel() {
        finish->NextLevel();
        SceneLoader& loader = SceneLoader::Instance();
        loader.allowSceneActivation = true;
        for (int i = 0; i < 20 && (loader.loading() || world.engine.scenes().switchPending()); ++i)
            world.engine.Step(1.0f / 60);
        BuildFinish();
    }
    // Each level's stars come with its reward, and the progress keys agree with the stars stored.
    static void Consistent(const Json& state, Tally& checks) {
        int finished = 0;
        std::int64_t coins = 500;
        for (int level = 1; level <= 40; ++level) {
            const std::string key = "-1_LevelStars" + std::to_string(level - 1);
            if (!state.contains(key)) continue;
            ++finished;
            coins += GlobalFunctions::LevelFinishReward + 100 * level +
                     state[key][1].get<int>() * GlobalFunctions::LevelWarningReward;
        }
        EXPECT_EQ(state["Coins"][1].get<int>(), coins) << "coins paid for " << finished << " levels";
        EXPECT_EQ(state["-1_LevelFinished"][1].get<int>(), finished);
        const int current = state["-1_currentLevel"][1];
        EXPECT_TRUE(current == finished || current == finished + 1) << current;
        ++checks["level rewards matching their stars"];
    }
    test::MenuScenes scenes;
    test::World world{scenes.dir.path()};
    LevelFinish* finish = nullptr;
};

TEST(SavedStateKillTest, FirstStartMakesItsStoresAndWritesTheFirstRunValues) {
    test::World world{test::GameContent()};
    KillTrial trial;
    trial.Run({
        .kind = "first start",
        .tries = 40,
        .prepare =
            [&] {
                world.engine.scenes().LoadScene(world.engine.scenes().firstScene());
                world.engine.scenes().FrameEnd();
            },
        .operations =
            {
                {"make the store", [&] { trial.OpenStore(); }},
                {"make the event log", [&] { trial.OpenEventLog(); }},
                {"first start", [&] { world.engine.Step(1.0f / 60); }, Coins::Earned},
            },
    });
}

TEST(SavedStateKillTest, GaragePurchasesAreWhollyPaidAndOwnedOrNotAtAll) {
    GarageWorld garage;
    KillTrial trial;
    const auto press = [](std::string path, Coins coins = Coins::Same) {
        return Operation{"press " + path, [path] { Press("CarSelectionScreen/" + path); }, coins};
    };
    std::vector<Operation> operations = {press("NextButton"), press("BuyButton", Coins::Paid),
                                         press("CarUnlockedPopup/Card/OkButton")};
    // The wheels' first entry is free; the other lists have a free "None".
    for (const auto& [list, item, free] : {std::tuple{"Wheels", "Item3", "Item0"},
                                           {"Prints", "Item2", "None"},
                                           {"Stickers", "Item1", "None"},
                                           {"Spoilers", "Item1", "None"}}) {
        const std::string path = "ShopLists/" + std::string(list) + "List/";
        operations.push_back(press("ShopButtons/" + std::string(list) + "ShopButton"));
        operations.push_back(press(path + "BuyLayer/" + item, Coins::Paid));
        operations.push_back(press(path + "BuyLayer/" + free));
        operations.push_back(press(path + "CloseButton"));
    }
    operations.push_back(press("ShopButtons/EngineShopButton"));
    for (const char* level : {"Level1", "Level2", "Level3"})
        operations.push_back(press("ShopLists/EngineList/" + std::string(level) + "/BuyButton", Coins::Paid));
    operations.push_back(press("ShopLists/EngineList/CloseButton"));
    operations.push_back(press("ShopButtons/SuspensionShopButton"));
    operations.push_back(press("ShopLists/SuspensionList/PlusButton"));
    operations.push_back(press("ShopLists/SuspensionList/SaveButton", Coins::Paid));
    operations.push_back(press("ShopLists/SuspensionList/CloseButton"));
    operations.push_back(press("ShopButtons/FinishShopButton"));
    operations.push_back(press("ShopLists/FinishList/PlusButton"));
    operations.push_back(press("ShopLists/FinishList/CloseButton"));
    operations.push_back(press("UseButton"));
    trial.Run({
        .kind = "garage purchases",
        .tries = 60,
        .start = GarageWorld::Start,
        .prepare = [&] { garage.Open(trial); },
        .operations = operations,
    });
}

TEST(SavedStateKillTest, ColourDragsLeaveOneWholeColourOfTheDrag) {
    GarageWorld garage;
    KillTrial trial;
    ColorPicker* picker = nullptr;
    const auto panel = [&](const std::string& button, const std::string& name) {
        Press("CarSelectionScreen/" + button);
        picker = GameObject::Find(name)->GetComponent<ColorPicker>();
    };
    std::vector<Operation> operations;
    const auto drag = [&](const char* part, int steps) {
        for (int i = 0; i < steps; ++i) {
            const float x = static_cast<float>(i) / static_cast<float>(steps);
            operations.push_back({"drag the " + std::string(part) + " pad", [&picker, x] {
                                      picker->OnPadDragged({x, 1 - x / 2});
                                  }});
            operations.push_back(
                {"move the " + std::string(part) + " hue", [&picker, x] { picker->OnHueShanged(x); }});
        }
    };
    drag("body colour", 20);
    operations.push_back({"open the wheel colour panel", [&] {
                              Press("CarSelectionScreen/ColorPanels/BodyColorPanel/Close");
                              panel("WheelsColorButton", "WheelColorPanel");
                          }});
    drag("wheel colour", 10);
    trial.Run({
        .kind = "colour drags",
        .tries = 40,
        .start = GarageWorld::Start,
        .prepare =
            [&] {
                garage.Open(trial);
                panel("BodyColorButton", "BodyColorPanel");
            },
        .operations = operations,
    });
}

TEST(SavedStateKillTest, LevelFinishesPayWithTheirStarsAndOpenTheNextLevel) {
    LevelWorld levels;
    KillTrial trial;
    std::vector<Operation> operations;
    for (int level = 1; level <= 5; ++level) {
        operations.push_back({"finish level " + std::to_string(level),
                              [&levels, level] { levels.FinishLevel(level % 4); }, Coins::Earned});
        operations.push_back({"open level " + std::to_string(level + 1), [&] { levels.OpenNextLevel(); }});
    }
    trial.Run({
        .kind = "level finishes",
        .tries = 40,
        .start = LevelWorld::Start,
        .prepare = [&] { levels.Open(trial); },
        .operations = operations,
        .consistent = LevelWorld::Consistent,
    });
}

TEST(SavedStateKillTest, AnalyticsLogKeepsEveryEventRecorded) {
    LevelWorld levels;
    KillTrial trial;
    std::vector<Operation> operations;
    for (int i = 0; i < 30; ++i) {
        const std::string event = "Car" + std::to_string(i % 20);
        operations.push_back({"record " + event, [event] { FireAnalytics::instance->LogByName(event); }});
    }
    trial.Run({
        .kind = "analytics log",
        .tries = 30,
        .start = LevelWorld::Start,
        .prepare = [&] { levels.Open(trial); },
        .operations = operations,
    });
}

} // namespace
} // namespace rw
