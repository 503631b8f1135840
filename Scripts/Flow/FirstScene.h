#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

// The first scene's controller: on the very first start it writes the first-run values and opens
// the first lesson; on every later start it opens the main menu.
class FirstScene : public Component {
public:
    // Texts held for a return-reminder notification.
    std::string titleNotif = "Continue your Driving Lessons!!";
    std::string contentNotif =
        "Your Driving Car has gotten a bit of rust on it, come back and learn how to drive it!!";

    void Start() override;
    void StartFirst();
    // The return reminder is not posted on this platform.
    void triggerNotifiOS() {}
};

} // namespace rw
