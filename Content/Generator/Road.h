// Where things stand along a road: the road is a polyline on the ground (x, z), driven from its first
// point to its last.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <cmath>
#include <vector>

namespace scenegen {

constexpr double Pi = 3.14159265358979;

struct Point {
    double x, z;
};

// Where a distance along the road falls, and which way the road runs there (degrees about y).
struct RoadPlace {
    Point at;
    double yaw;
};

// Numbers as scene files keep them: to the millimetre, so that small changes make small diffs.
inline double Round(double v) {
    return std::round(v * 1000.0) / 1000.0;
}
inline J RVec(double x, double y, double z) {
    return Vec(Round(x), Round(y), Round(z));
}

double Yaw(Point from, Point to);
double Length(Point a, Point b);
double RoadLength(const std::vector<Point>& road);
RoadPlace PlaceAlong(const std::vector<Point>& road, double distance);
// The point `distance` metres on from `from`, heading `yaw` degrees.
Point Along(Point from, double yaw, double distance);
// The point `side` metres to the right of a place of the road.
Point Beside(const RoadPlace& place, double side);
// How far a point is from the road's centre line.
double DistanceFromRoad(const std::vector<Point>& road, Point p);

// The asphalt of the road, `width` metres wide: one strip per straight piece, overlapping at the
// bends.
J RoadPieces(const std::vector<Point>& road, double width);

// A point in the scene (metres, y up).
struct Vec3 {
    double x, y, z;
};

// The rotation (Euler degrees: pitch down, yaw) of a camera at `from` looking at `at`.
J LookFrom(Vec3 from, Vec3 at);

} // namespace scenegen
