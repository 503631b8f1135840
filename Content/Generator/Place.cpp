#include "Content/Generator/Place.h"

#include <stdexcept>

namespace scenegen {
namespace {

J SkyOf(J zenith, J horizon, J ground, double clouds) {
    return {
        {"type", "Sky"}, {"zenith", zenith}, {"horizon", horizon}, {"ground", ground}, {"clouds", clouds}};
}
J SunOf(double height, double yaw, double intensity, J color) {
    return {{"rotation", Vec(height, yaw, 0)}, {"intensity", intensity}, {"color", color}};
}

const std::vector<Place>& Places() {
    static const std::vector<Place> places = {
        {"countryside", "Grass",
         SkyOf(Color(0.19, 0.3, 0.47, 1), Color(0.6, 0.65, 0.74, 1), Color(0.3, 0.3, 0.27, 1), 0.35),
         SunOf(50, -30, 1.1, Color(1, 1, 1, 1)), 0.12, 0.55, 0.85, 55, 45, false, false, 0, 0, false},
        {"village", "Meadow",
         SkyOf(Color(0.25, 0.45, 0.75, 1), Color(0.72, 0.8, 0.88, 1), Color(0.3, 0.32, 0.25, 1), 0.35),
         SunOf(50, -30, 1.1, Color(1, 0.97, 0.92, 1)), 0.12, 0.5, 0.82, 50, 45, true, false, 0.6, 7, false},
        {"outskirts", "DryGrass",
         SkyOf(Color(0.3, 0.45, 0.65, 1), Color(0.76, 0.77, 0.78, 1), Color(0.34, 0.33, 0.28, 1), 0.55),
         SunOf(45, -40, 1.05, Color(1, 0.95, 0.88, 1)), 0.45, 0.62, 0.8, 40, 30, true, false, 0.3, 5, false},
        {"forest", "ForestFloor",
         SkyOf(Color(0.2, 0.38, 0.62, 1), Color(0.62, 0.7, 0.72, 1), Color(0.2, 0.25, 0.18, 1), 0.45),
         SunOf(40, -20, 1.0, Color(1, 0.96, 0.88, 1)), 0.03, 0.2, 0.92, 0, 0, false, false, 1.4, 22, false},
        {"coast", "Dunes",
         SkyOf(Color(0.15, 0.45, 0.85, 1), Color(0.75, 0.87, 0.95, 1), Color(0.4, 0.42, 0.4, 1), 0.2),
         SunOf(55, -40, 1.15, Color(1, 0.98, 0.94, 1)), 0.55, 0.6, 0.62, 70, 40, false, false, 0.5, 9, true},
        {"night", "DryGrass",
         SkyOf(Color(0.3, 0.45, 0.65, 1), Color(0.76, 0.77, 0.78, 1), Color(0.34, 0.33, 0.28, 1), 0.25),
         SunOf(30, 150, 0.15, Color(0.6, 0.7, 1, 1)), 0.4, 0.6, 0.8, 45, 35, true, true, 0.5, 8, false},
    };
    return places;
}

} // namespace

const Place& PlaceNamed(const std::string& name) {
    for (const Place& place : Places())
        if (place.name == name) return place;
    std::string known;
    for (const std::string& n : PlaceNames()) known += (known.empty() ? "" : ", ") + n;
    throw std::runtime_error("no place is called \"" + name + "\" (there are " + known + ")");
}

const std::vector<std::string>& PlaceNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Place& place : Places()) all.push_back(place.name);
        return all;
    }();
    return names;
}

} // namespace scenegen
