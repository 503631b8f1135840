/*
 * Tests two garage controls: the gas button that passes a pedal's input on to the active car's
 * throttle, and the driver name popup with its stored name. The pedal test changes the pedal,
 * steps one frame and reads the throttle. The name tests open the popup object anew and look at
 * what it shows and what is kept in the preferences, which link one opening to the next.
 */
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Random.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehiclePedal.h"
#include "Platform/Vehicle/VehicleSceneManager.h"
#include "Scripts/Settings/DriverName.h"
#include "Scripts/Settings/MenuGasBtn.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace rw;
using namespace rw::test;

namespace {

struct GasPedalTest : ::testing::Test {
    void SetUp() override {
        // Only its throttle matters here: it does not drive.
        car = &GameObject::Create("Car").AddComponent<VehicleController>();
        car->SetEnabled(false);
        // The gas button is given only the pedal; the car it drives is the active vehicle
        // registered here.
        VehicleSceneManager::Instance().activePlayerVehicle = car;
        pedal = &GameObject::Create("Gas").AddComponent<VehiclePedal>();
        gas = &GameObject::Create("GasBtn").AddComponent<MenuGasBtn>();
        gas->gasButton = pedal;
    }
    World world;
    VehicleController* car = nullptr;
    VehiclePedal* pedal = nullptr;
    MenuGasBtn* gas = nullptr;
};

TEST_F(GasPedalTest, ThePedalsInputTimesFifteenIsTheCarsThrottleEveryFrame) {
    struct Case {
        float pressure;
        bool held, shown;
        float throttle;
    };
    // Full pressure gives 1 x 15 = 15 and half gives 0.5 x 15 = 7.5. A released pedal gives 0
    // whatever its pressure, and so does a hidden one that is held.
    for (const Case c : {Case{1, true, true, 15}, Case{0.5f, true, true, 7.5f}, Case{1, false, true, 0},
                         Case{1, true, false, 0}}) {
        pedal->pressure = c.pressure;
        // Undoes the hiding that an earlier case may have left behind.
        pedal->gameObject().SetActive(true);
        if (c.held)
            pedal->PointerDown();
        else
            pedal->PointerUp();
        if (!c.shown) gas->DisableButtons();
        // No case expects -1, so even an expected 0 must have been written during the step.
        car->throttleInput = -1;
        world.engine.Step(1.0f / 60);
        EXPECT_FLOAT_EQ(car->throttleInput, c.throttle) << c.pressure << c.held << c.shown;
    }
    gas->EnableButtons();
    EXPECT_TRUE(pedal->gameObject().activeSelf());
    // Without a pedal the input reads as 0.
    EXPECT_EQ(MenuGasBtn::GetInput(nullptr), 0);
}

struct DriverNameTest : ::testing::Test {
    // The object stays inactive while its fields are filled in, so that its start-up code, which
    // runs on activation, finds them set.
    DriverName& Open() {
        GameObject& object = GameObject::Create("DriverName");
        object.SetActive(false);
        auto& name = object.AddComponent<DriverName>();
        name.PlakaVarible = &GameObject::Create("Typed").AddComponent<Text>();
        name.PlayerName = &GameObject::Create("Shown").AddComponent<Text>();
        name.DriverNamePopup = &GameObject::Create("Popup");
        name.DriverNamePopup->SetActive(false);
        object.SetActive(true);
        return name;
    }
    World world;
};

TEST_F(DriverNameTest, ThePopupAsksUntilANameIsStored) {
    DriverName& first = Open();
    EXPECT_TRUE(first.DriverNamePopup->activeSelf());
    first.PlakaVarible->text = "Ana";
    first.SaveName();
    EXPECT_EQ(PrefsStore::GetString("drivername"), "Ana");
    EXPECT_EQ(first.PlayerName->text, "Ana");
    EXPECT_FALSE(first.DriverNamePopup->activeSelf());
    // A second opening finds the name stored by the first, so it shows that name and does not ask
    // again.
    DriverName& later = Open();
    EXPECT_FALSE(later.DriverNamePopup->activeSelf());
    EXPECT_EQ(later.PlayerName->text, "Ana");
}

TEST_F(DriverNameTest, TypedNamesAreKeptAsTypedAndABlankOneGetsANumber) {
    // Only an empty text and a single space count as blank; two spaces are kept as a name.
    for (const std::string typed : {"  ", " Ana", "Ana ", "a  b", "x"})
        EXPECT_EQ(DriverName::NameFor(typed), typed);
    for (const std::string blank : {"", " "}) {
        // The number is random, so many draws are checked for its form and range.
        for (int draw = 0; draw < 50; ++draw) {
            const std::string name = DriverName::NameFor(blank);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix; the six characters of "Player" are then cut off.
            ASSERT_EQ(name.rfind("Player", 0), 0u) << name;
            const std::string number = name.substr(6);
            ASSERT_FALSE(number.empty());
            EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
            // Zero itself is allowed, but no other number may begin with a zero.
            EXPECT_TRUE(number == "0" || number[0] != '0') << name;
            EXPECT_LT(std::stol(number), 100000) << name;
        }
    }
}

} // namespace
