// The garage's car templates, dressed by the places their models mark: a catalogue car drives as its
// file says, on wheel colliders at its model's wheel places, with its lights at the model's lamps and
// its stickers and spoilers where the model has room for them.

#include "Content/Modeller/Catalogue.h"
#include "Platform/Backends/UiPictures.h"
#include "Platform/ContentError.h"
#include "Platform/Rendering/Layers.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleLight.h"
#include "Scripts/Garage/CarCustomization.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rw::modeller {

namespace {

using J = nlohmann::ordered_json;
using catalogue::CatalogueCar;

// Per wheel, for a car of ReferenceMass; a heavier car gets more in proportion.
constexpr int Spring = 35000, Damper = 4500, Brake = 2400;
// Metres from the underside of the body's solid shape up to its bumpers' lower edge.
constexpr double Bumper = 0.35;
constexpr int ReferenceMass = 1200;
constexpr double Gravity = 9.81;
// Headlights light every layer but the default one until a lesson adds it.
constexpr std::uint32_t AllButDefault = AllLayers & ~LayerBit(0);

// A length for a template: the nearest number of four decimals, 0.1234 rather than 0.12341234.
double Short(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return std::strtod(text, nullptr);
}

// A length the modeller wrote into a model or cars.json, as the file has it.
double Written(float v) {
    return Tidy(v);
}

J Point(double x, double y, double z) {
    return J::array({x, y, z});
}

VehicleDrive DriveOf(const std::string& drive) {
    if (drive == "AWD") return VehicleDrive::AllWheelDrive;
    if (drive == "FWD") return VehicleDrive::FrontWheelDrive;
    return VehicleDrive::RearWheelDrive;
}

// The parts of a car model the template refers to, among the children of its root.
class CarModel {
public:
    CarModel(const Model& model, const CatalogueCar& car) : model_(model), car_(car) {}

    const std::string& name() const { return model_.root.name; }

    // Where the node is, as the model file writes it (nothing written for the origin).
    J At(const std::string& node) const {
        const V3 p = Node(node).position;
        if (p.x == 0 && p.y == 0 && p.z == 0) return J::array({0, 0, 0});
        return Point(Written(p.x), Written(p.y), Written(p.z));
    }
    std::array<double, 3> Place(const std::string& node) const {
        const J at = At(node);
        return {at[0].get<double>(), at[1].get<double>(), at[2].get<double>()};
    }

    // The material slot of the node's mesh drawn in `material`: its place among the parts drawn.
    int Slot(const std::string& node, const std::string& material) const {
        int slot = 0;
        for (const Part& part : Node(node).parts) {
            if (part.mesh.indices.empty()) continue;
            if (part.material == material) return slot;
            ++slot;
        }
        Fail("the model " + name() + "/" + node + " has no " + material);
    }

    // The corners of the box round the node's parts drawn.
    std::pair<std::array<double, 3>, std::array<double, 3>> Bounds(const std::string& node) const {
        std::array<double, 3> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const Part& part : Node(node).parts) {
            if (part.mesh.indices.empty()) continue;
            V3 a = part.mesh.positions[0], b = a;
            for (const V3& p : part.mesh.positions) {
                a = {std::fmin(a.x, p.x), std::fmin(a.y, p.y), std::fmin(a.z, p.z)};
                b = {std::fmax(b.x, p.x), std::fmax(b.y, p.y), std::fmax(b.z, p.z)};
            }
            const std::array<double, 3> partLo{a.x, a.y, a.z}, partHi{b.x, b.y, b.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], partLo[k]);
                hi[k] = std::max(hi[k], partHi[k]);
            }
        }
        return {lo, hi};
    }

    [[noreturn]] void Fail(const std::string& what) const { ThrowContentError(car_.file.string(), what); }

private:
    const rw::modeller::Node& Node(const std::string& name) const {
        for (const rw::modeller::Node& child : model_.root.children)
            if (child.name == name) return child;
        Fail("the model " + this->name() + " has no node " + name);
    }

    const Model& model_;
    const CatalogueCar& car_;
};

