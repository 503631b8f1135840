#include "Scripts/Flow/CountUpSound.h"

#include "Platform/Audio/InterfaceSound.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/UI/Text.h"

namespace rw {

static const auto countUpSoundRegistration = Reflect<CountUpSound>("CountUpSound")
                                                 .Field("secondsBetween", &CountUpSound::secondsBetween)
                                                 .Field("volume", &CountUpSound::volume);

void CountUpSound::OnEnable() {
    if (const Text* text = gameObject().GetComponent<Text>()) shown_ = text->text;
}

void CountUpSound::Update() {
    const Text* text = gameObject().GetComponent<Text>();
    if (!text || text->text == shown_) return;
    shown_ = text->text;
    if (Time::time() - lastClink_ < secondsBetween) return;
    lastClink_ = Time::time();
    InterfaceSound::Play("ui/coin", volume);
}

} // namespace rw
