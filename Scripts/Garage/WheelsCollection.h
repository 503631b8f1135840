#pragma once

#include "Platform/Rendering/MaterialLibrary.h"
#include "Platform/Rendering/MeshFilter.h"

#include <memory>
#include <string>

namespace rw {

// A wheel set a car can be fitted with: the rim's mesh, the two materials it is dressed in (slot 0 the
// rim's finish, slot 1 its trim), the shop's picture and the price in coins (0: free).
struct WheelsCollection {
    MeshReference WheelMesh;
    std::shared_ptr<Material> MaterialReplace1;
    std::shared_ptr<Material> MaterialReplace2;
    std::string WheelImage;
    int Price = 0;
};

template <> struct FieldCodec<WheelsCollection> {
    static void Read(const Json& j, WheelsCollection& out, ReferenceResolver& r);
    static Json Write(const WheelsCollection& v);
};

} // namespace rw
