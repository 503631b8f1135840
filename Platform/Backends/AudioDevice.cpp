#include "Platform/Backends/AudioDevice.h"

#include "Platform/Audio/Mixer.h"
#include "Platform/Debug.h"

#include <SDL.h>

#include <string>

namespace rw {

AudioDevice::AudioDevice(Mixer& mixer) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("No sound: ") + SDL_GetError());
            return;
        }
        startedAudio_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = Mixer::Rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = BlockFrames;
    want.callback = &AudioDevice::Pull;
    want.userdata = &mixer;
    // SDL converts the mixer's rate and layout to the card's, where they differ.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        Debug::LogWarning(std::string("No sound: ") + SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Pull(void* mixer, unsigned char* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                    bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace rw
