/*
 * Switches the main menu's screens through one routine, Show, which each public method calls with
 * its own screen. ShowShop goes further: it opens the garage and then picks one shop list by the
 * position of its name in ShopNames. The lists in ShopLists therefore have to stay in the same
 * order as those names.
 */
#include "Scripts/Flow/MenuScreens.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

#include <algorithm>
#include <iterator>

namespace rw {

static const auto menuScreensRegistration = Reflect<MenuScreens>("MenuScreens")
                                                .Field("FirstMenuScreen", &MenuScreens::FirstMenuScreen)
                                                .Field("CarSelectionScreen", &MenuScreens::CarSelectionScreen)
                                                .Field("LevelSelectScreen", &MenuScreens::LevelSelectScreen)
                                                .Field("SettingsScreen", &MenuScreens::SettingsScreen)
                                                .Field("ShopLists", &MenuScreens::ShopLists)
                                                .Operation("ShowFirstScreen", &MenuScreens::ShowFirstScreen)
                                                .Operation("ShowGarage", &MenuScreens::ShowGarage)
                                                .Operation("ShowLevelSelect", &MenuScreens::ShowLevelSelect)
                                                .Operation("ShowSettings", &MenuScreens::ShowSettings)
                                                .Operation("ShowShop", &MenuScreens::ShowShop);

// The requested screen is skipped while hiding, so one that is already showing is not switched off
// and on again. A null screen leaves all four hidden.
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

void MenuScreens::ShowShop(std::string name) {
    const auto* found = std::find(std::begin(ShopNames), std::end(ShopNames), name);
    // Checked before anything is switched, so an unknown name leaves the menu as it was.
    if (found == std::end(ShopNames)) {
        Debug::LogError("The garage has no shop list \"" + name + "\"");
        return;
    }
    Show(CarSelectionScreen);
    // The position in ShopNames is the index into ShopLists: "stickers" gives 2, so ShopLists[2]
    // opens. If fewer lists are assigned than there are names, a position past the end leaves
    // every list closed.
    const auto shown = static_cast<std::size_t>(found - std::begin(ShopNames));
    for (std::size_t i = 0; i < ShopLists.size(); ++i) SetShown(ShopLists[i], false);
    if (shown < ShopLists.size()) SetShown(ShopLists[shown], true);
}

} // namespace rw
