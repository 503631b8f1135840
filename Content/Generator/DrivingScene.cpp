#include "Content/Generator/DrivingScene.h"

#include "Content/Generator/SceneFile.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/UiElements.h"

#include <cmath>

namespace scenegen {
namespace {

// The box has a collider and no renderer, so it is not drawn; `component` is what gives it an
// effect.
J Trigger(const std::string& name, J position, J size, J component) {
    return {{"name", name},
            {"position", position},
            {"components",
             J::array({{{"type", "BoxCollider"}, {"size", size}, {"isTrigger", true}}, component})}};
}

// The black screen of a put-back: it fades in while the car is taken back to the start (1.1 s after
// it shows), fades out again and hides itself.
J BlackFade() {
    // The screen is fully black from 0.4 to 1.3 s, so the move at 1.1 s is covered with 0.2 s to
    // spare. Keep that moment inside the hold if the times change.
    J alpha = {{"property", "alpha"},
               {"keys", J::array({{{"time", 0}, {"value", 0}},
                                  {{"time", 0.4}, {"value", 1}},
                                  {{"time", 1.3}, {"value", 1}},
                                  {{"time", 1.8}, {"value", 0}}})}};
    // The switch-off comes at 1.8 s, just as alpha reaches 0; any earlier would cut the fade
    // short.
    J shown = {{"property", "active"},
               {"keys", J::array({{{"time", 0}, {"value", true}}, {{"time", 1.8}, {"value", false}}})}};
    return {{"name", "Fade"}, {"tracks", J::array({alpha, shown})}};
}

} // namespace

DrivingScene::DrivingScene(double groundSize, J spawnPosition, double spawnYaw, bool online) {
    objects.push_back(Sun());
    objects.push_back(Box("Ground", Vec(0, -0.5, 0), RVec(groundSize, 1, groundSize), "Grass"));
    objects.push_back({{"name", "Height Fog Global"}, {"components", J::array({{{"type", "HeightFog"}}})}});
    // The driving camera: the follow camera moves the root; the camera that draws (and that the
    // height fog is for) is the first child of its first child.
    objects.push_back(
        {{"id", "kartCamera"},
         {"name", "KartCamera"},
         {"active", false},
         {"components", J::array({{{"type", "FollowCamera"}}})},
         {"children",
          J::array({{{"name", "Rig"},
                     {"children", J::array({{{"name", "Camera"},
                                             {"tag", "MainCamera"},
                                             {"components", J::array({{{"type", "Camera"}}})}}})}}})}});
    objects.push_back(
        {{"id", "kartCanvas"},
         {"name", "KartCanvas"},
         {"layer", UiLayer},
         {"active", false},
         {"components",
          J::array({PhoneCanvas(0), {{"type", "MobileControls"}, {"BlackCanvasImage", Ref("blackImage")}}})},
         {"children",
          J::array(
              {{{"id", "blackImage"},
                {"name", "BlackImage"},
                {"layer", UiLayer},
                {"active", false},
                {"components",
                 J::array(
                     {{{"type", "UiRect"}, {"anchorMin", J::array({0, 0})}, {"anchorMax", J::array({1, 1})}},
                      {{"type", "Image"}, {"color", Vec(0, 0, 0)}},
                      {{"type", "Animator"}, {"enabled", false}, {"clips", J::array({BlackFade()})}}})}}})}});
    for (J& control : DrivingControls()) objects.back()["children"].push_back(std::move(control));
    objects.push_back(PauseCanvas());
    objects.push_back({{"id", "spawnPoint"},
                       {"name", "SpawnPoint"},
                       {"position", spawnPosition},
                       {"rotation", RVec(0, spawnYaw, 0)}});
    J spawner = {{"type", "SpawnLevel"},
                 {"SpawnPoint", Ref("spawnPoint")},
                 {"KartCameraObj", Ref("kartCamera")},
                 {"KartCanvasObj", Ref("kartCanvas")}};
    if (online) {
        // How the connection goes, across the top of the screen: while it is made, and why it failed,
        // with free ride offline a tap away while the game tries again.
        objects.push_back(
            {{"name", "OnlineCanvas"},
             {"layer", UiLayer},
             {"components", J::array({PhoneCanvas(10)})},
             {"children",
              J::array(
                  {// On a dark card of its own, readable over any street; shown while there is news.
                   WithId("onlineStatusCard",
                          UiObject("StatusCard",
                                   J::array({At(0.5, 0.75, 1140, 132),
                                             Picture("ui/card", Color(0.02, 0.03, 0.06, 0.75))}),
                                   J::array({WithId(
                                       "onlineStatus",
                                       UiObject("Status", J::array({Rect(Pair(0.02, 0.06), Pair(0.98, 0.94)),
                                                                    Label("", 30, Vec(1, 1, 1))})))})),
                          false),
                   TextButton("playOffline", "PlayOfflineButton", "Play offline", 0.5, 0.6, 300, 84,
                              Vec(0.2, 0.5, 0.3),
                              Calls("freeRideConnector", "FreeRideConnector", "PlayOffline"), false)})}});
        objects.push_back({{"id", "freeRideConnector"},
                           {"name", "FreeRideConnector"},
                           {"active", false},
                           {"components", J::array({{{"type", "FreeRideConnector"},
                                                     {"status", Ref("onlineStatus")},
                                                     {"statusCard", Ref("onlineStatusCard")},
                                                     {"offlineButton", Ref("playOffline")}}})}});
        spawner["FreeRideConnectorObj"] = Ref("freeRideConnector");
    }
    objects.push_back({{"id", "level"},
                       {"name", "Level"},
                       {"components", J::array({spawner, {{"type", "GlobalFunctions"}}})}});
    // The edges of the play area put a car that leaves it back at the start.
    const double h = groundSize / 2;
    J edges = J::array();
    const Point sides[] = {{0, h}, {0, -h}, {h, 0}, {-h, 0}};
    for (int i = 0; i < 4; ++i) {
        const bool alongX = i < 2;
        edges.push_back(Trigger("Edge" + std::to_string(i + 1), RVec(sides[i].x, 2, sides[i].z),
                                alongX ? RVec(groundSize, 6, 2) : RVec(2, 6, groundSize),
                                {{"type", "Boundary"}}));
    }
    objects.push_back({{"name", "Boundaries"}, {"children", edges}});
}

void DrivingScene::LeaveOutIndicators() {
    for (auto& o : objects) {
        if (o.value("id", "") != "kartCanvas") continue;
        J& children = o["children"];
        for (auto it = children.begin(); it != children.end();) {
            const std::string id = it->value("id", "");
            it = id == "leftIndicatorButton" || id == "rightIndicatorButton" ? children.erase(it) : it + 1;
        }
    }
}

// The element is moved into the canvas it finds, so the id "kartCanvas" has to occur once in the
// list; a second match would get an emptied value.
void DrivingScene::AddToControls(J element) {
    for (auto& o : objects)
        if (o.value("id", "") == "kartCanvas") o["children"].push_back(std::move(element));
}

void DrivingScene::AddAmbience(const std::string& clip) {
    objects.push_back({{"name", "Ambience"},
                       {"components", J::array({{{"type", "AudioSource"},
                                                 {"clip", clip},
                                                 {"volume", 0.35},
                                                 {"loop", true},
                                                 {"playOnAwake", true}}})}});
}

// The field is replaced as a whole: a second call with the same name drops the earlier levels, and
// an empty `ids` leaves an empty list. The order of `ids` is kept.
void DrivingScene::SetLevels(const std::string& field, const std::vector<std::string>& ids) {
    J refs = J::array();
    for (const auto& id : ids) refs.push_back(Ref(id));
    for (auto& o : objects)
        if (o.value("id", "") == "level") o["components"][0][field] = refs;
}

void DrivingScene::Write(const std::string& folder, const std::string& name) const {
    WriteScene(folder, name, objects);
}

J IntroCamera(Point spawn, double yaw) {
    const double r = yaw * Pi / 180;
    // Turns an offset seen from the car into a world position; height is not turned. The centre is
    // 3 units along z from the spawn. With the spawn at the origin and yaw 0, around(0, 7, -16)
    // gives (0, 7, -13).
    auto around = [&](double right, double up, double ahead) {
        return RVec(spawn.x + right * std::cos(r) + ahead * std::sin(r), up,
                    spawn.z + 3 - right * std::sin(r) + ahead * std::cos(r));
    };
    // The last keys and the event share this value, so the level is started just as the flight
    // ends.
    const double seconds = 3.0;
    J position = {{"property", "position"},
                  {"ease", "Smooth"},
                  {"keys", J::array({{{"time", 0}, {"value", around(0, 7, -16)}},
                                     {{"time", seconds / 2}, {"value", around(11, 3.5, 4)}},
                                     {{"time", seconds}, {"value", around(0, 2.6, -7)}}})}};
    // The middle heading follows from the middle position. From 11 to the right and 4 ahead, the
    // way back to the centre is 11 left and 4 behind, a turn of about -110 degrees from `yaw`.
    // Moving that position key means working this angle out again.
    J rotation = {{"property", "rotation"},
                  {"ease", "Smooth"},
                  {"keys", J::array({{{"time", 0}, {"value", RVec(18, yaw, 0)}},
                                     {{"time", seconds / 2}, {"value", RVec(12, yaw - 110, 0)}},
                                     {{"time", seconds}, {"value", RVec(10, yaw, 0)}}})}};
    // The event calls a component on this same object, so the id here and the one below have to
    // agree.
    J event = {{"time", seconds},
               {"calls", Calls("introCamera", "OnCarCameraFinish", "FinishCarCameraAnim")}};
    // The driving camera has the same "MainCamera" tag, but its root starts inactive, so the two
    // are not both active when the scene begins.
    return {{"id", "introCamera"},
            {"name", "IntroCamera"},
            {"tag", "MainCamera"},
            {"components", J::array({{{"type", "Camera"}},
                                     {{"type", "OnCarCameraFinish"}},
                                     {{"type", "Animator"},
                                      {"clips", J::array({{{"name", "Intro"},
                                                           {"tracks", J::array({position, rotation})},
                                                           {"events", J::array({event})}}})}}})}};
}

} // namespace scenegen
