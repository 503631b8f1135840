// Every model the game ships, by family, and what the garage's cars are made of: their models, the
// catalogue's summary Content/Models/cars.json, and the cars' templates in Content/Resources.
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Modeller/Car.h"
#include "Content/Modeller/Model.h"

#include <string>
#include <vector>

namespace rw::modeller {

// A model and where it goes: Content/Models/<path>.glb, the path being "<dir>/<name>".
struct ModelFile {
    std::string path;
    Model model;
};
using ModelFiles = std::vector<ModelFile>;

// Every rim model's radius: a car with other wheels scales its rims.
constexpr float RimRadius = 0.34f;
// Every spoiler model's span: a car scales its spoilers to its width.
constexpr float SpoilerSpan = 1.4f;

// The model paths: "cars/car<index>", "wheels/rim<rim>", "spoilers/spoiler<n>".
std::string CarModelPath(const catalogue::CatalogueCar& car);
std::string RimModelPath(int rim);
std::string SpoilerModelPath(int spoiler);

// Content/Models/cars.json: each car's index, name, kind, wheel places, rim and price.
std::string CarsCatalogueJson(const catalogue::Catalogue& cars);

void AddCars(ModelFiles& files, const catalogue::Catalogue& cars);
void AddTraffic(ModelFiles& files, const catalogue::Catalogue& cars);
void AddWheels(ModelFiles& files);
void AddRoad(ModelFiles& files);
void AddSigns(ModelFiles& files);
void AddProps(ModelFiles& files);
void AddBuildings(ModelFiles& files);
void AddStunts(ModelFiles& files);
void AddSpoilers(ModelFiles& files);

// All of the above, in that order.
ModelFiles AllModels(const catalogue::Catalogue& cars);

// Content/Resources/car<index>.json, the template the game spawns the car from: its body and wheels on
// its model, how it drives, its lights at the model's lamps, its sticker and spoiler places, and its
// appearance applier with the parts on offer. `models` are AllModels(); a part on offer the game has no
// model or picture of throws rw::ContentError naming the car's file.
std::string CarTemplateJson(const catalogue::CatalogueCar& car, const ModelFiles& models);
// Content/Resources/OnlineVehicleList.json: every car's template, by index.
std::string OnlineVehicleListJson(const catalogue::Catalogue& cars);

} // namespace rw::modeller
