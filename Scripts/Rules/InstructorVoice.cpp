#include "Scripts/Rules/InstructorVoice.h"

#include "Platform/Audio/AudioSource.h"
#include "Platform/Audio/SoundStage.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Transform.h"
#include "Scripts/Settings/SettingsChoices.h"

#include <algorithm>

namespace rw {

static const auto instructorVoiceRegistration =
    Reflect<InstructorVoice>("InstructorVoice").Field("delay", &InstructorVoice::delay);

void InstructorVoice::Awake() {
    voice_ = &gameObject().AddComponent<AudioSource>();
    voice_->Stop();
    voice_->playOnAwake = false;
    shown_.reserve(Popups().size());
    waiting_.reserve(Popups().size());
}

const std::vector<GameObject*>& InstructorVoice::Popups() {
    return popups_.Get([this] {
        std::vector<GameObject*> popups;
        for (Transform* child : transform().children()) popups.push_back(&child->gameObject());
        return popups;
    });
}

void InstructorVoice::LateUpdate() {
    SoundStage* stage = SoundStage::Find();
    const bool on = stage && SettingsChoices::InstructorVoiceOn();
    // The popups that showed since the last frame wait their turn.
    for (GameObject* popup : Popups()) {
        const auto was = std::find(shown_.begin(), shown_.end(), popup);
        if (!popup->activeSelf()) {
            if (was != shown_.end()) shown_.erase(was);
            continue;
        }
        if (was != shown_.end()) continue;
        shown_.push_back(popup);
        const std::string line = "voice/" + popup->name;
        if (on && stage->bank().catalog().Find(line)) waiting_.push_back({popup, Time::time()});
    }
    if (!on) {
        waiting_.clear();
        if (voice_->isPlaying()) voice_->Stop();
        return;
    }
    // Lines whose popups have gone are not spoken.
    std::erase_if(shown_, [](const Ref<GameObject>& popup) { return !popup; });
    std::erase_if(waiting_, [this](const Waiting& w) {
        return !w.popup || std::find(shown_.begin(), shown_.end(), w.popup) == shown_.end();
    });
    if (voice_->isPlaying() || waiting_.empty() || Time::time() - waiting_.back().shownAt < delay) return;
    voice_->clip = "voice/" + waiting_.back().popup->name;
    waiting_.pop_back();
    voice_->Play();
}

} // namespace rw
