// The garage's pieces of the menu scene (Content/Generator/GarageScreen.h) in a menu scene of their own,
// played through their buttons.

#include "Content/Generator/GarageScreen.h"
#include "Content/Generator/UiElements.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Scripts/Garage/CarSelection.h"
#include "Scripts/Garage/CarsInfo.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace rw;
using namespace rw::test;
using scenegen::J;

namespace {

// Writes a small content folder whose single scene is put together from the generator's garage
// pieces, then plays that scene by pressing its buttons and reading back objects, texts and
// preferences. The fixture's constructor writes the files and creates the world; a test sets its
// preferences first and then calls Open, which loads the scene and runs one frame. Press and Shown
// find objects by their path below the Canvas object, so they work only after Open. The catalogue
// test compares the loaded records with the JSON they were made from.
J ReadJson(const fs::path& file) {
    return J::parse(std::ifstream(file));
}

// A content folder whose "Menu" scene is the garage (its panel open) beside a first screen, with the
// game's templates, models and materials.
struct GarageScreenTest : ::testing::Test {
    GarageScreenTest() {
        fs::create_directories(content / "Scenes");
        for (const char* shared : {"Resources", "Models", "Materials.json"})
            fs::create_symlink(GameContent() / shared, content / shared);
        std::ofstream(content / "Scenes" / "BuildOrder.json") << R"({"scenes": ["Menu"]})";
        const auto cars = rw::catalogue::ReadCarCatalogue(GameContent() / "Cars");
        J objects = J::array({scenegen::CarsInfoObject(cars)});
        for (J& o : scenegen::GarageWorld()) objects.push_back(std::move(o));
        const J firstScreen = scenegen::WithId(
            "firstMenuScreen", scenegen::UiObject("FirstMenuScreen", J::array({scenegen::Filling()})), false);
        objects.push_back(
            {{"name", "Canvas"},
             {"layer", scenegen::UiLayer},
             {"components", J::array({scenegen::PhoneCanvas(0)})},
             {"children",
              J::array({firstScreen, scenegen::GarageScreen({"firstMenuScreen", J::array(), "", true}),
                        scenegen::FirstCarOffer(cars)})}});
        std::ofstream(content / "Scenes" / "Menu.json") << J{{"objects", objects}}.dump(1);
        world = std::make_unique<World>(content.path());
    }

    // Kept out of the constructor so that a test can store coins, cars and unlocks before the
    // scene reads them.
    void Open() {
        world->engine.scenes().LoadScene("Menu");
        world->engine.scenes().FrameEnd();
        world->engine.Step(1.0f / 60);
        garage = CarSelection::instance;
        ASSERT_NE(garage, nullptr);
    }
    // Calls the button component itself, without a hit test, so this does not show that a finger
    // could reach the button.
    static void Press(const std::string& path) {
        GameObject* canvas = GameObject::Find("Canvas");
        Transform* control = canvas->transform().Find(path);
        ASSERT_NE(control, nullptr) << path;
        control->gameObject().GetComponent<Button>()->Press();
    }
    // True only if the object and all its parents are active. A path that leads nowhere counts as
    // not shown.
    static bool Shown(const std::string& path) {
        const Transform* object = GameObject::Find("Canvas")->transform().Find(path);
        return object && object->gameObject().activeInHierarchy();
    }

    // Members are destroyed in reverse order, so the world goes before the folder it was given.
    TempDir content;
    std::unique_ptr<World> world;
    CarSelection* garage = nullptr;
};

TEST_F(GarageScreenTest, CatalogueNamesEveryCarWithItsFigures) {
    Open();
    const J cars = ReadJson(GameContent() / "Models" / "cars.json")["cars"];
    const auto& records = CarsInfo::instance->carinfo;
    ASSERT_EQ(records.size(), cars.size());
    // Each start value gives way to the first real price. With rewarded cars at 300 and 800 and
    // the others at 1000 and 900, the check below compares 800 with 900.
    int cheapestLocked = 1 << 30, dearestRewarded = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].CarName, cars[i]["name"]);
        EXPECT_EQ(records[i].CarPrice, cars[i]["price"]);
        EXPECT_GT(records[i].TorqueNm, 0);
        EXPECT_GT(records[i].HorsePower, 0);
        EXPECT_TRUE(records[i].Propulsion == "FWD" || records[i].Propulsion == "RWD" ||
                    records[i].Propulsion == "AWD");
        if (records[i].CarPrice == 0) continue; // the first-run car is free to have again
        if (records[i].RewardUnlock)
            dearestRewarded = std::max(dearestRewarded, records[i].CarPrice);
        else
            cheapestLocked = std::min(cheapestLocked, records[i].CarPrice);
    }
    EXPECT_LT(dearestRewarded, cheapestLocked) << "a reward unlocks the cheaper cars only";
    // These five records must have a price; a free one among them fails.
    for (int offered : {0, 1, 2, 3, 18}) EXPECT_GT(records[offered].CarPrice, 0) << offered;
}

