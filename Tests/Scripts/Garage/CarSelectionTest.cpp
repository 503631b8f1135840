#include "Scripts/Garage/CarSelection.h"

#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Garage/CarPlate.h"
#include "Scripts/Garage/CarsInfo.h"
#include "Scripts/Garage/ShowCarUnlock.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace rw;
using namespace rw::test;

namespace {

// Car numbers run from 0 to 19, and paging wraps between those two ends.
constexpr int Cars = 20;

// The garage screen built in code over the game's car templates, with a catalogue of twenty cars:
// car i is "Car i", costs 1000 x (i + 1) and may be unlocked by reward when i is even.
struct CarSelectionTest : ::testing::Test {
    void SetUp() override {
        auto& catalogue = GameObject::Create("CarsInfo").AddComponent<CarsInfo>();
        for (int i = 0; i < Cars; ++i)
            catalogue.carinfo.push_back({"Car " + std::to_string(i), 1000 * (i + 1), 100 + i, 200 + i,
                                         i % 2 ? "RWD" : "FWD", i % 2 == 0});
        garage = &GameObject::Create("CarSelectionScreen").AddComponent<CarSelection>();
        CarSelection& g = *garage;
        g.SpawnPoint = &GameObject::Create("SpawnPoint");
        g.SpawnPoint->transform().SetLocalPosition({3, 0, -2});
        for (auto [field, name] : {std::pair{&g.BuyBtn, "Buy"},
                                   {&g.RewardUnlockBtn, "Reward"},
                                   {&g.popupCarUnlocked, "Unlocked"},
                                   {&g.NotEnoughCoinsPopup, "NoCoins"},
                                   {&g.useCarBtn, "Use"},
                                   {&g.StartStopBtn, "StartStop"},
                                   {&g.GasPedal, "Gas"}}) {
            *field = &GameObject::Create(name);
        }
        g.popupCarUnlocked->SetActive(false);
        g.NotEnoughCoinsPopup->SetActive(false);
        g.FirstMenuScreen = &GameObject::Create("FirstMenuScreen");
        g.FirstMenuScreen->SetActive(false);
        g.CarSelectionScreen = &garage->gameObject();
        g.EngineIcon = &GameObject::Create("EngineIcon").AddComponent<Image>();
        for (Ref<Text>* label : {&g.BuyBtnPriceTxt, &g.CarNameTxt, &g.CarPriceTxt, &g.TorqueNmTxt,
                                 &g.HorsePowerTxt, &g.PropulsionTxt})
            *label = &GameObject::Create("Label").AddComponent<Text>();
    }

    // The garage opens with the next frame.
    void Open() { world.engine.Step(1.0f / 60); }
    static bool Shown(GameObject* object) { return object->activeSelf(); }
    // Reads the pointer afresh on each call, because paging destroys the car on show and puts
    // another in its place.
    GameObject* Car() const { return garage->MenuSpawnedCar; }

    // Members are constructed before SetUp runs, so the objects made there already have a world to
    // live in.
    World world{GameContent()};
    CarSelection* garage = nullptr;
};

TEST_F(CarSelectionTest, OpensOnCarZeroWhenNoCarIsSelected) {
    Open();
    EXPECT_EQ(garage->MenuCurrentCar, 0);
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->name, "car0");
    EXPECT_EQ(Car()->transform().parent(), &garage->SpawnPoint->transform());
    EXPECT_EQ(Car()->transform().position(), (Vector3{3, 0, -2}));
    auto* controller = Car()->GetComponent<VehicleController>();
    EXPECT_TRUE(controller->canControl);
    EXPECT_EQ(VehicleSceneManager::Instance().activePlayerVehicle, controller);
    EXPECT_EQ(controller->gearShiftUpRPM, 6500);
    EXPECT_EQ(controller->gearShiftDownRPM, 3200);
    EXPECT_FALSE(Shown(garage->useCarBtn));
    EXPECT_FALSE(Shown(garage->GasPedal));
    EXPECT_TRUE(Shown(garage->StartStopBtn));
    EXPECT_EQ(garage->EngineIcon->color, Color::red());
    // The labels follow car 0's record: price 1000 x 1, torque 100 + 0, power 200 + 0, and FWD
    // because the number is even.
    EXPECT_EQ(garage->CarNameTxt->text, "Car 0");
    EXPECT_EQ(garage->CarPriceTxt->text, "1000");
    EXPECT_EQ(garage->BuyBtnPriceTxt->text, "1000");
    EXPECT_EQ(garage->TorqueNmTxt->text, "100");
    EXPECT_EQ(garage->HorsePowerTxt->text, "200");
    EXPECT_EQ(garage->PropulsionTxt->text, "FWD");
    EXPECT_EQ(CarSelection::instance, garage);
}

