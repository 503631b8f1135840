#include "Content/Generator/Rules.h"

#include "Content/Generator/Junction.h"
#include "Content/Generator/RuleKinds.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/TrafficPath.h"
#include "Content/Generator/Zones.h"

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace scenegen {
namespace {

void AddSignPopup(const J& rule, const J&, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    // The sign of what comes next ("stop", "deer", ...; give way unless told).
    const std::string sign = "signs/" + rule.value("sign", "give_way");
    if (!std::filesystem::exists(l.models / (sign + ".glb")))
        throw std::runtime_error("a \"sign\" rule of a sign there is no model of: " + sign);
    const std::string n = std::to_string(l.zones.size());
    l.props.push_back(ObjectBeside(
        "signPopupParent" + n, "SignPopupParent", place, l.width / 2 + 2, 2,
        // The sign's popup hides itself 3 s after it shows.
        J::array(
            {{{"type", "HideObject"}, {"ObjToHide", Ref("signPopup" + n)}},
             {{"type", "Animator"},
              {"clips", J::array({{{"name", "Show"},
                                   {"duration", 3.0},
                                   {"events", J::array({{{"time", 3.0},
                                                         {"calls", Calls("signPopupParent" + n, "HideObject",
                                                                         "HideObjNow")}}})}}})}}}),
        J::array({ModelAt("SignPopup", sign, {0, 0}, 180, 1.2)})));
    l.props.back()["children"][0]["id"] = "signPopup" + n;
    l.props.back()["children"][0]["position"] = Vec(0, -2, 0); // on the ground beside the road
    l.zones.push_back(ZoneAt("", "TriggerSignPopup", l.At(at - 20), l.width, 3,
                             {{"type", "TriggerSignPopup"},
                              {"SignPopupParent", Ref("signPopupParent" + n)},
                              {"SignPopup", Ref("signPopup" + n)}}));
}

void AddShownScenery(const J& rule, const J&, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    const std::string n = std::to_string(l.zones.size());
    l.props.push_back(ObjectBeside("shown" + n, "ShownScenery", place, l.width / 2 + 4, 1, J::array()));
    l.props.back()["active"] = false;
    l.zones.push_back(
        ZoneAt("", "TriggerShowDetector", l.At(at - 30), l.width, 3,
               {{"type", "TriggerShowDetector"}, {"ObjectsToShow", J::array({Ref("shown" + n)})}}));
}

// A junction of a rule at `at` (a stop sign, traffic lights): where the side road crosses, just past
// the rule's line, and how far its arms reach out either side.
constexpr double JunctionArm = 25;
double JunctionAt(const LessonPieces& l, double at) {
    return at + l.width / 2 + 2;
}

// Traffic on the side road of a junction with lights: a taxi drives round the side road, across the
// junction and back, held at the mouths of the side road (by `blocker`, the side road's light's
// blocker) while that light is red.
void AddCrossTraffic(LessonPieces& l, double at, const std::string& blocker, const std::string& n) {
    const double centre = JunctionAt(l, at), half = l.width / 2, end = half + JunctionArm - 3;
    // A place of the side road, `across` metres right of the lesson's road and `along` past the
    // centre, heading `turn` degrees off the road.
    auto sideRoad = [&](double across, double along, double turn) {
        return RoadPlace{Beside(l.At(centre + along), across), l.At(centre).yaw + turn};
    };
    J refs = J::array();
    l.props.push_back(TrafficPath("crossPoint" + n,
                                  {sideRoad(end, half / 2, -90), sideRoad(-end, half / 2, -90),
                                   sideRoad(-end, -half / 2, 90), sideRoad(end, -half / 2, 90)},
                                  refs));
    l.props.push_back(
        TrafficCar("crossWheel" + n, "traffic/taxi_yellow", sideRoad(end, half / 2, -90), refs, 7, l.models));
    // A stop in the lane that comes to each mouth; cars stop for what is tagged as a car.
    J stops = J::array();
    for (const double side : {1.0, -1.0})
        stops.push_back(
            {{"name", "Stop"},
             {"tag", "Car"},
             {"position", RVec(side * (half + 3), 0, side * half / 2)},
             {"components", J::array({{{"type", "BoxCollider"}, {"size", RVec(1, 1.5, half - 0.6)}}})}});
    // The lights move the blocker to -2.45 (red: the stops stand in the lane) and -10 (green: under
    // the road) below its parent.
    J held = {{"id", blocker}, {"name", "AiCarBlocker"}, {"position", Vec(0, -2.45, 0)}, {"children", stops}};
    l.props.push_back(ObjectBeside("", "SideRoadStops", l.At(centre), 0, 3.25, J::array(), J::array({held})));
}

void AddTrafficLights(const J& rule, const J& kind, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    const std::string n = std::to_string(l.zones.size());
    // Two lights: ours and the crossing road's. Ours turns green first, after the start delay.
    J lights = J::array();
    const std::string manager = "lightsManager" + n;
    const bool junction = rule.value("junction", false);
    for (int i = 0; i < 2; ++i) {
        const std::string k = n + "_" + std::to_string(i);
        // Ours on the right of the road; the crossing road's on the left, or at a junction on the
        // corner where the side road's traffic comes to it, facing that traffic.
        const bool sideRoad = i == 1 && junction;
        const double half = l.width / 2, centre = JunctionAt(l, at);
        const RoadPlace where =
            sideRoad ? RoadPlace{Beside(l.At(centre + half + 1.5), half + 1.5), place.yaw - 90} : place;
        const double side = i == 0 ? half + 1 : sideRoad ? 0 : -(half + 1);
        J post = SignalHead("red" + k, "green" + k);
        post[1]["active"] = false; // red until the lights start
        if (!sideRoad) post.push_back(AiCarBlocker("blocker" + k, Vec(0, -2.45, -6), RVec(l.width, 2, 1)));
        l.props.push_back(
            ObjectBeside("", "TrafficLight" + std::to_string(i + 1), where, side, 0, J::array(), post));
        // At a junction the side road's light holds the traffic on the side road.
        if (sideRoad) AddCrossTraffic(l, at, "blocker" + k, n);
        J light = {{"AiCarBlocker", Ref("blocker" + k)},
                   {"RedLight", Ref("red" + k)},
                   {"GreenLight", Ref("green" + k)}};
        // Ours switches its red-light zone on and off.
        if (i == 0) light["FailedTraffic"] = Ref(ZoneId(kind, "red", n));
        lights.push_back(light);
    }
    // The lights start as the car comes near, all red; ours turns green first, 7 s later, for 10 s:
    // a car that keeps its speed meets red, one that waits at the line drives on green.
    l.props.push_back(ObjectBeside(manager, "TrafficLightManager", place, 0, 0,
                                   J::array({{{"type", "TrafficLightManager"},
                                              {"currentLightsNbr", 1},
                                              {"waitingTime", 10},
                                              {"delayedStartTime", 7},
                                              {"TrafficLightz", lights}}})));
    l.props.back()["active"] = false;
    l.zones.push_back(ZoneAt("", "TriggerShowDetector", l.At(at - 50), l.width, 3,
                             {{"type", "TriggerShowDetector"}, {"ObjectsToShow", J::array({Ref(manager)})}}));
}

void AddPoliceCheckup(const J& rule, const J& kind, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    // Numbered by what stands along the road: a checkup adds no zone of its own to the rules.
    const std::string n = std::to_string(l.props.size());
    const std::string cam = "policeCamera" + n, parent = "policeCheckup" + n;
    const std::string detector = ZoneId(kind, "drivePast", n);
    const J& closing = TableZone(kind, "closing");
    // The officer waves the car on: the pass shows, the drive-past zone is switched off, the car drives
    // on.
    const std::string siren = "policeCar" + n;
    J events =
        J::array({{{"time", 0.0}, {"calls", Calls(siren, "AudioSource", "Play")}},
                  {{"time", 1.5}, {"calls", Calls(cam, "OnCameraAnimFinish", "Passpolice")}},
                  {{"time", 2.9}, {"calls", Calls(siren, "AudioSource", "Stop")}},
                  {{"time", 2.9}, {"calls", Calls(detector, closing["component"], closing["operation"])}},
                  {{"time", 3.0}, {"calls", Calls(cam, "OnCameraAnimFinish", "FinishCameraAnim")}}});
    // The cut-scene looks back from ahead of the checkup at the stopped car and the police car,
    // drawing slowly closer.
    const double lane = l.width / 2 - 2;
    const Vec3 car{lane, 0.9, 0};
    const Vec3 from{lane + 7, 2.8, 11}, to{lane + 5, 2.2, 7};
    J flight = {{"property", "position"},
                {"ease", "Smooth"},
                {"keys", J::array({{{"time", 0}, {"value", RVec(from.x, from.y, from.z)}},
                                   {{"time", 3.0}, {"value", RVec(to.x, to.y, to.z)}}})}};
    J look = {{"property", "rotation"},
              {"ease", "Smooth"},
              {"keys", J::array({{{"time", 0}, {"value", LookFrom(from, car)}},
                                 {{"time", 3.0}, {"value", LookFrom(to, car)}}})}};
    J camera = {{"id", cam},
                {"name", "PoliceCamera"},
                {"position", RVec(from.x, from.y, from.z)},
                {"rotation", LookFrom(from, car)},
                {"components", J::array({{{"type", "Camera"}},
                                         {{"type", "OnCameraAnimFinish"},
                                          {"CarCameraAnim", Ref("kartCamera")},
                                          {"KartCanvas", Ref("kartCanvas")},
                                          {"withRestartEngine", true},
                                          {"withCanvasShow", true}},
                                         {{"type", "Animator"},
                                          {"clips", J::array({{{"name", "Checkup"},
                                                               {"duration", 3.0},
                                                               {"tracks", J::array({flight, look})},
                                                               {"events", events}}})}}})}};
    camera["active"] = false;
    // The officer stops cars in the checkup lane on the right; a car that keeps to the middle of
    // the road drives past the checkup into the zone behind it.
    J children = J::array(
        {ZoneBeside("", "CheckupScript", {{0, 0}, 0}, lane, 2.4, 3,
                    {{"type", "CheckupScript"},
                     {"KartCam", Ref("kartCamera")},
                     {"KartCanvas", Ref("kartCanvas")},
                     {"CameraToShow", Ref(cam)}}),
         ZoneBeside(detector, TableZone(kind, "drivePast")["component"], {{0, 6}, 0}, -(l.width / 4 + 1),
                    l.width / 2 + 4, 2, ZoneComponent(kind, TableZone(kind, "drivePast"), n, parent)),
         camera});
    // The checkup puts the car 0.7 above its zone: the zone stands that far below the road, its box
    // where the car drives, so the stopped car stands on its wheels.
    children[0]["position"][1] = -0.7;
    children[0]["components"][0]["center"] = Vec(0, 2.2, 0);
    children[1]["components"].push_back(ZoneComponent(kind, closing, n));
    children.push_back(ModelAt("Officer", "props/police_officer", {lane + 2.2, 1}, -90));
    J police = ModelAt("PoliceCar", "traffic/police", {lane + 3.8, -8}, 0);
    // Its siren sounds while the officer has the car stopped.
    police["id"] = siren;
    police["components"] = J::array({PlacedSound("world/police_siren", true, 8)});
    police["children"] = J::array();
    for (const auto& [node, at] : WheelPlaces(l.models, "traffic/police"))
        police["children"].push_back(RimAt(node, "wheels/rim0", at, at[0].get<double>() < 0));
    children.push_back(police);
    J checkup = ObjectBeside(parent, "PoliceCheckup", place, 0, 0, J::array(), children);
    l.props.push_back(checkup);
}

void AddRailwayCrossing(const J& rule, const J& kind, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    const std::string n = std::to_string(l.zones.size());
    // The train waits on the line left of the road and crosses once the car comes near, at 10 m a
    // second: it is on the crossing from 2 s to 5 s after it sets off. Being on the crossing with it
    // is the failure: its zone covers the locomotive and the carriage behind it (from 7 m ahead of
    // the train's origin to 22 m behind it).
    const double from = -28, to = 52;
    const Point start = Beside(place, from), end = Beside(place, to);
    const std::string horn = "trainHorn" + n, bell = "crossingBell" + n;
    const J& onTheTracks = TableZone(kind, "onTheTracks");
    J trainZone = ZoneAt(ZoneId(onTheTracks, n), onTheTracks["component"], {{0, 0}, 0}, 8, 29,
                         ZoneComponent(kind, onTheTracks, n));
    trainZone["position"] = Vec(-7.3, 0, 0);
    trainZone["rotation"] = Vec(0, 90, 0);
    J train = ObjectBeside(
        "train" + n, "Train", place, from, 0,
        J::array(
            {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
             {{"type", "Animator"},
              {"enabled", false},
              {"clips",
               J::array({{{"name", "Cross"},
                          {"duration", 8.0},
                          // The horn as the train sets off and again before the road; the crossing's
                          // bell until it is over.
                          {"events",
                           J::array({{{"time", 0.0},
                                      {"calls", J::array({Call(horn, "AudioSource", "Play"),
                                                          Call(bell, "AudioSource", "Play")})}},
                                     {{"time", 1.2}, {"calls", Calls(horn, "AudioSource", "Play")}},
                                     {{"time", 6.5}, {"calls", Calls(bell, "AudioSource", "Stop")}}})},
                          {"tracks",
                           J::array({{{"property", "position"},
                                      {"keys", J::array({{{"time", 0}, {"value", RVec(start.x, 0, start.z)}},
                                                         {{"time", 8},
                                                          {"value", RVec(end.x, 0, end.z)}}})}}})}}})}}}),
        J::array({trainZone,
                  // Solid as it is drawn, the locomotive and the carriage: a car in its way is struck
                  // by the train's motion.
                  {{"name", "Carriages"},
                   {"rotation", Vec(0, 90, 0)},
                   {"model", "props/train"},
                   {"components", J::array({{{"type", "BoxCollider"},
                                             {"center", Vec(0, 1.95, -7.3)},
                                             {"size", Vec(2.9, 3.9, 28.6)}}})}},
                  {{"id", horn},
                   {"name", "Horn"},
                   {"components", J::array({PlacedSound("world/train_horn", false, 20)})}}}));
    l.props.push_back(train);
    // As the train comes the boom comes down across the road and the red lamps flash in turn, until
    // the train is past; then the boom goes up again.
    J boom = {{"path", "Boom"},
              {"property", "rotation"},
              {"ease", "Smooth"},
              {"keys", J::array({{{"time", 0}, {"value", Vec(0, 0, 85)}},
                                 {{"time", 1.2}, {"value", Vec(0, 0, 0)}},
                                 {{"time", 7.5}, {"value", Vec(0, 0, 0)}},
                                 {{"time", 9}, {"value", Vec(0, 0, 85)}}})}};
    // A barrier for each lane, each with the warning cross on its post: the right one before the line,
    // and the left one beyond it facing the traffic that comes the other way.
    auto barrierFor = [&](const std::string& id, const RoadPlace& stand, double side, double yaw) {
        J tracks = J::array({boom});
        J flashes = J::array();
        for (const double lamp : {-1.0, 1.0}) {
            const std::string name = lamp < 0 ? "Flash_L" : "Flash_R";
            J keys = J::array();
            for (double t = 0; t < 8; t += 0.5)
                keys.push_back({{"time", t}, {"value", (static_cast<int>(t * 2) % 2 == 0) == (lamp < 0)}});
            keys.push_back({{"time", 8}, {"value", false}});
            tracks.push_back({{"path", name}, {"property", "active"}, {"keys", keys}});
            J flash = Box(name, Vec(lamp * 0.35, 1.8, 0.16), Vec(0.2, 0.2, 0.03), "SignalRed", 0, 0, false);
            flash["active"] = false;
            flashes.push_back(flash);
        }
        J barrier =
            ObjectBeside(id, "Barrier", stand, side, 0,
                         J::array({{{"type", "Animator"},
                                    {"enabled", false},
                                    {"clips", J::array({{{"name", "Close"}, {"tracks", tracks}}})}}}));
        barrier["children"] = flashes;
        barrier["model"] = "props/railway_barrier";
        barrier["rotation"] = RVec(0, yaw, 0);
        return barrier;
    };
    J barrier = barrierFor("barrier" + n, l.At(at - 6), l.width / 2 + 0.8, place.yaw + 180);
    barrier["children"].push_back({{"id", bell},
                                   {"name", "Bell"},
                                   {"components", J::array({PlacedSound("world/crossing_bell", true, 6)})}});
    l.props.push_back(barrier);
    l.props.push_back(barrierFor("farBarrier" + n, l.At(at + 6), -(l.width / 2 + 0.8), place.yaw));
    // The line: steel rails across the road, on sleepers and a bed of ballast either side of it.
    J rails = J::array();
    const double first = from - 25, last = to + 25, road = l.width / 2 + 1;
    for (const double z : {-0.75, 0.75})
        rails.push_back(Box("Rail", RVec((first + last) / 2, 0.06, z), RVec(last - first, 0.12, 0.08), "Rail",
                            0, 0, false));
    for (const double side : {-1.0, 1.0}) {
        const double near = side * road, far = side < 0 ? first : last;
        rails.push_back(Box("Ballast", RVec((near + far) / 2, 0.05, 0), RVec(std::fabs(far - near), 0.1, 3.2),
                            "Ballast", 0, 0, false));
        for (double x = near; std::fabs(x) < std::fabs(far); x += side * 0.7)
            rails.push_back(Box("Sleeper", RVec(x, 0.08, 0), Vec(0.25, 0.1, 2.5), "Sleeper", 0, 0, false));
    }
    l.props.push_back(ObjectBeside("", "Railway", place, 0, 0, J::array(), rails));
    l.clearStrips.push_back({{Beside(place, from - 25), Beside(place, to + 25)}, 3});
    l.zones.push_back(ZoneAt("", "RailroadCheckup", l.At(at - 40), l.width, 3,
                             {{"type", "RailroadCheckup"},
                              {"Train", Ref("train" + n)},
                              {"Barrier", Ref("barrier" + n)},
                              {"Barrier1", Ref("farBarrier" + n)}}));
}

void AddRoadWorks(const J& rule, const J&, LessonPieces& l) {
    const double at = Needed(rule, "at");
    // Road works close the right half of the road for 20 m: the careful driver takes the left
    // lane past them (the pass zone), the reckless one drives through the works (the failure zone).
    const RoadPlace middle = l.At(at + 10);
    J cones = J::array();
    for (int i = 0; i <= 4; ++i) cones.push_back(ModelAt("Cone", "props/cone", {0, 5.0 * i - 10}, 0));
    cones.push_back(ModelAt("Barrier", "props/road_barrier", {l.width / 4, -11}, 0));
    cones.push_back(ModelAt("Digger", "props/digger", {l.width / 4 + 0.5, 2}, 200));
    l.props.push_back(ObjectBeside("", "RoadWorks", middle, 0.6, 0, J::array(), cones));
}

void AddCrosswalk(const J& rule, const J& kind, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    const std::string n = std::to_string(l.zones.size());
    // As the car comes near, a pedestrian steps onto the crosswalk from the left kerb, waits in the
    // middle of the road and walks on to the right kerb; driving into them is the failure. The
    // careful driver stops before the stripes until the road is clear.
    const double kerb = l.width / 2 + 2;
    J walk = {{"path", "Pedestrian"},
              {"property", "position"},
              {"keys", J::array({{{"time", 0}, {"value", RVec(-kerb, 1, 0)}},
                                 {{"time", 2.0}, {"value", Vec(0, 1, 0)}},
                                 {{"time", 7.0}, {"value", Vec(0, 1, 0)}},
                                 {{"time", 9.0}, {"value", RVec(kerb, 1, 0)}}})}};
    J pedestrian = {
        {"name", "Pedestrian"},
        {"position", RVec(-kerb, 1, 0)},
        {"components", J::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                                 {{"type", "BoxCollider"}, {"size", Vec(1.2, 2, 1.2)}, {"isTrigger", true}},
                                 ZoneComponent(kind, TableZone(kind, "pedestrian"), n)})},
        {"children", J::array({ModelAt("Figure", "props/pedestrian", {0, 0}, 90)})}};
    pedestrian["children"][0]["position"] = Vec(0, -1, 0);
    J crossing =
        ObjectBeside("crossing" + n, "Crossing", place, 0, 0,
                     J::array({{{"type", "Animator"},
                                {"clips", J::array({{{"name", "Walk"}, {"tracks", J::array({walk})}}})}}}),
                     J::array({pedestrian}));
    crossing["active"] = false;
    l.props.push_back(crossing);
    J stripes = J::array();
    for (int i = 0; i < 5; ++i)
        stripes.push_back(Box("Stripe", RVec(l.width * (i - 2) / 5.0, 0.025, 0), RVec(l.width / 10, 0.01, 3),
                              "RoadMarking", 0, 0, false));
    l.props.push_back(ObjectBeside("", "CrosswalkStripes", place, 0, 0, J::array(), stripes));
    l.zones.push_back(
        ZoneAt("", "TriggerShowDetector", l.At(at - 45), l.width, 3,
               {{"type", "TriggerShowDetector"}, {"ObjectsToShow", J::array({Ref("crossing" + n)})}}));
}

