#pragma once

#include "Platform/Reflection.h"

#include <string>

namespace rw {

// A spoiler a car can be fitted with (one of the car's spoiler objects, in the same order): the price
// in coins, the shop's picture and a texture no part of the game draws.
struct SpoilerCollection {
    int Price = 0;
    std::string SpoilerImage;
    std::string SpoilerTexture;
};

template <> struct FieldCodec<SpoilerCollection> {
    static void Read(const Json& j, SpoilerCollection& out, ReferenceResolver& r);
    static Json Write(const SpoilerCollection& v);
};

} // namespace rw
