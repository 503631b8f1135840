#pragma once

#include "Platform/Reflection.h"

#include <string>

namespace rw {

// A sticker for a car's sticker places: its picture (shown in the shop and on the car), a texture no
// part of the game draws, the price in coins.
struct StickersCollection {
    std::string StickerImage;
    std::string StickerTexture;
    int Price = 0;
};

template <> struct FieldCodec<StickersCollection> {
    static void Read(const Json& j, StickersCollection& out, ReferenceResolver& r);
    static Json Write(const StickersCollection& v);
};

} // namespace rw