// The pass of a road hazard (deer, rocks), which no zone of the rules judges: a zone past it that
// shows the hub's pass popup, `passShow`. Each hazard carries the zone's link (HazardLink), so that
// the zone is live while they all are and goes when the car hits one (the car's danger detector
// destroys what it hits).
J HazardPassZone(const std::string& id, const RoadPlace& place, double width, const std::string& passShow) {
    return ZoneAt(id, "HazardPassed", place, width, 3,
                  {{"type", "TriggerEvent"}, {"onEnter", Calls("ruleHub", "Warnings", passShow)}});
}
J HazardLink(const std::string& passZone) {
    return {{"type", "ActivationLink"}, {"shownWhileActive", J::array({Ref(passZone)})}};
}

void AddFallingRocks(const J& rule, const J& kind, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const std::string n = std::to_string(l.zones.size());
    J rocks = J::array();
    // Each rock is about a cubic metre of stone, as heavy as two cars: a car that meets one is stopped.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "rock" + n + "_" + std::to_string(i);
        l.props.push_back(ObjectBeside(
            id, "Rock", l.At(at + 4 * i), 0, 12,
            J::array({{{"type", "SphereCollider"}, {"radius", 0.8}},
                      {{"type", "Rigidbody"}, {"mass", 2500}, {"isKinematic", true}, {"useGravity", false}},
                      HazardLink("rocksPassed" + n)})));
        l.props.back()["tag"] = "Rocks";
        l.props.back()["active"] = false;
        J stone = ModelAt("Stone", "props/rock_large", {0, 0}, 70.0 * i, 0.6);
        stone["position"] = Vec(0, -0.45, 0);
        l.props.back()["children"] = J::array({stone});
        rocks.push_back(Ref(id));
    }
    // The rocks come down onto the road as the car comes near, from high above (they show just
    // before they fall): a car driving on meets them (the car's danger detector counts the hit);
    // the careful driver waits for them to land and drives round them.
    l.zones.push_back(ZoneAt("", "TriggerShowDetector", l.At(at - 33), l.width, 3,
                             {{"type", "TriggerShowDetector"}, {"ObjectsToShow", rocks}}));
    l.zones.push_back(ZoneAt("", "RockFallTrigger", l.At(at - 30), l.width, 3,
                             {{"type", "RockFallTrigger"}, {"Rocks", rocks}}));
    l.zones.push_back(
        HazardPassZone("rocksPassed" + n, l.At(at + 26), l.width, TablePopup(kind, "pass")["show"]));
    l.zones.back()["active"] = false; // live once the rocks are out
}

