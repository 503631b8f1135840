#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// Hides another object when an animation event or a control asks.
class HideObject : public Component {
public:
    Ref<GameObject> ObjToHide;

    void HideObjNow();
};

} // namespace rw