// One press of next or previous: the selected car it starts from and the car it must land on.
struct Page {
    const char* name;
    // GoogleTest finds PrintTo by argument lookup and prints the case's name in a failure instead
    // of its raw bytes.
    friend void PrintTo(const Page& c, std::ostream* os) { *os << c.name; }
    int from;
    bool next;
    int to;
    bool owned; // "carUnlocked" + to stored
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class PagesThroughTheCatalogue : public CarSelectionTest, public ::testing::WithParamInterface<Page> {};

TEST_P(PagesThroughTheCatalogue, ReplacingTheCarOnShow) {
    PrefsStore::SetInt("currentSelectedCar", GetParam().from);
    if (GetParam().owned) PrefsStore::SetInt("carUnlocked" + std::to_string(GetParam().to), 1);
    Open();
    GameObject* before = Car();
    // The pedal and the engine flag are switched on by hand, so the checks below prove that paging
    // resets them and not that they were off already.
    garage->GasPedal->SetActive(true);
    garage->EngineOnOff = true;
    if (GetParam().next)
        garage->NextCar();
    else
        garage->Previous();
    EXPECT_EQ(garage->MenuCurrentCar, GetParam().to);
    EXPECT_TRUE(before->isDestroyed());
    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->name, "car" + std::to_string(GetParam().to));
    EXPECT_EQ(garage->CarNameTxt->text, "Car " + std::to_string(GetParam().to));
    EXPECT_FALSE(garage->EngineOnOff);
    // The use button depends on the car landed on: it shows when that car's ownership key is
    // stored.
    EXPECT_EQ(Shown(garage->useCarBtn), GetParam().owned);
    EXPECT_FALSE(Shown(garage->GasPedal));
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), GetParam().from) << "paging selects nothing";
}

