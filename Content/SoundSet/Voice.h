// The instructor's voice: every rule popup's words, spoken by eSpeak NG when the sound set is made.
#pragma once

#include "Content/SoundSet/Clip.h"

#include <string>
#include <vector>

namespace rw::sounds {

// A rule popup: its object's name in the scenes and the words on it.
struct PopupWords {
    std::string popup;
    std::string text;
};
// Every rule popup of the driving scenes, as the scene generator makes them from the rule table.
std::vector<PopupWords> RulePopupWords();

// How the lines are spoken, for the index: the synthesiser's own version line and its settings.
std::string Speaker();
// "voice/<popup>" for each rule popup. Throws when espeak-ng cannot be run or speaks nothing.
Clips VoiceClips();

} // namespace rw::sounds
