#pragma once

#include "Platform/Reflection.h"

#include <string>

namespace rw {

// A print a car's body can wear: the shop's picture, the texture laid on the paint, the price in coins.
struct PrintsCollection {
    std::string PrintImage;
    std::string PrintTexture;
    int Price = 0;
};

template <> struct FieldCodec<PrintsCollection> {
    static void Read(const Json& j, PrintsCollection& out, ReferenceResolver& r);
    static Json Write(const PrintsCollection& v);
};

} // namespace rw
