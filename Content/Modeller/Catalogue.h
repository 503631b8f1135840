// Every model the game ships, by family, and the garage's catalogue of cars.
#pragma once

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

// The garage's cars, car0 upwards (the first start gives car15).
const std::vector<CarDescription>& CatalogueCars();
// Content/Models/cars.json: each car's index, name, kind, wheel places, rim and price.
std::string CarsCatalogueJson();

void AddCars(ModelFiles& files);
void AddTraffic(ModelFiles& files);
void AddWheels(ModelFiles& files);
void AddRoad(ModelFiles& files);
void AddSigns(ModelFiles& files);
void AddProps(ModelFiles& files);
void AddBuildings(ModelFiles& files);
void AddStunts(ModelFiles& files);
void AddSpoilers(ModelFiles& files);

// All of the above, in that order.
ModelFiles AllModels();

} // namespace rw::modeller
