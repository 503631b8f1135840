#pragma once

#include "Platform/Component.h"
#include "Platform/HierarchyCache.h"

#include <vector>

namespace rw {

class AudioSource;
class GameObject;

// The instructor's voice. When one of the rule popups under its object shows, the popup's line
// "voice/<popup's name>" is spoken (the lines the sound set's index lists): one line at a time, the
// latest popup's first, and a line whose popup has gone again before its turn is dropped. Silent while
// the player has switched the voice off. On the canvas of the rule popups.
class InstructorVoice : public Component {
public:
    // Seconds after its popup shows that a line may start, after the popup's stinger.
    float delay = 0.35f;

    void Awake() override;
    void LateUpdate() override;

private:
    struct Waiting {
        Ref<GameObject> popup;
        double shownAt;
    };
    const std::vector<GameObject*>& Popups();

    AudioSource* voice_ = nullptr;
    HierarchyCache<std::vector<GameObject*>> popups_;
    std::vector<Ref<GameObject>> shown_;
    std::vector<Waiting> waiting_;
};

} // namespace rw