void AddDeer(const J& rule, const J& kind, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    const std::string n = std::to_string(l.zones.size());
    // As the car comes near, two deer step out of the woods on the left, stand on the road for a
    // while and leap off to the right. A car that drives on meets them (its danger detector counts
    // the hit); the careful driver stops and waits until they have gone.
    const double kerb = l.width / 2 + 3;
    J deer = J::array();
    const struct { double across, along, delay; } herd[] = {{-0.5, 0, 0}, {1.8, 5, 0.6}};
    for (std::size_t i = 0; i < std::size(herd); ++i) {
        const auto& d = herd[i];
        const std::string name = "Deer" + std::to_string(i + 1);
        // Each deer walks by its own clip, which goes with it when the car hits it.
        J walk = {{"property", "position"},
                  {"keys", J::array({{{"time", 0}, {"value", RVec(-kerb, 0, d.along)}},
                                     {{"time", 1.4 + d.delay}, {"value", RVec(d.across, 0, d.along)}},
                                     {{"time", 7.0 + d.delay}, {"value", RVec(d.across, 0, d.along)}},
                                     {{"time", 8.5 + d.delay}, {"value", RVec(kerb + 4, 0, d.along)}}})}};
        J animal = {
            {"name", name},
            {"tag", "Deer"},
            {"position", RVec(-kerb, 0, d.along)},
            {"components",
             J::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                       {{"type", "BoxCollider"}, {"center", Vec(0, 0.8, 0)}, {"size", Vec(1.6, 1.6, 0.6)}},
                       HazardLink("deerPassed" + n),
                       {{"type", "Animator"},
                        {"clips", J::array({{{"name", "Cross"}, {"tracks", J::array({walk})}}})}}})},
            {"children", J::array({ModelAt("Figure", "props/deer", {0, 0}, 90)})}};
        deer.push_back(animal);
    }
    J herdObject = ObjectBeside("deer" + n, "DeerCrossing", place, 0, 0, J::array(), deer);
    herdObject["active"] = false;
    l.props.push_back(herdObject);
    l.zones.push_back(
        ZoneAt("", "TriggerShowDetector", l.At(at - 45), l.width, 3,
               {{"type", "TriggerShowDetector"}, {"ObjectsToShow", J::array({Ref("deer" + n)})}}));
    l.zones.push_back(
        HazardPassZone("deerPassed" + n, l.At(at + 20), l.width, TablePopup(kind, "pass")["show"]));
    l.zones.back()["active"] = false; // live once the deer are out
}

