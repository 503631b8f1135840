#include "Scripts/Settings/SettingsMenu.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/QualitySettings.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/VehicleSettings.h"
#include "Scripts/Settings/PauseMenu.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace rw;
using namespace rw::test;

namespace {

// Both menus with every mark shown at first, so that a mark left alone stays visible.
template <class Menu> struct Marks {
    explicit Marks(GameObject& object) : menu(object.AddComponent<Menu>()) {
        for (Ref<GameObject>* mark :
             {&menu.CheckMarkArrowControl, &menu.CheckMarkSteeringControl, &menu.CheckMarkGyroControl,
              &menu.CheckGraphicLow, &menu.CheckGraphicMedium, &menu.CheckGraphicHigh})
            *mark = &GameObject::Create("Mark");
        menu.UnitsTxt = &GameObject::Create("Units").AddComponent<Text>();
        menu.GearTxt = &GameObject::Create("Gear").AddComponent<Text>();
    }
    // Arrow, steering, gyro, then low, medium, high.
    std::string Shown() const {
        std::string s;
        for (GameObject* mark :
             {menu.CheckMarkArrowControl, menu.CheckMarkSteeringControl, menu.CheckMarkGyroControl,
              menu.CheckGraphicLow, menu.CheckGraphicMedium, menu.CheckGraphicHigh})
            s += mark->activeSelf() ? '1' : '0';
        return s;
    }
    Menu& menu;
};

// The vehicle and quality settings are static and would carry over from one test to the next, so
// they are reset both before and after.
struct SettingsTest : ::testing::Test {
    void SetUp() override {
        VehicleSettings::Reset();
        QualitySettings::Reset();
    }
    void TearDown() override {
        VehicleSettings::Reset();
        QualitySettings::Reset();
    }
    World world;
};

// An empty optional means that the key is not written at all, which differs from storing 0.
struct StoredCase {
    std::optional<int> controllerType, graphicsQuality;
    const char* marks;
};

TEST_F(SettingsTest, CheckmarksFollowEveryStoredValueAndIgnoreOthers) {
    const StoredCase cases[] = {
        // Absent control reads 0; with no quality chosen the engine's own level (High here) is marked.
        {std::nullopt, std::nullopt, "100001"},
        {0, 1, "100100"},
        {1, 2, "001010"},
        {2, 3, "010001"},
        {3, 0, "111001"},
        {-1, 4, "111001"},
        {7, -3, "111001"},
    };
    for (const StoredCase& c : cases) {
        ScopedPrefs prefs;
        if (c.controllerType) PrefsStore::SetInt("controllerType", *c.controllerType);
        if (c.graphicsQuality) PrefsStore::SetInt("graphicsQuality", *c.graphicsQuality);
        Marks<SettingsMenu> settings(GameObject::Create("Settings"));
        Marks<PauseMenu> pause(GameObject::Create("Pause"));
        settings.menu.UpdateCheckmarks();
        pause.menu.UpdateCheckmarks();
        EXPECT_EQ(settings.Shown(), c.marks)
            << c.controllerType.value_or(99) << "/" << c.graphicsQuality.value_or(99);
        EXPECT_EQ(pause.Shown(), c.marks);
    }
}

TEST_F(SettingsTest, WithNoStoredQualityExactlyTheLevelInEffectIsMarked) {
    for (const auto& [level, marks] : {std::pair{0, "100"}, {1, "010"}, {2, "001"}}) {
        ScopedPrefs prefs;
        QualitySettings::SetQualityLevel(level);
        Marks<SettingsMenu> settings(GameObject::Create("Settings"));
        settings.menu.UpdateCheckmarks();
        EXPECT_EQ(settings.Shown().substr(3), marks) << level;
    }
}

TEST_F(SettingsTest, StoredQualityAndControlApplyWhenAMenuIsCreated) {
    struct Case {
        int stored;
        int level;
    };
    // Stored qualities count from 1 and levels from 0, so 1, 2 and 3 become 0, 1 and 2. The stored
    // values 0 and 4 match no choice and must end at level 2.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{0, 2}, Case{4, 2}}) {
        ScopedPrefs prefs;
        QualitySettings::Reset();
        PrefsStore::SetInt("graphicsQuality", c.stored);
        // None of the menu's marks or labels are set, so applying the stored quality must not
        // depend on them.
        GameObject::Create("Settings").AddComponent<SettingsMenu>();
        world.engine.Step(1.0f / 60);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.stored;
    }
    for (const int stored : {0, 1, 2, 3, -1}) {
        ScopedPrefs prefs;
        // Starts from a kind that stored 0, 1 and 2 do not select, so a change shows, and so does
        // a stored value of -1 being ignored.
        VehicleSettings::controllerType = MobileController::Joystick;
        PrefsStore::SetInt("controllerType", stored);
        Marks<PauseMenu> pause(GameObject::Create("Pause"));
        world.engine.Step(1.0f / 60);
        const auto expected =
            stored >= 0 && stored <= 2 ? static_cast<MobileController>(stored) : MobileController::Joystick;
        EXPECT_EQ(VehicleSettings::controllerType, expected) << stored;
    }
}

