#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

#include <string>

namespace rw {

class GameObject;

// The popup that offers a first free car: shown in the menu until the offer has been taken
// ("firstCarUnlocked"), and after the third lesson by the level finish.
class ShowCarUnlock : public Component {
public:
    static inline Service<ShowCarUnlock> instance;

    Ref<GameObject> carUnlockPopup;
    // The scene it started in.
    std::string scene;

    void Start() override;
    void OnDestroy() override;

    void showCarUnlockPopup();
};

} // namespace rw