void AddTunnel(const J& rule, const J&, LessonPieces& l) {
    const double from = Needed(rule, "from"), to = Needed(rule, "to");
    // A tunnel over a straight stretch of the road, for the eye only: tiled walls under a vault of
    // concrete, lit by lamps along both walls, through a ridge of the land between two hills, with a
    // portal at each end.
    const RoadPlace middle = l.At((from + to) / 2);
    const double length = to - from, half = l.width / 2 + 1.5;
    J parts = J::array();
    for (const double side : {1.0, -1.0}) {
        parts.push_back(
            Box("Wall", RVec(side * (half + 0.5), 3, 0), RVec(1, 6, length), "TunnelWall", 0, 0, false));
        for (const double end : {-1.0, 1.0})
            parts.push_back(Box("Portal", RVec(side * (half + 1.5), 4.5, end * (length / 2 + 0.5)),
                                RVec(3, 9, 1), "Concrete", 0, 0, false));
        parts.push_back(
            {{"name", "Hillside"},
             {"position", RVec(side * (half + 1 + length * 0.3), -0.05, 0)},
             {"scale", RVec(length * 0.3 + 0.5, 11, length / 2 + 6)},
             {"components", J::array({{{"type", "MeshFilter"}, {"model", "props/hill"}, {"mesh", "Hill"}},
                                      {{"type", "MeshRenderer"}, {"materials", J::array({l.ground})}}})}});
        for (double z = -length / 2 + 6; z < length / 2 - 3; z += 12)
            parts.push_back(Box("Lamp", RVec(side * (half - 0.02), 5.2, z), Vec(0.06, 0.12, 1.4), "LampGlow",
                                0, 0, false));
    }
    parts.push_back(Box("Roof", Vec(0, 6.5, 0), RVec(2 * half + 2, 1, length), "Concrete", 0, 0, false));
    parts.push_back(Box("Ridge", Vec(0, 7.5, 0), RVec(2 * half + 6, 1, length + 2), l.ground, 0, 0, false));
    for (const double end : {-1.0, 1.0})
        parts.push_back(Box("Lintel", RVec(0, 7.5, end * (length / 2 + 0.5)), RVec(2 * half + 6, 3, 1),
                            "Concrete", 0, 0, false));
    for (double z = -length / 2 + 12; z < length / 2 - 6; z += 24)
        parts.push_back({{"name", "Light"},
                         {"position", RVec(0, 5.6, z)},
                         {"rotation", Vec(90, 0, 0)},
                         {"components", J::array({{{"type", "Light"},
                                                   {"lightType", "Point"},
                                                   {"color", Color(1, 0.85, 0.62, 1)},
                                                   {"intensity", 1.2},
                                                   {"range", 13}}})}});
    l.props.push_back(ObjectBeside("", "Tunnel", middle, 0, 0, J::array(), parts));
    l.clearStrips.push_back({{l.At(from - 4).at, l.At(to + 4).at}, half + 2});
}

