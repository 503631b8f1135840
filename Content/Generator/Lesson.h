// A lesson's scene from its compact description: the road, its rules, the gates and the finish, the
// scripted driver's route, the intro flight and the camera of its loading picture.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <filesystem>
#include <string>

namespace scenegen {

// A lesson's scene name, "Level" + its number, or a test track's own name.
std::string SceneName(const J& lesson);

class RuleKinds;

// Writes the lesson's scene into the folder; `models` is the folder of the models, `kinds` the kinds of
// rule its rules are of.
void WriteLesson(const J& lesson, const std::string& folder, const std::filesystem::path& models,
                 const RuleKinds& kinds);

} // namespace scenegen
