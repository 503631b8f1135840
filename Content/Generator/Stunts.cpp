#include "Content/Generator/Stunts.h"

#include "Content/Generator/Scenery.h"
#include "Content/Modeller/RampProfile.h"

namespace scenegen {
namespace {

using rw::modeller::RampRise;
using rw::modeller::RampSections;

// The models' own sizes (Content/Modeller): width, length, height.
struct Size {
    double width, length, height;
};
constexpr Size SmallRamp{4, 6, 1.2}, LargeRamp{6, 12, 3.0};
constexpr Size Bay{2.6, 5.2, 0};

// How thick the solid under a ramp's surface is, and how far each section's solid reaches back under
// the one before.
constexpr double RampThickness = 1.0, RampOverlap = 1.0;

} // namespace

double RampLaunchAngle(double length, double height) {
    const double t = 1.0 - 1.0 / RampSections;
    return std::atan2(height * (1.0 - RampRise(t)), length / RampSections) * 180 / Pi;
}

double RampLength(double height, double launchAngle) {
    const double t = 1.0 - 1.0 / RampSections;
    return RampSections * height * (1.0 - RampRise(t)) / std::tan(launchAngle * Pi / 180);
}

J StuntRamp(const std::string& name, Point foot, double width, double length, double height) {
    const bool large = height >= LargeRamp.height;
    const Size model = large ? LargeRamp : SmallRamp;
    J drawn = ModelAt("Model", large ? "stunts/ramp_large" : "stunts/ramp_small", {0, 0}, 0);
    drawn["scale"] = RVec(width / model.width, height / model.height, length / model.length);
    J children = J::array({drawn});
    for (int i = 0; i < RampSections; ++i) {
        const double t0 = static_cast<double>(i) / RampSections,
                     t1 = static_cast<double>(i + 1) / RampSections;
        const double z0 = t0 * length, z1 = t1 * length, y0 = RampRise(t0) * height,
                     y1 = RampRise(t1) * height;
        const double rise = std::atan2(y1 - y0, z1 - z0), along = std::hypot(z1 - z0, y1 - y0);
        // Each box reaches back under the section before it (the surface only steepens, so that part
        // stays hidden below it), so that no box's end stands at a seam for the car to catch on.
        const double back = RampOverlap, down = RampThickness / 2;
        const double midZ = (z0 + z1) / 2 - back / 2 * std::cos(rise),
                     midY = (y0 + y1) / 2 - back / 2 * std::sin(rise);
        children.push_back(
            {{"name", "Surface" + std::to_string(i + 1)},
             {"position", RVec(0, midY - down * std::cos(rise), midZ + down * std::sin(rise))},
             {"rotation", RVec(-rise * 180 / Pi, 0, 0)},
             {"components",
              J::array({{{"type", "BoxCollider"}, {"size", RVec(width, RampThickness, along + back)}}})}});
    }
    return {{"name", name}, {"position", RVec(foot.x, 0, foot.z)}, {"children", children}};
}

J LandingRamp(const std::string& name, Point top, double width, double length, double height) {
    J ramp = StuntRamp(name, {top.x, top.z + length}, width, length, height);
    ramp["rotation"] = RVec(0, 180, 0);
    return ramp;
}

J PaintedBay(const std::string& name, Point centre, double yaw, double width, double length) {
    // The model opens towards +z: turned half round, it opens towards a car coming along +z.
    J bay = ModelAt(name, "road/parking_bay", centre, yaw + 180);
    bay["position"][1] = 0.021; // just above the lane it is painted on
    bay["scale"] = RVec(width / Bay.width, 1, length / Bay.length);
    return bay;
}

} // namespace scenegen
