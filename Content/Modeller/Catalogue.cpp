#include "Content/Modeller/Catalogue.h"

namespace rw::modeller {

ModelFiles AllModels() {
    ModelFiles files;
    AddCars(files);
    AddTraffic(files);
    AddWheels(files);
    return files;
}

} // namespace rw::modeller
