#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;
class RawImage;
class Text;

// A panel reserved for an advertisement. It is hidden as soon as it is created and this game never
// shows it; the element references are kept for the panel's layout.
class NativeAdPanel : public Component {
public:
    GameObject* adNativePanel = nullptr;
    RawImage* adIcon = nullptr;
    RawImage* adChoices = nullptr;
    Text* adHeadline = nullptr;
    Text* adCallToAction = nullptr;
    Text* adAdvertiser = nullptr;

    void Awake() override;
};

} // namespace rw
