/*
 * Passes one list through each family's Add function in turn and returns what they put there.
 */
#include "Content/Modeller/Catalogue.h"

namespace rw::modeller {

ModelFiles AllModels() {
    ModelFiles files;
    AddCars(files);
    AddTraffic(files);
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
