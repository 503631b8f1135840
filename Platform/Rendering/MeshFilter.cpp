#include "Platform/Rendering/MeshFilter.h"

#include "Platform/Reflection.h"

namespace rw {

static const auto registration = Reflect<MeshFilter>("MeshFilter")
                                     .Field("mesh", &MeshFilter::mesh)
                                     .Field("model", &MeshFilter::model);

} // namespace rw
