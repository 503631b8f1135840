#include "Content/Generator/TrafficPath.h"

#include "Content/Generator/Scenery.h"
#include "Content/Generator/Zones.h"

namespace scenegen {

TrafficLane TrafficLaneOf(const J& rule, double roadWidth) {
    const double at = rule["at"];
    return {-roadWidth - 4, at, at + 150, 6};
}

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
    // What stands in the detector's box ahead of the car stops it.
    wheels.push_back(
        {{"name", "Detector"},
         {"position", Vec(0, 0.8, 3.5)},
         {"components", J::array({{{"type", "BoxCollider"}, {"size", Vec(2, 1.5, 3)}, {"isTrigger", true}},
                                  {{"type", "AiCarDetector"}, {"wheelsObj", wheelRefs}}})}});
    wheels.push_back(ModelAt("Body", model, {0, 0}, 0));
    J car = ObjectBeside(
        "", "TrafficCar", where, 0, 0,
        J::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                  {{"type", "BoxCollider"}, {"center", Vec(0, 0.8, 0)}, {"size", Vec(1.8, 1.4, 4.2)}},
                  {{"type", "WaypointFollower"},
                   {"waypoints", waypoints},
                   {"movementSpeed", speed},
                   {"loops", true}}}),
        wheels);
    car["tag"] = "Car";
    return car;
}

} // namespace scenegen