J Wheel(const std::string& id, const std::string& name, const J& centre, const CatalogueCar& car) {
    const double radius = Written(car.wheelPlaces.radius),
                 suspension = Written(CarCustomization::DefaultSuspension);
    const double massShare = car.mass / static_cast<double>(ReferenceMass);
    const double sag = car.mass * Gravity / 4 / (static_cast<double>(Spring) * car.mass / ReferenceMass);
    const bool left = centre[0].get<double>() < 0;
    const catalogue::WheelSet& own = car.parts.wheels.front();
    const std::string rim = RimModelPath(own.rim);
    J visual = {
        {"name", "wheel"},
        {"position", J::array({0, Short(sag - suspension), 0})},
        {"rotation", J::array({0, left ? 180 : 0, 0})},
        {"components", J::array({{{"type", "MeshFilter"}, {"model", rim}, {"mesh", "Rim"}},
                                 {{"type", "MeshRenderer"},
                                  {"materials", J::array({own.finish, own.trim, "WheelDark"})}}})},
        {"children",
         J::array({{{"name", "Tyre"},
                    {"components",
                     J::array({{{"type", "MeshFilter"}, {"model", rim}, {"mesh", "Tyre"}},
                               {{"type", "MeshRenderer"}, {"materials", J::array({"WheelTyre"})}}})}}})}};
    if (const double scale = Short(radius / Written(RimRadius)); scale != 1)
        visual["scale"] = Point(scale, scale, scale);
    // Mounted where the wheel's centre is with the suspension compressed all the way, so that the car
    // at rest stands on its wheels as modelled.
    return {{"id", id},
            {"name", name},
            {"position", J::array({centre[0], Short(radius + suspension - sag), centre[2]})},
            {"components",
             J::array({{{"type", "WheelCollider"},
                        {"radius", radius},
                        {"suspensionDistance", suspension},
                        {"suspensionSpring", std::lrint(Spring * massShare)},
                        {"suspensionDamper", std::lrint(Damper * massShare)},
                        {"mass", 20},
                        {"friction", car.grip}},
                       {{"type", "VehicleWheel"}, {"wheelCollider", {{"ref", id}}}, {"camber", 0}}})},
            {"children", J::array({visual})}};
}

// Which way a light of the car shines: ahead (a headlight's beam dipped a little towards the road),
// or back.
enum class Facing { Ahead, Dipped, Back };

J LightObject(const std::string& name, const J& light, std::array<double, 3> at, const J& switched,
              Facing facing = Facing::Ahead) {
    J source = {{"type", "Light"}, {"enabled", false}};
    for (const auto& [key, value] : light.items()) source[key] = value;
    J object = {{"name", name},
                {"position", Point(Short(at[0]), Short(at[1]), Short(at[2]))},
                {"components", J::array({switched, source})}};
    if (facing == Facing::Back) object["rotation"] = J::array({0, 180, 0});
    if (facing == Facing::Dipped) object["rotation"] = J::array({4, 0, 0});
    return object;
}

