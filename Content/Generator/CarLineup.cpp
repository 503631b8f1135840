/*
 * Builds a flat list of scene objects, with the wheels as children of their car, and adds the
 * camera last because its aim depends on how many cars the loop counted.
 */
#include "Content/Generator/CarLineup.h"

#include "Content/Generator/Road.h"
#include "Content/Generator/SceneFile.h"
#include "Content/Generator/Scenery.h"

namespace scenegen {

void WriteCarLineup(const J& catalogue, const std::string& folder) {
    J objects = J::array();
    objects.push_back(Sun());
    objects.push_back(Box("Floor", Vec(0, -0.5, 0), Vec(80, 1, 80), "Pavement"));
    constexpr int columns = 5;
    const double across = 5.4, deep = 6.5;
    int count = 0;
    for (const auto& car : catalogue["cars"]) {
        // Rows fill from negative x and step back towards negative z: the eighth car, count 7,
        // gets row 1, column 2 and stands at x 0, z -6.5.
        const int row = count / columns, column = count % columns;
        ++count;
        std::string file = car["file"];
        // Cuts a dot and three-letter extension; a longer one would leave part of itself in the
        // model name.
        file = file.substr(0, file.size() - 4);
        std::string rim = car["rim"];
        rim = rim.substr(0, rim.size() - 4);
        const double wheelScale = car["wheelRadius"].get<double>() / 0.34;
        J wheels = J::array();
        for (const auto& [node, at] : car["wheels"].items()) {
            J wheel = RimAt(node, rim, RVec(at[0], at[1], at[2]), at[0].get<double>() < 0);
            // A wheelRadius of 0.34 gives 1 and leaves the scale out.
            if (wheelScale != 1) wheel["scale"] = RVec(wheelScale, wheelScale, wheelScale);
            wheels.push_back(wheel);
        }
        objects.push_back({{"name", "car" + std::to_string(car["index"].get<int>())},
                           {"model", file},
                           {"position", RVec((column - (columns - 1) / 2.0) * across, 0, -row * deep)},
                           {"rotation", Vec(0, 35, 0)},
                           {"children", wheels}});
    }
    // Integer division rounds up, so 12 cars give 16 / 5 = 3 rows and the camera aims at z -6.5,
    // midway between first and last.
    const double rows = (count + columns - 1) / columns;
    objects.push_back({{"name", "Camera"},
                       {"tag", "MainCamera"},
                       {"position", RVec(0, 15, 14)},
                       {"rotation", LookFrom({0, 15, 14}, {0, 0, -(rows - 1) * deep / 2})},
                       {"components", J::array({{{"type", "Camera"}, {"fieldOfView", 48}}})}});
    WriteScene(folder, "CarLineup", objects);
}

} // namespace scenegen
