#pragma once

#include "Platform/Component.h"

#include <string>
#include <vector>

namespace rw {

class GameObject;

// Switches the main menu between its screens: the first screen with the modes, the garage, the
// level select and the settings. Exactly one of them shows at a time.
class MenuScreens : public Component {
public:
    Ref<GameObject> FirstMenuScreen;
    Ref<GameObject> CarSelectionScreen;
    Ref<GameObject> LevelSelectScreen;
    Ref<GameObject> SettingsScreen;
    // The garage's shop lists, in the order of ShopNames.
    std::vector<Ref<GameObject>> ShopLists;
    static constexpr const char* ShopNames[] = {"wheels", "prints",     "stickers", "spoilers",
                                                "engine", "suspension", "finish"};

    void ShowFirstScreen();
    // The garage starts itself when its screen is shown.
    void ShowGarage();
    void ShowLevelSelect();
    void ShowSettings();
    // The garage with its shop list of that name open (one of ShopNames) and the others closed.
    void ShowShop(std::string name);

private:
    // Hides the other screens first, then shows this one.
    void Show(GameObject* screen);
};

} // namespace rw
