#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;

// Keeps other objects in step with its own object: while it is active, the objects of
// `shownWhileActive` are active and those of `hiddenWhileActive` are not, and the other way round
// once it is deactivated (a screen that brings its own camera, and puts back the one it covered).
class ActivationLink : public Component {
public:
    std::vector<Ref<GameObject>> shownWhileActive;
    std::vector<Ref<GameObject>> hiddenWhileActive;

    void OnEnable() override { Apply(true); }
    void OnDisable() override { Apply(false); }

private:
    void Apply(bool active);
};

} // namespace rw
