#include "Content/Modeller/Catalogue.h"

namespace rw::modeller {

ModelFiles AllModels(const catalogue::Catalogue& cars) {
    ModelFiles files;
    AddCars(files, cars);
    AddTraffic(files, cars);
    AddWheels(files);
    AddRoad(files);
    AddSigns(files);
    AddProps(files);
    AddBuildings(files);
    AddStunts(files);
    AddSpoilers(files);
    return files;
}

} // namespace rw::modeller
