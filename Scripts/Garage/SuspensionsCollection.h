#pragma once

#include "Platform/Reflection.h"

namespace rw {

// The price in coins of saving a car's suspension settings.
struct SuspensionsCollection {
    int Price = 0;
};

template <> struct FieldCodec<SuspensionsCollection> {
    static void Read(const Json& j, SuspensionsCollection& out, ReferenceResolver& r);
    static Json Write(const SuspensionsCollection& v);
};

} // namespace rw