TEST_F(GarageScreenTest, TheFreeFirstRunCarReadsFreeNotZero) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    Open();
    ASSERT_EQ(CarsInfo::instance->carinfo[15].CarPrice, 0);
    EXPECT_EQ(garage->CarPriceTxt->text, "Free");
    EXPECT_EQ(garage->BuyBtnPriceTxt->text, "FREE");
    EXPECT_TRUE(Shown("CarSelectionScreen/BuyButton")) << "the store holds no ownership key for it";
    garage->NextCar();
    EXPECT_NE(garage->BuyBtnPriceTxt->text, "FREE") << "a car with a price shows it";
}

TEST_F(GarageScreenTest, FirstRunPlayerPagesBuysAndGoesBack) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    // Too little for the second car tried below, so that its purchase is refused.
    PrefsStore::SetInt("Coins", 500);
    // Capturing starts before Open, so errors logged during the load count as well.
    LogCapture log;
    Open();
    EXPECT_TRUE(Shown("CarUnlock/CarUnlockPopup")) << "the first-car offer is open";
    Press("CarUnlock/CarUnlockPopup/Card/LaterButton");
    EXPECT_FALSE(Shown("CarUnlock/CarUnlockPopup"));

    const std::string screen = "CarSelectionScreen/";
    EXPECT_EQ(garage->MenuSpawnedCar->name, "car15");
    EXPECT_EQ(garage->CarNameTxt->text, "Lumo Five");
    // The car is selected but not yet owned, so it can be bought and not used.
    EXPECT_TRUE(Shown(screen + "BuyButton"));
    EXPECT_FALSE(Shown(screen + "UseButton"));
    EXPECT_FALSE(Shown(screen + "RewardUnlockButton"));
    EXPECT_TRUE(Shown(screen + "StartStopButton"));

    Press(screen + "NextButton");
    EXPECT_EQ(garage->MenuSpawnedCar->name, "car16");
    Press(screen + "BuyButton");
    EXPECT_TRUE(Shown(screen + "NotEnoughCoinsPopup"));
    Press(screen + "NotEnoughCoinsPopup/Card/OkButton");
    EXPECT_FALSE(Shown(screen + "NotEnoughCoinsPopup"));

    Press(screen + "PreviousButton");
    Press(screen + "BuyButton"); // the first-run car costs nothing
    EXPECT_TRUE(Shown(screen + "CarUnlockedPopup"));
    // Ownership is stored under a key ending in the car's number, and a price of 0 leaves the 500
    // coins as they were.
    EXPECT_EQ(PrefsStore::GetInt("carUnlocked15"), 1);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 500);

    Press(screen + "StartStopButton");
    EXPECT_TRUE(garage->EngineOnOff);
    // Leaves another car on show with the engine started, so that going back has both to put
    // right: the engine must be off and car15 shown again.
    Press(screen + "PreviousButton");
    Press(screen + "BackButton");
    EXPECT_FALSE(garage->EngineOnOff);
    EXPECT_EQ(garage->MenuSpawnedCar->name, "car15") << "the selected car is on show again";
    EXPECT_FALSE(Shown("CarSelectionScreen"));
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

TEST_F(GarageScreenTest, UsingAnOwnedCarOpensTheFirstScreen) {
    // Owning car 1 is what brings up its use button. The second preference keeps the first-car
    // offer closed.
    PrefsStore::SetInt("carUnlocked1", 1);
    PrefsStore::SetInt("firstCarUnlocked", 1);
    Open();
    EXPECT_FALSE(Shown("CarUnlock/CarUnlockPopup"));
    Press("CarSelectionScreen/NextButton");
    // Fatal, because pressing a hidden button directly would prove nothing about the screen.
    ASSERT_TRUE(Shown("CarSelectionScreen/UseButton"));
    Press("CarSelectionScreen/UseButton");
    // No selected car was stored by this test, so the 1 comes from using the car one page on.
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 1);
    EXPECT_TRUE(Shown("FirstMenuScreen"));
    EXPECT_FALSE(Shown("CarSelectionScreen"));
}

} // namespace
