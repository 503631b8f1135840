#pragma once

#include "Platform/Component.h"
#include "Platform/UI/UiEvent.h"

#include <string>

namespace rw {

// A trigger zone that calls operations by name when a body with the tag enters it, for level wiring
// ("check the seat belt when the car first drives off").
class TriggerEvent : public Component {
public:
    std::string tag = "PlayerCar";
    UiEvent<> onEnter;
    bool once = true;

    void OnTriggerEnter(GameObject& other) override;

private:
    bool fired_ = false;
};

} // namespace rw