TEST_F(SettingsTest, ChoosingInTheMainMenuOnlyStoresChoosingInThePauseSwitchesAtOnce) {
    Marks<SettingsMenu> settings(GameObject::Create("Settings"));
    settings.menu.SteeringWheelControl();
    EXPECT_EQ(PrefsStore::GetInt("controllerType"), 2);
    // The new choice is only stored: the control in force is still the one from the reset.
    EXPECT_EQ(VehicleSettings::controllerType, MobileController::TouchScreen);
    EXPECT_EQ(settings.Shown().substr(0, 3), "010");

    Marks<PauseMenu> pause(GameObject::Create("Pause"));
    world.engine.Step(1.0f / 60); // the driving scene starts with the stored kind
    EXPECT_EQ(VehicleSettings::controllerType, MobileController::SteeringWheel);
    pause.menu.GyroControl();
    EXPECT_EQ(PrefsStore::GetInt("controllerType"), 1);
    EXPECT_EQ(VehicleSettings::controllerType, MobileController::Gyro);
    // Kind 3 can be switched to in the game, but the stored choice stays with the gyro control.
    pause.menu.UpdateControlInGame(3);
    EXPECT_EQ(VehicleSettings::controllerType, MobileController::Joystick);
    EXPECT_EQ(PrefsStore::GetInt("controllerType"), 1); // not stored
    // There is no kind 4, so the joystick stays in force.
    pause.menu.UpdateControlInGame(4);
    EXPECT_EQ(VehicleSettings::controllerType, MobileController::Joystick);

    // The methods are named through the base class, since both menus inherit the same choices.
    struct Choice {
        void (SettingsChoices::*choose)();
        int stored, level;
    };
    for (const Choice c :
         {Choice{&SettingsChoices::GraphicsLow, 1, 0}, Choice{&SettingsChoices::GraphicsMedium, 2, 1},
          Choice{&SettingsChoices::GraphicsHigh, 3, 2}}) {
        (settings.menu.*c.choose)();
        EXPECT_EQ(PrefsStore::GetInt("graphicsQuality"), c.stored);
        // Quality differs from the controls here: even the main menu applies it at once, without a
        // step.
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    }
    // High was chosen last, so it alone is marked.
    EXPECT_EQ(settings.Shown().substr(3), "001");
}

TEST_F(SettingsTest, UnitAndGearLabelsNameWhatIsInForce) {
    Marks<SettingsMenu> settings(GameObject::Create("Settings"));
    Marks<PauseMenu> pause(GameObject::Create("Pause"));
    pause.menu.GearUp = &GameObject::Create("GearUp");
    pause.menu.GearDown = &GameObject::Create("GearDown");
    // Runs the start-up of both menus, which fills in the labels and hides the gear buttons that
    // were created visible.
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(settings.menu.UnitsTxt->text, "KMH");
    EXPECT_EQ(settings.menu.GearTxt->text, "OFF"); // shifts by itself
    EXPECT_FALSE(pause.menu.GearUp->activeSelf());
    EXPECT_FALSE(pause.menu.GearDown->activeSelf());

    settings.menu.SetUnits();
    EXPECT_EQ(settings.menu.UnitsTxt->text, "MPH");
    EXPECT_EQ(VehicleSettings::speedUnit, SpeedUnit::Mph);
    // The label turns to ON when shifting by itself is switched off, and the buttons for shifting
    // by hand appear with it.
    pause.menu.SetAutomaticGear();
    EXPECT_EQ(pause.menu.GearTxt->text, "ON");
    EXPECT_TRUE(pause.menu.GearUp->activeSelf());
    // The menu that was used updates its own label at once; the other one catches up during a
    // step.
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(pause.menu.UnitsTxt->text, "MPH");
    EXPECT_EQ(settings.menu.GearTxt->text, "ON");
    pause.menu.SetUnits();
    EXPECT_EQ(pause.menu.UnitsTxt->text, "KMH");
    // Switched back from the other menu, so after a step the pause menu must show the new label
    // and hide its gear buttons again.
    settings.menu.SetAutomaticGear();
    world.engine.Step(1.0f / 60);
    EXPECT_EQ(pause.menu.GearTxt->text, "OFF");
    EXPECT_FALSE(pause.menu.GearDown->activeSelf());
}

} // namespace
