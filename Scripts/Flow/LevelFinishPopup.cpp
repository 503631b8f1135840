/*
 * Forwards the finish popup's button presses to the current LevelFinish, which does the actual
 * work of moving on, restarting or leaving. The popup keeps no state of its own, and a press does
 * nothing while no LevelFinish instance is set.
 */
#include "Scripts/Flow/LevelFinishPopup.h"

#include "Platform/Reflection.h"
#include "Scripts/Flow/LevelFinish.h"

namespace rw {

static const auto levelFinishPopupRegistration = Reflect<LevelFinishPopup>("LevelFinishPopup")
                                                     .Operation("NextLvl", &LevelFinishPopup::NextLvl)
                                                     .Operation("RestartLvl", &LevelFinishPopup::RestartLvl)
                                                     .Operation("Menu", &LevelFinishPopup::Menu);

void LevelFinishPopup::NextLvl() {
    if (LevelFinish::instance) LevelFinish::instance->NextLevel();
}

void LevelFinishPopup::RestartLvl() {
    if (LevelFinish::instance) LevelFinish::instance->RestartLevel();
}

void LevelFinishPopup::Menu() {
    if (LevelFinish::instance) LevelFinish::instance->MainMenu();
}

} // namespace rw
