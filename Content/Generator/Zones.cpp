#include "Content/Generator/Zones.h"

#include "Content/Generator/Scenery.h"

#include <algorithm>
#include <utility>

namespace scenegen {

J ObjectBeside(const std::string& id, const std::string& name, const RoadPlace& place, double side,
               double height, J components, J children) {
    const Point at = Beside(place, side);
    J o = J::object();
    // An empty id leaves its key out, and so do empty components and children below.
    if (!id.empty()) o["id"] = id;
    o["name"] = name;
    o["position"] = RVec(at.x, height, at.z);
    o["rotation"] = RVec(0, place.yaw, 0);
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

J ZoneBeside(const std::string& id, const std::string& name, const RoadPlace& place, double side,
             double across, double length, J component) {
    // On the ground, so that a checkup that stops the car where its zone stands leaves it on the road.
    return ObjectBeside(id, name, place, side, 0,
                        J::array({{{"type", "BoxCollider"},
                                   {"center", Vec(0, 1.5, 0)},
                                   {"size", RVec(across, 3, length)},
                                   {"isTrigger", true}},
                                  std::move(component)}));
}

J ZoneAt(const std::string& id, const std::string& name, const RoadPlace& place, double width, double length,
         J component) {
    // Reaches two metres past both edges of the road: a width of 8 gives a zone 12 across.
    return ZoneBeside(id, name, place, 0, width + 4, length, std::move(component));
}

void AddGate(J& gates, J& gateRefs, const std::string& id, const std::string& name, const RoadPlace& place,
             double width) {
    J gate = ZoneAt(id, name, place, width, 3,
                    {{"type", "CheckpointWithHide"},
                     {"consumeObj", Ref(id + "Ring")},
                     {"CheckpointSound", Ref(id + "Sound")}});
    gate["children"] = J::array({ModelAt("Ring", "props/checkpoint", {0, 0}, 0, (width + 2) / 10.4)});
    gate["children"][0]["id"] = id + "Ring";
    gates.push_back(gate);
    gates.push_back(
        {{"id", id + "Sound"},
         {"name", name + "Sound"},
         {"active", false},
         {"components", J::array({{{"type", "AudioSource"}, {"clip", "ui/coin"}, {"volume", 0.8}}})}});
    gateRefs.push_back(Ref(id));
}

namespace {

// The level finish of a level, working the scene's finish popup and the level's gates.
J LevelFinishComponent(const J& gateRefs) {
    // These ids are fixed, so the scene must hold a popup whose parts carry exactly these names.
    return {{"type", "LevelFinish"},
            {"FinishLevelPopup", Ref("finishPopup")},
            {"Stars", J::array({Ref("star1"), Ref("star2"), Ref("star3")})},
            {"LevelRewardTxt", Ref("levelReward")},
            {"LevelRulesRewardTxt", Ref("rulesReward")},
            {"LevelTotalRewardTxt", Ref("totalReward")},
            {"NextLevelBtn", Ref("nextButton")},
            {"Checkpoints", gateRefs}};
}

} // namespace

J FinishZone(const std::string& id, const RoadPlace& place, double across, double length, const J& gateRefs) {
    J zone = ZoneBeside(id, "Finish", place, 0, across, length, LevelFinishComponent(gateRefs));
    // Below 8 metres the arch stops shrinking: across 6 still gives 8 / 12.6, about 0.63.
    zone["children"] =
        J::array({ModelAt("Arch", "props/finish_arch", {0, 0}, 0, std::max(across, 8.0) / 12.6)});
    return zone;
}

J StopZoneFinish(const std::string& id, const RoadPlace& place, double across, double length,
                 const J& gateRefs) {
    J zone = ZoneBeside(id, "Finish", place, 0, across, length, {{"type", "StopZone"}});
    // Apart from the zone, so that driving into the zone does not end the level by itself.
    zone["children"] =
        J::array({{{"name", "LevelFinish"}, {"components", J::array({LevelFinishComponent(gateRefs)})}}});
    return zone;
}

} // namespace scenegen