void AddTrafficCar(const J& rule, const J&, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const std::string n = std::to_string(l.zones.size());
    // A traffic car driving to and fro alongside on its own lane, stopping for what comes in
    // front of it.
    const TrafficLane lane = TrafficLaneOf(rule, l.width);
    l.clearStrips.push_back(
        {{Beside(l.At(lane.from - 5), lane.side), Beside(l.At(lane.to + 5), lane.side)}, lane.width / 2});
    J refs = J::array();
    auto onLane = [&](double d) { return RoadPlace{Beside(l.At(d), lane.side), l.At(d).yaw}; };
    l.props.push_back(TrafficPath("trafficPoint" + n, {onLane(lane.from), onLane(lane.to)}, refs));
    const RoadPlace middle = l.At((lane.from + lane.to) / 2);
    l.props.push_back(
        ObjectBeside("", "TrafficLane", middle, lane.side, 0, J::array(),
                     J::array({Box("Road", Vec(0, 0.01, 0), RVec(lane.width, 0.02, lane.to - lane.from + 10),
                                   "Road", 0, 0, false)})));
    l.props.push_back(TrafficCar("trafficWheel" + n, "traffic/hatch_blue", onLane(at), refs, 8, l.models));
}

void AddGuidanceArrows(const J& rule, const J&, LessonPieces& l) {
    const double at = Needed(rule, "at");
    const RoadPlace place = l.At(at);
    const std::string n = std::to_string(l.zones.size());
    J arrows = J::array();
    for (int i = 0; i < 3; ++i)
        arrows.push_back(
            {{"name", "Arrow"},
             {"tag", "Arrows"},
             {"position", RVec(0, 0.05, 6.0 * i)},
             {"components",
              J::array({{{"type", "BoxCollider"}, {"size", Vec(1, 0.2, 2)}, {"isTrigger", true}}})},
             // A chevron painted on the road, pointing the way.
             {"children",
              J::array(
                  {Box("Left", Vec(-0.45, 0, 0), Vec(0.25, 0.02, 1.4), "RoadMarking", 35, 0, false),
                   Box("Right", Vec(0.45, 0, 0), Vec(0.25, 0.02, 1.4), "RoadMarking", -35, 0, false)})}});
    J group = ObjectBeside("arrows" + n, "GuidanceArrows", place, 0, 0, J::array(), arrows);
    group["active"] = false;
    l.props.push_back(group);
    l.zones.push_back(ZoneAt("", "ArrowsDetectEnable", l.At(at - 20), l.width, 3,
                             {{"type", "ArrowsDetectEnable"}, {"ArrowsParent", Ref("arrows" + n)}}));
    l.zones.push_back(
        ZoneAt("", "FrontArrowsCollider", l.At(at + 20), l.width, 30, {{"type", "FrontArrowsCollider"}}));
}