// The car's lights at its lamps: head and park lights at the head lamps, the rest at the tail lamps,
// which glow dimly with the park lights and brightly when braking.
J Lights(const CarModel& model) {
    const J head = {{"lightType", "Spot"}, {"color", J::array({1, 0.97, 0.9})},
                    {"intensity", 3.5},    {"range", 38},
                    {"spotAngle", 60},     {"cullingMask", AllButDefault}};
    const J high = {{"lightType", "Spot"}, {"color", J::array({1, 0.98, 0.95})},
                    {"intensity", 2.2},    {"range", 80},
                    {"spotAngle", 40},     {"cullingMask", AllButDefault}};
    const J brake = {
        {"lightType", "Point"}, {"color", J::array({1, 0.05, 0.05})}, {"intensity", 1}, {"range", 3}};
    const J reverse = {
        {"lightType", "Point"}, {"color", J::array({1, 1, 1})}, {"intensity", 1}, {"range", 4}};
    const J blinker = {
        {"lightType", "Point"}, {"color", J::array({1, 0.6, 0})}, {"intensity", 1}, {"range", 2}};
    const J park = {
        {"lightType", "Point"}, {"color", J::array({1, 1, 0.9})}, {"intensity", 0.5}, {"range", 1.5}};
    const J tail = {
        {"lightType", "Point"}, {"color", J::array({1, 0.05, 0.05})}, {"intensity", 0.35}, {"range", 1.5}};
    using Type = VehicleLight::LightType;
    using Side = VehicleLight::IndicatorSide;
    auto kind = [](Type type) { return J{{"type", "VehicleLight"}, {"lightType", static_cast<int>(type)}}; };
    auto lamp = [&](Type type, const std::string& node) {
        J s = kind(type);
        s["lamp"] = node;
        return s;
    };
    auto indicator = [&](Side side) {
        J s = kind(Type::Indicator);
        s["indicatorSide"] = static_cast<int>(side);
        return s;
    };
    const auto [hx, hy, headZ] = model.Place("HeadLight_R");
    const auto [tx, ty, tailZ] = model.Place("TailLight_R");
    const double hz = headZ + 0.04, tz = tailZ - 0.04; // just clear of the lamps
    auto at = [](double x, double y, double z) { return std::array<double, 3>{x, y, z}; };
    return J::array({
        LightObject("HeadLight_L", head, at(-hx, hy, hz), lamp(Type::HeadLight, "HeadLight_L"),
                    Facing::Dipped),
        LightObject("HeadLight_R", head, at(hx, hy, hz), lamp(Type::HeadLight, "HeadLight_R"),
                    Facing::Dipped),
        LightObject("HighBeamHeadLight_L", high, at(-hx * 0.8, hy, hz), kind(Type::HighBeamHeadLight)),
        LightObject("HighBeamHeadLight_R", high, at(hx * 0.8, hy, hz), kind(Type::HighBeamHeadLight)),
        LightObject("BrakeLight_L", brake, at(-tx, ty, tz), lamp(Type::BrakeLight, "TailLight_L"),
                    Facing::Back),
        LightObject("BrakeLight_R", brake, at(tx, ty, tz), lamp(Type::BrakeLight, "TailLight_R"),
                    Facing::Back),
        LightObject("ReverseLight_L", reverse, at(-tx * 0.6, ty - 0.05, tz), kind(Type::ReverseLight),
                    Facing::Back),
        LightObject("ReverseLight_R", reverse, at(tx * 0.6, ty - 0.05, tz), kind(Type::ReverseLight),
                    Facing::Back),
        LightObject("Indicator_FL", blinker, at(-hx - 0.15, hy - 0.03, hz), indicator(Side::Left)),
        LightObject("Indicator_FR", blinker, at(hx + 0.15, hy - 0.03, hz), indicator(Side::Right)),
        LightObject("Indicator_RL", blinker, at(-tx - 0.12, ty, tz), indicator(Side::Left), Facing::Back),
        LightObject("Indicator_RR", blinker, at(tx + 0.12, ty, tz), indicator(Side::Right), Facing::Back),
        LightObject("ParkLight_L", park, at(-hx, hy - 0.05, hz), kind(Type::ParkLight)),
        LightObject("ParkLight_R", park, at(hx, hy - 0.05, hz), kind(Type::ParkLight)),
        LightObject("TailLamp_L", tail, at(-tx, ty, tz), lamp(Type::ParkLight, "TailLight_L"), Facing::Back),
        LightObject("TailLamp_R", tail, at(tx, ty, tz), lamp(Type::ParkLight, "TailLight_R"), Facing::Back),
    });
}

// A picture on each side's sticker place, facing out (its +z), 1 x 1 scaled to the place's size.
J Stickers(const CarModel& model) {
    const auto [lo, hi] = model.Bounds("StickerSpot");
    const double y = Short((lo[1] + hi[1]) / 2), z = Short((lo[2] + hi[2]) / 2);
    const J scale = J::array({Short(hi[2] - lo[2]), Short(hi[1] - lo[1]), 1});
    const J sticker = {
        {"type", "Image"}, {"sprite", ""}, {"color", J::array({0, 0, 0, 0})}, {"raycastTarget", false}};
    return J::array({{{"id", "stickerR"},
                      {"name", "Sticker_R"},
                      {"position", Point(Short(hi[0] + 0.002), y, z)},
                      {"rotation", J::array({0, 90, 0})},
                      {"scale", scale},
                      {"components", J::array({sticker})}},
                     {{"id", "stickerL"},
                      {"name", "Sticker_L"},
                      {"position", Point(Short(lo[0] - 0.002), y, z)},
                      {"rotation", J::array({0, -90, 0})},
                      {"scale", scale},
                      {"components", J::array({sticker})}}});
}

J Spoilers(const CarModel& model, const CatalogueCar& car) {
    const double across = Short((Written(car.body.width) - 0.2) / Written(SpoilerSpan));
    J spoilers = J::array();
    for (std::size_t k = 0; k < car.parts.spoilers.size(); ++k)
        spoilers.push_back({{"id", "spoiler" + std::to_string(k)},
                            {"name", "Spoiler" + std::to_string(k)},
                            {"active", false},
                            {"position", model.At("SpoilerMount")},
                            {"scale", J::array({across, 1, 1})},
                            {"model", SpoilerModelPath(static_cast<int>(k))}});
    return spoilers;
}

