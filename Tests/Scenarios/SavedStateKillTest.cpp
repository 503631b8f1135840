// The saved state when the game is killed (SIGKILL) at a random moment while it writes: the first start
// making its stores, garage purchases, colour drags, level finishes and the analytics log. Each kind of
// work is a list of the game's own operations run in a child process that is killed part-way (KillTrial).
// After every kill the store must open without a word, hold exactly what it held after the last completed
// operation or after the one under way (so nothing written before is lost and no operation is half
// saved), hold only well-formed values, and the event log must read back as the events recorded so far.

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Json.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/SceneLoader.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Flow/GlobalFunctions.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Garage/ColorPicker.h"
#include "Scripts/Rules/Warnings.h"
#include "Tests/Scenarios/KillTrial.h"
#include "Tests/Scripts/Flow/MenuSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using test::Coins;
using test::KillTrial;
using test::Operation;
using test::Tally;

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
