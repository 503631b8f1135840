#include "Content/Generator/Stunts.h"

#include "Content/Generator/Scenery.h"
#include "Content/Modeller/LoopProfile.h"
#include "Content/Modeller/RampProfile.h"

namespace scenegen {
namespace {

using rw::modeller::LoopCentre;
using rw::modeller::LoopSections;
using rw::modeller::LoopWidth;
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
// How far each section's solid under a loop's track reaches past its ends, both together.
constexpr double LoopOverlap = 0.6;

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

Vec3 LoopTrack(double t) {
    const auto c = LoopCentre(t);
    return {c.x, c.y, c.z};
}

J StuntLoop(const std::string& name, Point entry) {
    J children = J::array({ModelAt("Model", "stunts/loop", {0, 0}, 0)});
    const auto length = [](Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
    const auto unit = [&](Vec3 v) {
        const double n = length(v);
        return Vec3{v.x / n, v.y / n, v.z / n};
    };
    for (int i = 0; i < LoopSections; ++i) {
        const Vec3 a = LoopTrack(static_cast<double>(i) / LoopSections),
                   b = LoopTrack(static_cast<double>(i + 1) / LoopSections);
        // The section's frame: along it, across it (the model keeps the track level across, along x)
        // and up from it towards the loop's middle.
        const Vec3 step{b.x - a.x, b.y - a.y, b.z - a.z}, forward = unit(step);
        const Vec3 across = unit({1 - forward.x * forward.x, -forward.x * forward.y, -forward.x * forward.z});
        const Vec3 up{forward.y * across.z - forward.z * across.y,
                      forward.z * across.x - forward.x * across.z,
                      forward.x * across.y - forward.y * across.x};
        const double along = length(step);
        const double down = RampThickness / 2;
        // Euler angles (about z, then x, then y) that turn +z along the section and +y up from it.
        const double pitch = std::asin(-forward.y), yaw = std::atan2(forward.x, forward.z),
                     roll = std::atan2(across.y, up.y);
        children.push_back(
            {{"name", "Track" + std::to_string(i + 1)},
             {"position", RVec((a.x + b.x) / 2 - up.x * down, (a.y + b.y) / 2 - up.y * down,
                               (a.z + b.z) / 2 - up.z * down)},
             {"rotation", RVec(pitch * 180 / Pi, yaw * 180 / Pi, roll * 180 / Pi)},
             {"components", J::array({{{"type", "BoxCollider"},
                                       {"size", RVec(LoopWidth, RampThickness, along + LoopOverlap)}}})}});
    }
    return {{"name", name}, {"position", RVec(entry.x, 0, entry.z)}, {"children", children}};
}

J PaintedBay(const std::string& name, Point centre, double yaw, double width, double length) {
    // The model opens towards +z: turned half round, it opens towards a car coming along +z.
    J bay = ModelAt(name, "road/parking_bay", centre, yaw + 180);
    bay["position"][1] = 0.021; // just above the lane it is painted on
    bay["scale"] = RVec(width / Bay.width, 1, length / Bay.length);
    return bay;
}

} // namespace scenegen