// The shop's entries of the car's applier; each refers to a model or a picture the game has.
void AddPartsOnOffer(J& applier, const CatalogueCar& car, const CarModel& model, const ModelFiles& models) {
    auto modelled = [&](const std::string& path) {
        if (std::none_of(models.begin(), models.end(), [&](const ModelFile& f) { return f.path == path; }))
            model.Fail("\"parts\": there is no model " + path);
    };
    auto picture = [&](const std::string& kind, std::size_t k) {
        const std::string sprite = kind + "/" + std::to_string(k);
        if (!PaintGaragePicture(sprite)) model.Fail("\"parts\": \"" + kind + "\" has no picture " + sprite);
        return sprite;
    };
    const catalogue::PartsOnOffer& parts = car.parts;
    J wheels = J::array();
    for (const catalogue::WheelSet& set : parts.wheels) {
        modelled(RimModelPath(set.rim));
        wheels.push_back({{"WheelMesh", {{"model", RimModelPath(set.rim)}, {"mesh", "Rim"}}},
                          {"MaterialReplace1", set.finish},
                          {"MaterialReplace2", set.trim},
                          {"WheelImage", picture("wheels", static_cast<std::size_t>(set.rim))},
                          {"Price", set.price}});
    }
    J prints = J::array(), stickers = J::array(), engine = J::array(), suspension = J::array(),
      spoilers = J::array();
    for (std::size_t k = 0; k < parts.prints.size(); ++k)
        prints.push_back({{"PrintImage", picture("prints", k)},
                          {"PrintTexture", picture("prints", k)},
                          {"Price", parts.prints[k]}});
    for (std::size_t k = 0; k < parts.stickers.size(); ++k)
        stickers.push_back({{"StickerImage", picture("stickers", k)},
                            {"StickerTexture", picture("stickers", k)},
                            {"Price", parts.stickers[k]}});
    for (std::size_t k = 0; k < parts.engine.size(); ++k)
        engine.push_back({{"EngineImage", picture("engine", k)},
                          {"EngineTexture", picture("engine", k)},
                          {"Price", parts.engine[k]}});
    for (const int price : parts.suspension) suspension.push_back({{"Price", price}});
    for (std::size_t k = 0; k < parts.spoilers.size(); ++k) {
        modelled(SpoilerModelPath(static_cast<int>(k)));
        spoilers.push_back({{"Price", parts.spoilers[k]},
                            {"SpoilerImage", picture("spoilers", k)},
                            {"SpoilerTexture", picture("spoilers", k)}});
    }
    applier["wheelsCollection"] = wheels;
    applier["printsCollection"] = prints;
    applier["stickersCollection"] = stickers;
    applier["engineCollection"] = engine;
    applier["suspensionCollection"] = suspension;
    applier["spoilerCollection"] = spoilers;
}

} // namespace

