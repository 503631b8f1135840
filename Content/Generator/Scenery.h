// What stands in the scenes: the sun, boxes, and, for the eye only, what stands beside the roads:
// trees, bushes, houses, street lamps, signs on their posts, city blocks (models of Content/Models,
// placed without colliders).
#pragma once

#include "Content/Generator/Place.h"
#include "Content/Generator/Road.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace scenegen {

// The sun over every outdoor scene.
J Sun();

// An AudioSource heard from its object's place, loud within `near` metres, that waits to be played
// (or plays from the start when `playing`).
J PlacedSound(const std::string& clip, bool loop, double near, bool playing = false);

// A box drawn with a material, turned `yaw` and `pitch` degrees; solid unless told otherwise.
J Box(const std::string& name, J position, J size, const std::string& material, double yaw = 0,
      double pitch = 0, bool solid = true);

// A model at a point of the ground, turned `yaw` degrees, scaled evenly.
J ModelAt(const std::string& name, const std::string& model, Point at, double yaw, double scale = 1);

// A rim model ("wheels/rim0") at a wheel place of a car, a left wheel (at -x) turned half round so
// that its face looks out.
J RimAt(const std::string& name, const std::string& rim, J position, bool left);

// The wheel places of a car model of the `models` folder ("traffic/police"): its "Wheel_*" nodes,
// by name, with their places in the scene's frame (the file's own is glTF's, x mirrored), read from its file.
// A file that is not a model is an error.
std::vector<std::pair<std::string, J>> WheelPlaces(const std::filesystem::path& models,
                                                   const std::string& model);

// A sign on its post at the right-hand edge of the road, facing the traffic that comes to it.
J SignAt(const std::string& sign, const RoadPlace& place, double roadWidth);

// Ground beside a road that its scenery keeps clear of too (a traffic car's lane): a polyline and
// how far either side of it.
struct ClearStrip {
    std::vector<Point> line;
    double halfWidth;
};

// Trees and bushes on both sides of the road, houses further back, fences along some stretches and
// street lamps along its right edge, as the place has them (shining when its lamps are lit), kept
// clear of the road (its bends too), of `strips` and of `clearings` (places along the road where a
// rule needs the view). The same road and seed give the same scenery.
J Roadside(const std::vector<Point>& road, double roadWidth, const std::vector<double>& clearings,
           unsigned seed, const std::vector<ClearStrip>& strips = {},
           const Place& place = PlaceNamed("countryside"));

// The place's hills on both sides of the road, from banks near its edge to rises further off, their
// feet kept clear of the road and of `strips`, in the place's ground; by the sea, bays of water on the
// left instead of hills.
J Relief(const std::vector<Point>& road, double roadWidth, unsigned seed,
         const std::vector<ClearStrip>& strips, const Place& place);

} // namespace scenegen
