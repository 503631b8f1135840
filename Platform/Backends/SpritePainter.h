#pragma once

#include "Platform/Backends/UiQuad.h"

#include <functional>
#include <memory>
#include <vector>

namespace rw {

// A point of a picture being painted: y runs from -1 (bottom) to 1 (top), x as far either side as
// the picture's aspect gives (-1 to 1 for a square one).
struct SpritePoint {
    float x, y;
};

// A shape as its signed distance: negative inside, positive outside, in picture units.
using SpriteShape = std::function<float(SpritePoint)>;

struct SpriteColor {
    float r = 1, g = 1, b = 1, a = 1;
};
inline constexpr SpriteColor White{1, 1, 1, 1};

namespace shapes {
SpriteShape Circle(SpritePoint centre, float radius);
SpriteShape Ellipse(SpritePoint centre, float rx, float ry);
// A rectangle of half size (hx, hy) with corners rounded by `radius`, turned `degrees` anticlockwise.
SpriteShape RoundBox(SpritePoint centre, float hx, float hy, float radius, float degrees = 0);
// A stroke between two points with round ends.
SpriteShape Capsule(SpritePoint a, SpritePoint b, float thickness);
SpriteShape Polygon(std::vector<SpritePoint> points);
// A polygon with its corners rounded off by `radius` (the shape grows by it).
SpriteShape RoundPolygon(std::vector<SpritePoint> points, float radius);
// The regular polygon of `sides` around a centre, one corner pointing up (or flat on top).
SpriteShape Regular(SpritePoint centre, float radius, int sides, bool flatTop);
// A star of `points` points, one pointing up, its inner corners at `innerShare` of its radius and
// every corner rounded off by `rounding`.
SpriteShape Star(SpritePoint centre, float radius, int points, float innerShare, float rounding);
// A band `width` wide along the edge of a shape.
SpriteShape Outline(SpriteShape shape, float width);
SpriteShape Union(std::vector<SpriteShape> parts);
SpriteShape Subtract(SpriteShape from, SpriteShape cut);
SpriteShape Intersect(SpriteShape a, SpriteShape b);
// The shape moved by (dx, dy).
SpriteShape Moved(SpriteShape shape, float dx, float dy);
} // namespace shapes

// Paints procedural pictures for the user interface: shapes filled one over another with smooth
// (anti-aliased) edges, into RGBA8 pixels.
class SpritePainter {
public:
    SpritePainter(int width, int height);

    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Paints the shape in a colour, over what is there.
    void Fill(const SpriteShape& shape, SpriteColor color);
    // Paints the shape with a colour per point.
    void Fill(const SpriteShape& shape, const std::function<SpriteColor(SpritePoint)>& color);
    // A soft halo around the shape, fading out over `reach` picture units.
    void Glow(const SpriteShape& shape, SpriteColor color, float reach);

    std::shared_ptr<UiImage> Finish();

private:
    void Blend(int index, SpriteColor color, float coverage);
    SpritePoint At(int col, int row) const;

    int width_, height_;
    // Premultiplied colour per pixel.
    std::vector<SpriteColor> pixels_;
};

} // namespace rw
