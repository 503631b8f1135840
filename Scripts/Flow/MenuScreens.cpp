#include "Scripts/Flow/MenuScreens.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<MenuScreens>("MenuScreens")
                                     .Field("FirstMenuScreen", &MenuScreens::FirstMenuScreen)
                                     .Field("CarSelectionScreen", &MenuScreens::CarSelectionScreen)
                                     .Field("LevelSelectScreen", &MenuScreens::LevelSelectScreen)
                                     .Field("SettingsScreen", &MenuScreens::SettingsScreen)
                                     .Operation("ShowFirstScreen", &MenuScreens::ShowFirstScreen)
                                     .Operation("ShowGarage", &MenuScreens::ShowGarage)
                                     .Operation("ShowLevelSelect", &MenuScreens::ShowLevelSelect)
                                     .Operation("ShowSettings", &MenuScreens::ShowSettings);

void MenuScreens::Show(GameObject* screen) {
    for (GameObject* other : {FirstMenuScreen, CarSelectionScreen, LevelSelectScreen, SettingsScreen})
        if (other && other != screen) other->SetActive(false);
    if (screen) screen->SetActive(true);
}

void MenuScreens::ShowFirstScreen() {
    Show(FirstMenuScreen);
}

void MenuScreens::ShowGarage() {
    Show(CarSelectionScreen);
}

void MenuScreens::ShowLevelSelect() {
    Show(LevelSelectScreen);
}

void MenuScreens::ShowSettings() {
    Show(SettingsScreen);
}

} // namespace rw
