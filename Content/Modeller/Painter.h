// Small pictures drawn in code for the faces that need one (sign faces, banners): filled shapes,
// strokes and a built-in pixel font, drawn at twice the size and halved for smooth edges.
#pragma once

#include "Content/Modeller/Geometry.h"
#include "Platform/Backends/PngWriter.h"

#include <array>
#include <string>
#include <vector>

namespace rw::modeller {

using Rgba = std::array<std::uint8_t, 4>;

// Coordinates run over the picture from (0, 0) at the top left to (1, 1) at the bottom right.
class Painter {
public:
    Painter(int width, int height, Rgba background);

    void Polygon(const std::vector<V2>& points, Rgba colour);
    void Circle(V2 centre, float radius, Rgba colour);
    // A stroke with round ends, `width` across.
    void Line(V2 a, V2 b, float width, Rgba colour);
    // Capital letters and digits of the built-in font, centred on `centre`, `height` tall.
    void Text(const std::string& text, V2 centre, float height, Rgba colour);

    RgbaImage Finish() const;

private:
    int width_, height_; // of the drawing, twice the picture's
    std::vector<Rgba> pixels_;
};

} // namespace rw::modeller
