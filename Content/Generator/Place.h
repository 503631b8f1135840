// The settings a lesson is driven through ("village", "outskirts", "forest", "coast", "night"), each
// with its sky and sun, its ground, what stands beside its road and the relief of its land; and the
// flat "countryside" round the menu's road and the stunt courses.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>
#include <vector>

namespace scenegen {

struct Place {
    std::string name;
    // The ground's material, and the hills' too.
    std::string ground;
    // The Sky component of its scenes, and its sun: {"rotation", "intensity", "color"}.
    J sky, sun;
    // Of a roll from 0 to 1 for each spot beside the road: below `bare` nothing stands there, below
    // `broadleaf` a broadleaf tree, below `conifer` a conifer, else a bush.
    double bare, broadleaf, conifer;
    // Metres between houses and between street lamps (0: none); fences along some stretches.
    double houseGap, lampGap;
    bool fences;
    // Lamps shining (at dusk and at night).
    bool lampsLit;
    // Hills each side of the road for every 100 m of it, and how high the highest stand.
    double hillsPer100m, hillHeight;
    // A sea beyond the land.
    bool sea;
};

// The place of that name; any other name throws, naming the ones there are.
const Place& PlaceNamed(const std::string& name);
const std::vector<std::string>& PlaceNames();

} // namespace scenegen
