#include "Scripts/Garage/ShowCarUnlock.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/SceneManager.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

static const auto showCarUnlockRegistration =
    Reflect<ShowCarUnlock>("ShowCarUnlock")
        .Field("carUnlockPopup", &ShowCarUnlock::carUnlockPopup)
        .Field("scene", &ShowCarUnlock::scene)
        .Operation("showCarUnlockPopup", &ShowCarUnlock::showCarUnlockPopup);

void ShowCarUnlock::Start() {
    instance = this;
    scene = Engine::Current().scenes().activeScene();
    if (scene == "Menu") showCarUnlockPopup();
}

void ShowCarUnlock::OnDestroy() {
    // Cleared only if it still points here, so a newer object that has taken the place stays
    // reachable.
    if (instance == this) instance = nullptr;
}

void ShowCarUnlock::showCarUnlockPopup() {
    if (!SavedState::firstCarUnlocked.Has() && carUnlockPopup) carUnlockPopup->SetActive(true);
}

} // namespace rw