std::string CarTemplateJson(const CatalogueCar& car, const ModelFiles& models) {
    const std::string path = CarModelPath(car);
    const auto file =
        std::find_if(models.begin(), models.end(), [&](const ModelFile& f) { return f.path == path; });
    if (file == models.end()) ThrowContentError(car.file.string(), "there is no model " + path);
    const CarModel model(file->model, car);
    const double floor = model.Bounds("Body").first[1];
    const double height = Written(car.body.roof + 0.04f), width = Written(car.body.width),
                 length = Written(car.body.length);
    auto ref = [&](const std::string& node) {
        return J{{"ref", "car"}, {"path", model.name() + "/" + node}};
    };
    const WheelLayout& w = car.wheelPlaces;
    const double r = Written(w.radius);
    const J wheels =
        J::array({Wheel("flw", "FrontLeftWheel", Point(Written(-w.track), r, Written(w.front)), car),
                  Wheel("frw", "FrontRightWheel", Point(Written(w.track), r, Written(w.front)), car),
                  Wheel("rlw", "RearLeftWheel", Point(Written(-w.track), r, Written(w.rear)), car),
                  Wheel("rrw", "RearRightWheel", Point(Written(w.track), r, Written(w.rear)), car)});
    const J stickers = Stickers(model), spoilers = Spoilers(model, car);
    auto refs = [](const J& objects) {
        J list = J::array();
        for (const J& o : objects) list.push_back({{"ref", o["id"]}});
        return list;
    };
    J applier = {{"type", "CarCustomization"},
                 {"CarId", car.index},
                 {"CarBodyColor", ref("Body")},
                 {"CarBodyTextureNbr", model.Slot("Body", "CarPaint")},
                 {"CarWindowsColor", ref("Windows")},
                 {"CarWindowsTextureNbr", model.Slot("Windows", "CarGlass")},
                 {"Wheels", refs(wheels)},
                 {"Stickers", refs(stickers)},
                 {"Spoilers", refs(spoilers)},
                 {"RealisticSoundObj", {{"ref", "engineSound"}}}};
    AddPartsOnOffer(applier, car, model, models);
    const double massShare = car.mass / static_cast<double>(ReferenceMass);
    // The body's solid shape, above the sills and below the roof; what is drawn comes from the model.
    // Its ends are cut away underneath, as a car's bumpers are, from a little outside the wheels: the
    // overhangs clear a loop's curve or the foot of a ramp, which the wheels then ride. It spans the
    // same box as a whole, which is what its turning inertia is reckoned from.
    const double bottom = floor + 0.25, top = height - 0.14, bumper = bottom + Bumper;
    const double rear = Written(w.rear) - r, front = Written(w.front) + r;
    auto solid = [&](const char* name, double from, double to, double behind, double ahead) {
        return J{{"name", name},
                 {"position", J::array({0, Short((from + to) / 2), Short((behind + ahead) / 2)})},
                 {"scale", Point(Short(width - 0.02), Short(to - from), Short(ahead - behind))},
                 {"components", J::array({{{"type", "BoxCollider"}, {"size", J::array({1, 1, 1})}}})}};
    };
    J children = J::array({solid("Collider", bumper, top, -length / 2, length / 2),
                           solid("Underbody", bottom, bumper + 0.05, rear, front)});
    for (const J& wheel : wheels) children.push_back(wheel);
    children.push_back({{"name", "Lights"}, {"children", Lights(model)}});
    // Counts a deer or a falling rock that the car meets (bodies only: zones never meet zones). It is
    // the body's outline, so that what it counts has struck the body first and the car feels the hit.
    children.push_back(
        {{"name", "DangerDetector"},
         {"position", J::array({0, Short((bottom + top) / 2), 0})},
         {"components", J::array({{{"type", "BoxCollider"},
                                   {"size", Point(Short(width - 0.02), Short(top - bottom), length)},
                                   {"isTrigger", true}},
                                  {{"type", "DangersDetector"}}})}});
    children.push_back({{"name", "Stickers"}, {"children", stickers}});
    children.push_back({{"name", "Spoilers"}, {"children", spoilers}});
    // The engine as it sounds: switched on where the car is driven or shown.
    children.push_back({{"id", "engineSound"},
                        {"name", "EngineSound"},
                        {"active", false},
                        {"components", J::array({{{"type", "EngineSound"}}})}});
    const J object = {{"id", "car"},
                      {"name", "car" + std::to_string(car.index)},
                      {"tag", "PlayerCar"},
                      {"model", path},
                      {"components", J::array({{{"type", "Rigidbody"},
                                                {"mass", car.mass},
                                                {"drag", 0},
                                                {"angularDrag", 0.05},
                                                {"centerOfMass", J::array({0, Short(floor + 0.25), 0.05})}},
                                               {{"type", "VehicleController"},
                                                {"canControl", false},
                                                {"runEngineAtAwake", false},
                                                {"maxEngineTorque", car.torque},
                                                {"maxspeed", car.topSpeed},
                                                {"steerAngle", 38},
                                                {"brakeTorque", std::lrint(Brake * massShare)},
                                                {"useTurbo", false},
                                                {"useNOS", false},
                                                {"automaticGear", true},
                                                {"semiAutomaticGear", false},
                                                {"gearShiftUpRPM", 6200},
                                                {"gearShiftDownRPM", 2600},
                                                {"engineStartDelay", 1.0},
                                                {"drive", static_cast<int>(DriveOf(car.drive))},
                                                {"FrontLeftWheelCollider", {{"ref", "flw"}}},
                                                {"FrontRightWheelCollider", {{"ref", "frw"}}},
                                                {"RearLeftWheelCollider", {{"ref", "rlw"}}},
                                                {"RearRightWheelCollider", {{"ref", "rrw"}}}},
                                               {{"type", "NetworkSync"}},
                                               {{"type", "CarSounds"}},
                                               applier})},
                      {"children", children}};
    return J{{"object", object}}.dump(1) + "\n";
}

std::string OnlineVehicleListJson(const catalogue::Catalogue& cars) {
    J vehicles = J::array();
    for (const CatalogueCar& car : cars) vehicles.push_back("car" + std::to_string(car.index));
    const J list = {{"type", "OnlineVehicleList"}, {"vehicles", vehicles}};
    return J{{"object", {{"name", "OnlineVehicleList"}, {"components", J::array({list})}}}}.dump(1) + "\n";
}

} // namespace rw::modeller
