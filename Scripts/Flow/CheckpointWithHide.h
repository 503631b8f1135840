#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// One checkpoint gate of a level (this object is its trigger zone). Hidden when the level starts;
// shown in turn by the level finish; passing it plays its sound, hides it and shows the next one.
class CheckpointWithHide : public Component {
public:
    Ref<GameObject> rayObj;
    Ref<GameObject> consumeObj;
    Ref<GameObject> hudMeterObj;
    Ref<GameObject> CheckpointSound;
    bool donthide = false;

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void DelayShowHud();
    void hideThis();

private:
    void Pass();
};

} // namespace rw
