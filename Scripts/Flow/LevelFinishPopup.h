#pragma once

#include "Platform/Component.h"

namespace rw {

// The finish popup's buttons: next level, restart, menu.
class LevelFinishPopup : public Component {
public:
    void NextLvl();
    void RestartLvl();
    void Menu();
};

} // namespace rw
