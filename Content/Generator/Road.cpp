/*
 * Turns distances along a polyline road into ground positions and headings, and builds the road's
 * strips from the same points. Yaw is measured from +z towards +x, so driving along +x is 90
 * degrees; Along, Beside and LookFrom keep to that convention. PlaceAlong walks the pieces to the
 * one that holds the distance, and Beside can then shift the place it returns sideways. Nothing
 * here keeps state between calls.
 */
#include "Content/Generator/Road.h"

#include "Content/Generator/Scenery.h"

#include <algorithm>
#include <limits>

namespace scenegen {

double Yaw(Point from, Point to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0 / Pi;
}

double Length(Point a, Point b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

double RoadLength(const std::vector<Point>& road) {
    double total = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) total += Length(road[i], road[i + 1]);
    return total;
}

RoadPlace PlaceAlong(const std::vector<Point>& road, double distance) {
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const double length = Length(road[i], road[i + 1]);
        if (distance <= length || i + 2 == road.size()) {
            // Only the far end is capped: 120 on a 100 m road gives its last point, while -5 gives
            // a point 5 m before the start, on the line of the first piece.
            const double t = std::min(distance / length, 1.0);
            return {
                {road[i].x + (road[i + 1].x - road[i].x) * t, road[i].z + (road[i + 1].z - road[i].z) * t},
                Yaw(road[i], road[i + 1])};
        }
        distance -= length;
    }
    // Reached only when the road is a single point, since the last piece takes whatever distance
    // is left; the road must not be empty.
    return {road.back(), 0};
}

Point Along(Point from, double yaw, double distance) {
    const double r = yaw * Pi / 180;
    return {from.x + distance * std::sin(r), from.z + distance * std::cos(r)};
}

Point Beside(const RoadPlace& place, double side) {
    const double r = place.yaw * Pi / 180;
    return {place.at.x + side * std::cos(r), place.at.z - side * std::sin(r)};
}

double DistanceFromRoad(const std::vector<Point>& road, Point p) {
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const Point a = road[i], b = road[i + 1];
        const double dx = b.x - a.x, dz = b.z - a.z, length2 = dx * dx + dz * dz;
        // Clamping keeps the nearest point on the piece itself, not on its endless line; a piece
        // of zero length counts as its first point.
        const double t =
            length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t)));
    }
    return nearest;
}

J RoadPieces(const std::vector<Point>& road, double width) {
    J pieces = J::array();
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        const Point a = road[i], b = road[i + 1];
        // The added width puts half a width past each end: a 50 m piece of a 10 m wide road
        // becomes 60 m long, which fills the bends.
        pieces.push_back(Box("Road" + std::to_string(i + 1), RVec((a.x + b.x) / 2, 0.01, (a.z + b.z) / 2),
                             RVec(width, 0.02, Length(a, b) + width), "Road", Round(Yaw(a, b)), 0, false));
    }
    return {{"name", "Road"}, {"children", pieces}};
}

J LookFrom(Vec3 from, Vec3 at) {
    const double dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
    return RVec(-std::atan2(dy, std::hypot(dx, dz)) * 180 / Pi, std::atan2(dx, dz) * 180 / Pi, 0);
}

} // namespace scenegen
