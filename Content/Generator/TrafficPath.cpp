#include "Content/Generator/TrafficPath.h"

#include "Content/Generator/Scenery.h"
#include "Content/Generator/Zones.h"

namespace scenegen {

// The rule must hold a number under "at". With a road width of 10 and a place of 20, the lane lies
// at side -14 and runs from 20 to 170, 6 wide.
TrafficLane TrafficLaneOf(const J& rule, double roadWidth) {
    const double at = rule["at"];
    return {-roadWidth - 4, at, at + 150, 6};
}

// References are appended and `refs` is never cleared, so a list passed to two calls holds both
// paths one after the other.
J TrafficPath(const std::string& id, const std::vector<RoadPlace>& places, J& refs) {
    J waypoints = J::array();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string point = id + "_" + std::to_string(i);
        waypoints.push_back(ObjectBeside(point, "TrafficPoint", places[i], 0, 0));
        refs.push_back(Ref(point));
    }
    return {{"name", "TrafficPath"}, {"children", waypoints}};
}

J TrafficCar(const std::string& id, const std::string& model, const RoadPlace& where, const J& waypoints,
             double speed, const std::filesystem::path& models) {
    J wheels = J::array(), wheelRefs = J::array();
    for (const auto& [node, at] : WheelPlaces(models, model)) {
        const std::string wheel = id + "_" + std::to_string(wheelRefs.size());
        wheels.push_back(
            {{"id", wheel},
             {"name", "Wheel"},
             {"position", at},
             {"components", J::array({{{"type", "RotateWheelsSpeed"}}})},
             {"children", J::array({RimAt(node, "wheels/rim0", Vec(0, 0, 0), at[0].get<double>() < 0)})}});
        wheelRefs.push_back(Ref(wheel));
    }
    // What stands in the detector's box ahead of the car stops it. The box reaches below the road,
    // where a red light's blocker stands.
    wheels.push_back(
        {{"name", "Detector"},
         {"position", Vec(0, 0.6, 3.5)},
         {"components", J::array({{{"type", "BoxCollider"}, {"size", Vec(2, 1.8, 3)}, {"isTrigger", true}},
                                  {{"type", "AiCarDetector"}, {"wheelsObj", wheelRefs}}})}});
    wheels.push_back(ModelAt("Body", model, {0, 0}, 0));
    J car = ObjectBeside(
        "", "TrafficCar", where, 0, 0,
        J::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                  {{"type", "BoxCollider"}, {"center", Vec(0, 0.8, 0)}, {"size", Vec(1.8, 1.4, 4.2)}},
                  // Its engine, heard as it comes and goes.
                  PlacedSound("engine/low", true, 4, true),
                  {{"type", "WaypointFollower"},
                   {"waypoints", waypoints},
                   {"movementSpeed", speed},
                   {"loops", true}}}),
        wheels);
    car["tag"] = "Car";
    return car;
}

J SignalHead(const std::string& red, const std::string& green) {
    auto lamp = [](const std::string& id, const char* name, double height, const char* material) {
        J box = Box(name, Vec(0, height, -0.3), Vec(0.2, 0.2, 0.03), material, 0, 0, false);
        box["id"] = id;
        return box;
    };
    return J::array({lamp(red, "Red", 3.7, "SignalRed"),
                     lamp(green, "Green", 3.1, "SignalGreen"),
                     {{"name", "Signal"}, {"rotation", Vec(0, 180, 0)}, {"model", "props/traffic_light"}}});
}

J AiCarBlocker(const std::string& id, J position, J size) {
    return {{"id", id},
            {"name", "AiCarBlocker"},
            {"tag", "Car"},
            {"position", std::move(position)},
            {"components", J::array({{{"type", "BoxCollider"}, {"size", std::move(size)}}})}};
}

std::vector<RoadPlace> RoundedLoop(const std::vector<Point>& corners, double radius) {
    constexpr int steps = static_cast<int>(PlacesPerCorner) - 1;
    std::vector<RoadPlace> places;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point before = corners[(k + n - 1) % n], corner = corners[k], after = corners[(k + 1) % n];
        auto toward = [&](Point to) {
            const double length = Length(corner, to);
            return Point{corner.x + (to.x - corner.x) * radius / length,
                         corner.z + (to.z - corner.z) * radius / length};
        };
        // A quadratic curve from the straight in to the straight out, the corner its control point.
        const Point in = toward(before), out = toward(after);
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps, u = 1 - t;
            const Point at{u * u * in.x + 2 * u * t * corner.x + t * t * out.x,
                           u * u * in.z + 2 * u * t * corner.z + t * t * out.z};
            const Point heading{2 * u * (corner.x - in.x) + 2 * t * (out.x - corner.x),
                                2 * u * (corner.z - in.z) + 2 * t * (out.z - corner.z)};
            places.push_back({at, Yaw({0, 0}, heading)});
        }
    }
    return places;
}

} // namespace scenegen