// The first two cases wrap round the ends, 19 to 0 and 0 to 19, and land on cars not owned. The
// other two move by one in the middle and land on owned cars.
INSTANTIATE_TEST_SUITE_P(Pages, PagesThroughTheCatalogue,
                         ::testing::Values(Page{"NextFromTheLast", Cars - 1, true, 0, false},
                                           Page{"PreviousFromTheFirst", 0, false, Cars - 1, false},
                                           Page{"NextToAnOwnedCar", 4, true, 5, true},
                                           Page{"PreviousToAnOwnedCar", 5, false, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The car and its ownership are set up before the garage opens; the two button flags are what the
// data sheet must then show.
struct Offer {
    const char* name;
    friend void PrintTo(const Offer& c, std::ostream* os) { *os << c.name; }
    int car;
    bool owned;
    bool buy, reward; // the buttons shown
};

class DataSheetButtons : public CarSelectionTest, public ::testing::WithParamInterface<Offer> {};

TEST_P(DataSheetButtons, FollowOwnershipAndTheRewardFlag) {
    PrefsStore::SetInt("currentSelectedCar", GetParam().car);
    if (GetParam().owned) PrefsStore::SetInt("carUnlocked" + std::to_string(GetParam().car), 1);
    Open();
    EXPECT_EQ(Shown(garage->BuyBtn), GetParam().buy);
    EXPECT_EQ(Shown(garage->RewardUnlockBtn), GetParam().reward);
}

// Car 2 is even and so may be unlocked by reward, cars 3 and 15 are odd and may not. Ownership
// hides both buttons, even for a car that allows the reward. Car 15 is the selected car here, yet
// without its key it is still for sale.
INSTANTIATE_TEST_SUITE_P(Buttons, DataSheetButtons,
                         ::testing::Values(Offer{"RewardAllowed", 2, false, true, true},
                                           Offer{"RewardNotAllowed", 3, false, true, false},
                                           Offer{"Owned", 2, true, false, false},
                                           Offer{"FirstRunCarHasNoOwnershipKey", 15, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Going to car 16 and back makes the garage show car 15 through paging and not through opening.
// Being selected doesn't count as being owned, so the buttons follow the missing carUnlocked15
// key.
TEST_F(CarSelectionTest, FirstRunCarPagedToOffersTheBuyButtonAndNoUseButton) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    Open();
    garage->NextCar();
    garage->Previous();
    EXPECT_EQ(Car()->name, "car15");
    EXPECT_TRUE(Shown(garage->BuyBtn));
    EXPECT_FALSE(Shown(garage->useCarBtn));
}

struct Purchase {
    const char* name;
    friend void PrintTo(const Purchase& c, std::ostream* os) { *os << c.name; }
    int coins;
    bool bought;
};

class BuysTheCarOnShow : public CarSelectionTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(BuysTheCarOnShow, WhenTheCoinsReach) {
    PrefsStore::SetInt("currentSelectedCar", 15);
    PrefsStore::SetInt("Coins", GetParam().coins);
    Open();
    garage->NextCar(); // car 16, 17000 coins
    garage->BuyCar();
    const bool bought = GetParam().bought;
    EXPECT_EQ(PrefsStore::GetInt("Coins"), bought ? 0 : GetParam().coins);
    // HasKey also catches a failed purchase that writes the key with a zero.
    EXPECT_EQ(PrefsStore::HasKey("carUnlocked16"), bought);
    // A purchase selects the car at once, without a call to UseCar; a refused one leaves car 15
    // selected.
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), bought ? 16 : 15);
    EXPECT_EQ(Shown(garage->NotEnoughCoinsPopup), !bought);
    EXPECT_EQ(Shown(garage->popupCarUnlocked), bought);
    EXPECT_EQ(Shown(garage->BuyBtn), !bought);
    // Car 16 is even, so its reward button was on offer before the purchase and has to stay after
    // a refused one.
    EXPECT_EQ(Shown(garage->RewardUnlockBtn), !bought);
    EXPECT_FALSE(Shown(garage->useCarBtn)) << "stays as it was";
}

// The two cases sit on either side of the price: 17000 - 17000 leaves 0 coins, while 16999 is
// refused and stays untouched.
INSTANTIATE_TEST_SUITE_P(Coins, BuysTheCarOnShow,
                         ::testing::Values(Purchase{"ExactlyEnough", 17000, true},
                                           Purchase{"OneCoinShort", 16999, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Car 2 costs 3000 and there are 5 coins, so the unlock can't have gone through the price check,
// and the coins must stay at 5.
TEST_F(CarSelectionTest, RewardUnlocksTheCarOnShowAtOnceForNothing) {
    PrefsStore::SetInt("Coins", 5);
    Open();
    garage->NextCar();
    garage->NextCar(); // car 2
    garage->UnlockCarReward();
    EXPECT_EQ(PrefsStore::GetInt("carUnlocked2"), 1);
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 2);
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 5);
    EXPECT_TRUE(Shown(garage->popupCarUnlocked));
    EXPECT_FALSE(Shown(garage->BuyBtn));
    EXPECT_FALSE(Shown(garage->RewardUnlockBtn));
}

TEST_F(CarSelectionTest, ABoughtOrRewardedCarIsReportedByItsNumber) {
    AnalyticsService service{{}};
    AnalyticsService::Use(&service);
    ASSERT_TRUE(service.WaitForCheck(std::chrono::seconds(30)));
    GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
    // Enough for car 1 alone: 2500 - 2000 leaves 500, and car 2 costs 3000.
    PrefsStore::SetInt("Coins", 2500);
    Open();
    garage->NextCar();
    garage->BuyCar(); // car 1 for 2000
    garage->NextCar();
    garage->BuyCar(); // car 2 costs more than is left
    garage->UnlockCarReward();
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : service.Events()) names.push_back(e.name);
    // Comparing the whole list also proves that the refused purchase sent no event: Car2 appears
    // once, from the reward.
    EXPECT_EQ(names, (std::vector<std::string>{"Car1", "Car2"}));
    // The service is local to this test while the world outlives it, so it is taken out of use
    // before it goes.
    AnalyticsService::Use(nullptr);
}

TEST_F(CarSelectionTest, RevertingShowsTheSelectedCarAgainOnlyWhenAnotherIsOnShow) {
    PrefsStore::SetInt("currentSelectedCar", 3);
    Open();
    GameObject* selected = Car();
    garage->RevertToSelectedCar();
    // The same pointer means the car was left alone and not spawned again.
    EXPECT_EQ(Car(), selected);
    EXPECT_FALSE(selected->isDestroyed());

    garage->NextCar();
    // Car 4 isn't owned, so its use button is already hidden. Showing it by hand makes the last
    // check depend on the revert.
    garage->useCarBtn->SetActive(true);
    garage->RevertToSelectedCar();
    EXPECT_EQ(garage->MenuCurrentCar, 3);
    EXPECT_EQ(Car()->name, "car3");
    EXPECT_FALSE(Shown(garage->useCarBtn));
}

TEST_F(CarSelectionTest, EngineButtonTogglesTheEngineAndTheIconsTint) {
    Open();
    auto* engine = Car()->GetComponent<VehicleController>();
    garage->StartStopEngine();
    EXPECT_TRUE(garage->EngineOnOff);
    EXPECT_EQ(garage->EngineIcon->color, Color::green());
    // Starting takes time, so right after the press the engine may still be starting. The 1.5
    // seconds stepped below let it reach running.
    EXPECT_TRUE(engine->engineStarting() || engine->engineRunning());
    EXPECT_TRUE(Shown(garage->GasPedal));
    StepFor(world.engine, 1.5);
    EXPECT_TRUE(engine->engineRunning());

    garage->StartStopEngine();
    EXPECT_FALSE(garage->EngineOnOff);
    EXPECT_EQ(garage->EngineIcon->color, Color::red());
    EXPECT_FALSE(engine->engineRunning());
    // Stopping the engine leaves the pedal on screen; paging to another car is what hides it.
    EXPECT_TRUE(Shown(garage->GasPedal));

    garage->StartStopEngine();
    StepFor(world.engine, 1.5);
    // StopEngine is a second way to switch off, and must leave the flag, the tint and the engine
    // as the button does.
    garage->StopEngine();
    EXPECT_FALSE(garage->EngineOnOff);
    EXPECT_EQ(garage->EngineIcon->color, Color::red());
    EXPECT_FALSE(engine->engineRunning());
}

TEST_F(CarSelectionTest, UsingTheCarSelectsItAndLeavesTheGarage) {
    Open();
    // No car is selected, so the garage opens on 0 and one step back wraps to 19, the number
    // UseCar must store.
    garage->Previous();
    garage->UseCar();
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), Cars - 1);
    EXPECT_TRUE(Shown(garage->FirstMenuScreen));
    EXPECT_FALSE(Shown(garage->CarSelectionScreen));
}

TEST(CatalogueRecordsTest, FieldsLeftOutKeepTheirDefaults) {
    World world;
    const auto file = ContentFile::Parse(
        R"({"objects": [{"components": [{"type": "CarsInfo", "carinfo": [{"CarName": "Pipit", "CarPrice": 4000}, {}]}]}]})",
        "catalogue.json", ContentFile::Kind::Scene, &world.engine.resources());
    ObjectBuilder::Build(world.engine, *file, nullptr, world.engine.resources());
    // Building the object is enough to set the instance; no frame has been stepped.
    ASSERT_NE(CarsInfo::instance, nullptr);
    const auto& cars = CarsInfo::instance->carinfo;
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(cars[0].CarName, "Pipit");
    EXPECT_EQ(cars[0].CarPrice, 4000);
    EXPECT_EQ(cars[0].Propulsion, "FWD");
    EXPECT_EQ(cars[1].CarName, "Sports Car");
    EXPECT_EQ(cars[1].CarPrice, 3000);
    EXPECT_EQ(cars[1].TorqueNm, 150);
    EXPECT_EQ(cars[1].HorsePower, 150);
    EXPECT_TRUE(cars[1].RewardUnlock);
}

// The records are JSON text for the value of carinfo, so a case can also hold something that is no
// record at all.
struct BadRecord {
    const char* records;
    const char* message; // what the error must say after the file and the field
};

class CatalogueRecordErrors : public ::testing::TestWithParam<BadRecord> {};

TEST_P(CatalogueRecordErrors, NameTheRecordAndTheField) {
    World world;
    const std::string text = std::string(R"({"objects": [{"components": [{"type": "CarsInfo", "carinfo": )") +
                             GetParam().records + "}]}]}";
    // Parsing and building share the try block, so the test holds whichever of them reports the
    // error.
    try {
        const auto file =
            ContentFile::Parse(text, "catalogue.json", ContentFile::Kind::Scene, &world.engine.resources());
        ObjectBuilder::Build(world.engine, *file, nullptr, world.engine.resources());
        FAIL() << "no error for " << GetParam().records;
    } catch (const ContentError& e) {
        // The path follows from the text built above: the first component of the first object,
        // then its carinfo field. The whole message is compared, so added or missing words fail
        // too.
        EXPECT_EQ(std::string(e.what()),
                  std::string("catalogue.json: /objects/0/components/0/carinfo: ") + GetParam().message);
    }
}

// Elements count from 0, and the second case puts a valid record first to show that the error
// names element 1. In the last case the number 1 is not taken for true.
INSTANTIATE_TEST_SUITE_P(
    Records, CatalogueRecordErrors,
    ::testing::Values(
        BadRecord{R"([{"CarNme": "Pipit"}])", "element 0: a car record has no field 'CarNme'"},
        BadRecord{R"([{}, {"CarPrice": "lots"}])", "element 1: CarPrice: expected a whole number"},
        BadRecord{R"(["Pipit"])", "element 0: expected a car record (an object of its fields)"},
        BadRecord{R"([{"RewardUnlock": 1}])", "element 0: RewardUnlock: expected true or false"}));

struct Plate {
    const char* name;
    friend void PrintTo(const Plate& c, std::ostream* os) { *os << c.name; }
    const char* stored; // nullptr: no driver name
    const char* shown;
};

class NumberPlate : public ::testing::TestWithParam<Plate> {};

TEST_P(NumberPlate, ShowsTheDriverNameWhenThereIsOne) {
    World world;
    if (GetParam().stored) PrefsStore::SetString("drivername", GetParam().stored);
    GameObject& plate = GameObject::Create("Plate");
    auto& label = plate.AddComponent<Text>();
    // The text the label carries beforehand, which must survive when no driver name is stored.
    label.text = "RW 2024";
    plate.AddComponent<CarPlate>().CarPlatetxt = &label;
    // This plate has no label set, so the step also runs one with nothing to write to.
    GameObject::Create("PlateWithoutLabel").AddComponent<CarPlate>();
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(label.text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, NumberPlate,
                         ::testing::Values(Plate{"Stored", "Mira", "Mira"}, Plate{"StoredEmpty", "", ""},
                                           Plate{"Absent", nullptr, "RW 2024"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShowCarUnlockTest, OffersTheFirstCarUntilTheOfferIsTaken) {
    World world;
    GameObject& popup = GameObject::Create("CarUnlockPopup");
    popup.SetActive(false);
    auto& offer = GameObject::Create("Offer").AddComponent<ShowCarUnlock>();
    offer.carUnlockPopup = &popup;
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(ShowCarUnlock::instance, &offer);
    EXPECT_FALSE(popup.activeSelf()) << "outside the menu scene it waits to be asked";
    // With the first car already unlocked, asking for the popup must do nothing.
    PrefsStore::SetInt("firstCarUnlocked", 1);
    offer.showCarUnlockPopup();
    EXPECT_FALSE(popup.activeSelf());
    // Swaps in preferences without the key for the rest of the test, so the same call now opens
    // the popup.
    ScopedPrefs fresh;
    offer.showCarUnlockPopup();
    EXPECT_TRUE(popup.activeSelf());
}

} // namespace
