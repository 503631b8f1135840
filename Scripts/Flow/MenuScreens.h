#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// Switches the main menu between its screens: the first screen with the modes, the garage, the
// level select and the settings. Exactly one of them shows at a time.
class MenuScreens : public Component {
public:
    GameObject* FirstMenuScreen = nullptr;
    GameObject* CarSelectionScreen = nullptr;
    GameObject* LevelSelectScreen = nullptr;
    GameObject* SettingsScreen = nullptr;

    void ShowFirstScreen();
    // The garage starts itself when its screen is shown.
    void ShowGarage();
    void ShowLevelSelect();
    void ShowSettings();

private:
    // Hides the other screens first, then shows this one.
    void Show(GameObject* screen);
};

} // namespace rw
