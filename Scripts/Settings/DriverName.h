#pragma once

#include "Platform/Component.h"

#include <string>

namespace rw {

class GameObject;
class Text;

// Asks for the driver's name on the first visit to the menu, stores it under "drivername" and shows
// it. An empty name (or a single space) becomes "Player" and a number below 100000.
class DriverName : public Component {
public:
    // What the player typed.
    Ref<Text> PlakaVarible;
    Ref<Text> PlayerName;
    Ref<GameObject> DriverNamePopup;

    void Awake() override;

    void ApplyName();
    void SaveName();

    // The name stored for what the player typed.
    static std::string NameFor(const std::string& typed);
};

} // namespace rw
