#pragma once

#include "Platform/Reflection.h"

#include <string>

namespace rw {

// An engine upgrade level: the shop's picture, a texture no part of the game draws, the price in coins.
struct EnginesCollection {
    std::string EngineImage;
    std::string EngineTexture;
    int Price = 0;
};

template <> struct FieldCodec<EnginesCollection> {
    static void Read(const Json& j, EnginesCollection& out, ReferenceResolver& r);
    static Json Write(const EnginesCollection& v);
};

} // namespace rw
