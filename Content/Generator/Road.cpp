#include "Content/Generator/Road.h"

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
            const double t = std::min(distance / length, 1.0);
            return {
                {road[i].x + (road[i + 1].x - road[i].x) * t, road[i].z + (road[i + 1].z - road[i].z) * t},
                Yaw(road[i], road[i + 1])};
        }
        distance -= length;
    }
    return {road.back(), 0};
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
        const double t =
            length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t)));
    }
    return nearest;
}

} // namespace scenegen
