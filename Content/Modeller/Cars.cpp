#include "Content/Modeller/Catalogue.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace rw::modeller {

namespace {

// A catalogue car's model, "cars/car<index>".
CarDescription Described(const catalogue::CatalogueCar& car) {
    return {"car" + std::to_string(car.index), car.body, car.wheelPlaces, car.paint};
}

} // namespace

std::string CarsCatalogueJson(const catalogue::Catalogue& catalogue) {
    using J = nlohmann::ordered_json;
    J cars = J::array();
    for (const catalogue::CatalogueCar& car : catalogue) {
        const WheelLayout& w = car.wheelPlaces;
        auto at = [&](float x, float z) { return J::array({Tidy(x), Tidy(w.radius), Tidy(z)}); };
        cars.push_back({{"index", car.index},
                        {"file", CarModelPath(car) + ".glb"},
                        {"name", car.name},
                        {"kind", car.kind},
                        {"length", Tidy(car.body.length)},
                        {"width", Tidy(car.body.width)},
                        {"height", Tidy(car.body.roof + 0.04f)},
                        {"wheelRadius", Tidy(w.radius)},
                        {"wheels",
                         {{"Wheel_FL", at(-w.track, w.front)},
                          {"Wheel_FR", at(w.track, w.front)},
                          {"Wheel_RL", at(-w.track, w.rear)},
                          {"Wheel_RR", at(w.track, w.rear)}}},
                        {"rim", RimModelPath(car.rim()) + ".glb"},
                        {"paint", J::array({car.paint[0], car.paint[1], car.paint[2]})},
                        {"price", car.price}});
    }
    return J{{"cars", cars}}.dump(2) + "\n";
}

std::string CarModelPath(const catalogue::CatalogueCar& car) {
    return "cars/car" + std::to_string(car.index);
}

void AddCars(ModelFiles& files, const catalogue::Catalogue& catalogue) {
    for (const catalogue::CatalogueCar& car : catalogue)
        files.push_back({CarModelPath(car), BuildCar(Described(car))});
}

void AddTraffic(ModelFiles& files, const catalogue::Catalogue& catalogue) {
    // The traffic drives everyday catalogue cars in colours of its own.
    const struct {
        const char* file;
        std::string_view like;
        std::array<double, 3> paint;
    } traffic[] = {
        {"saloon_white", "aurel-saloon", {0.92, 0.92, 0.9}}, {"hatch_blue", "vela-hatch", {0.2, 0.35, 0.7}},
        {"estate_grey", "kestra-tourer", {0.45, 0.47, 0.5}}, {"van_white", "carrio-van", {0.95, 0.95, 0.93}},
        {"taxi_yellow", "aurel-saloon", {0.97, 0.78, 0.1}},  {"police", "aurel-saloon", {0.95, 0.95, 0.95}}};
    for (const auto& [file, like, paint] : traffic) {
        const catalogue::CatalogueCar& car =
            catalogue::CarWithId(catalogue, like, std::string("the traffic's ") + file);
        const CarDescription description{file, car.body, car.wheelPlaces, paint,
                                         file == std::string("police")};
        files.push_back({std::string("traffic/") + file, BuildCar(description)});
    }
}

} // namespace rw::modeller
