// A lesson's scene from its compact description: the road, its rules, the gates and the finish, the
// scripted driver's route, the intro flight and the camera of its loading picture.
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Generator/SceneJson.h"

#include <filesystem>
#include <string>

namespace scenegen {

// A lesson's scene name, "Level" + its number, or a test track's own name.
std::string SceneName(const J& lesson);

// Checks a lesson's description as Levels.json gives it, before anything is made of it: its road, 2 to
// 100 points within 10 km of the origin and at most 20 km long; its road width, more than 0 and at
// most 50 m; at most 50 checkpoints; every distance along the road (seat belt, checkpoints, finish,
// the rules' "at", "from" and "to") on the road, and a rule's "from" before its "to". Anything else
// throws, naming the lesson and the field.
void CheckLesson(const J& lesson);

class RuleKinds;

// Writes the lesson's scene into the folder; `models` is the folder of the models, `cars` the car
// catalogue, `kinds` the kinds of rule its rules are of.
void WriteLesson(const J& lesson, const std::string& folder, const std::filesystem::path& models,
                 const rw::catalogue::Catalogue& cars, const RuleKinds& kinds);

} // namespace scenegen
