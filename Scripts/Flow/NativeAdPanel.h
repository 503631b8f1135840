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
    Ref<GameObject> adNativePanel;
    Ref<RawImage> adIcon;
    Ref<RawImage> adChoices;
    Ref<Text> adHeadline;
    Ref<Text> adCallToAction;
    Ref<Text> adAdvertiser;

    void Awake() override;
};

} // namespace rw