// What a kind of rule places beside its row of the table: scenery the table does not describe.
using RuleBuilder = void (*)(const J& rule, const J& kind, LessonPieces&);

const std::map<std::string, RuleBuilder>& RuleBuilders() {
    static const std::map<std::string, RuleBuilder> builders{
        {"sign", AddSignPopup},
        {"show", AddShownScenery},
        {"trafficLights", AddTrafficLights},
        {"police", AddPoliceCheckup},
        {"railroad", AddRailwayCrossing},
        {"construction", AddRoadWorks},
        {"crosswalk", AddCrosswalk},
        {"rocks", AddFallingRocks},
        {"traffic", AddTrafficCar},
        {"arrows", AddGuidanceArrows},
        {"deer", AddDeer},
        {"tunnel", AddTunnel},
    };
    return builders;
}

} // namespace

void AddRule(const J& rule, const RuleKinds& kinds, LessonPieces& lesson) {
    const J& kind = kinds.Of(rule);
    // The rule's objects are numbered by the zones before it.
    const std::string n = std::to_string(lesson.zones.size());
    if (const auto builder = RuleBuilders().find(kind["id"]); builder != RuleBuilders().end())
        builder->second(rule, kind, lesson);
    else if (kind.contains("zones"))
        for (const J& zone : kind["zones"])
            if (!zone.contains("place"))
                throw std::runtime_error("the rule table's \"" + kind["id"].get<std::string>() +
                                         "\" has a zone \"" + zone["zone"].get<std::string>() +
                                         "\" without a place, and no builder of the generator places it");
    PlaceFromTable(rule, kind, lesson, n);
    // A stop sign or traffic lights at a junction: the side road crosses just past the line.
    if (rule.value("junction", false)) {
        const double half = lesson.width / 2;
        JunctionPiece junction =
            Junction(lesson.At(JunctionAt(lesson, Needed(rule, "at"))), lesson.width, JunctionArm, half + 3);
        lesson.props.push_back(std::move(junction.object));
        lesson.clearStrips.push_back(std::move(junction.ground));
    }
}

} // namespace scenegen
