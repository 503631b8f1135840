/*
 * Paints small pictures from shapes given as functions: a point goes in, and its distance to the
 * edge comes out, negative inside. Shapes combine by taking the smaller or larger distance, and
 * SpritePainter samples them at pixel centres, turning distance into coverage for Fill or a fading
 * halo for Glow. The picture is 2 units high with y up, whatever its size in pixels. Later paint
 * goes over earlier paint, and Finish converts the result to bytes.
 */
#include "Platform/Backends/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw {

namespace shapes {
namespace {

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

} // namespace

SpriteShape Circle(SpritePoint c, float radius) {
    return [=](SpritePoint p) { return Length(p.x - c.x, p.y - c.y) - radius; };
}

// k is 1 on the edge, and dividing by the gradient turns its excess into a length: with radii 2
// and 1, the point (3, 0) has k = 1.5 and gradient 0.75, giving 1. The centre has no gradient and
// gets the smaller radius instead. Both radii must be above zero.
SpriteShape Ellipse(SpritePoint c, float rx, float ry) {
    // Close to the true distance near the edge, which is all the smoothing needs.
    return [=](SpritePoint p) {
        const float x = (p.x - c.x) / rx, y = (p.y - c.y) / ry;
        const float k = Length(x, y);
        const float gradient = Length(x / rx, y / ry);
        return gradient > 0 ? (k - 1) * k / gradient : -std::min(rx, ry);
    };
}

// hx and hy are half sizes with the rounding included, so `radius` should not exceed the smaller.
// The point is turned back rather than the box: for halves 0.5 and 0.3 and radius 0.1, the point
// (0.7, 0) gives x = 0.3, y = -0.2 and a distance of 0.2.
SpriteShape RoundBox(SpritePoint c, float hx, float hy, float radius, float degrees) {
    const float turn = degrees * std::numbers::pi_v<float> / 180;
    const float cs = std::cos(turn), sn = std::sin(turn);
    return [=](SpritePoint p) {
        const float dx = p.x - c.x, dy = p.y - c.y;
        const float x = std::abs(dx * cs + dy * sn) - hx + radius;
        const float y = std::abs(-dx * sn + dy * cs) - hy + radius;
        return Length(std::max(x, 0.0f), std::max(y, 0.0f)) + std::min(std::max(x, y), 0.0f) - radius;
    };
}

SpriteShape Capsule(SpritePoint a, SpritePoint b, float thickness) {
    return [=](SpritePoint p) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float lengthSquared = dx * dx + dy * dy;
        // The nearest place on the segment, from 0 at `a` to 1 at `b`. When both ends coincide, t
        // stays 0 and the shape is a circle.
        const float t = lengthSquared > 0
                            ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f)
                            : 0;
        return Length(p.x - a.x - t * dx, p.y - a.y - t * dy) - thickness / 2;
    };
}

// Needs at least one corner, and neighbouring corners must differ, since the squared edge length
// is a divisor. The corners may run either way round.
SpriteShape Polygon(std::vector<SpritePoint> v) {
    return [v = std::move(v)](SpritePoint p) {
        float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
        float sign = 1;
        // `j` trails `i` by one and starts at the last corner, which closes the outline.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
            const float wx = p.x - v[i].x, wy = p.y - v[i].y;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            const float bx = wx - ex * t, by = wy - ey * t;
            d = std::min(d, bx * bx + by * by);
            // Flips the sign for an edge that crosses the point's height to its right; an odd
            // number of flips means inside. Pairing >= with < counts a corner shared by two edges
            // once.
            const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = ex * wy> ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

// Taking the radius off the distance grows the shape, so it reaches `radius` beyond the given
// corners.
SpriteShape RoundPolygon(std::vector<SpritePoint> points, float radius) {
    return [shape = Polygon(std::move(points)), radius](SpritePoint p) { return shape(p) - radius; };
}

SpriteShape Regular(SpritePoint c, float radius, int sides, bool flatTop) {
    std::vector<SpritePoint> points;
    const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(sides);
    // The first corner is at the top. Half a step more puts an edge there: four sides start at 135
    // degrees, an upright square.
    const float start = std::numbers::pi_v<float> / 2 + (flatTop ? step / 2 : 0);
    for (int i = 0; i < sides; ++i)
        points.push_back(
            {c.x + radius * std::cos(start + step * i), c.y + radius * std::sin(start + step * i)});
    return Polygon(std::move(points));
}

// Corners alternate between `radius` and its inner share, 36 degrees apart for five points. The
// rounding is added outside them.
SpriteShape Star(SpritePoint c, float radius, int points, float innerShare, float rounding) {
    std::vector<SpritePoint> corners;
    for (int i = 0; i < 2 * points; ++i) {
        const float angle = std::numbers::pi_v<float> / 2 +
                            static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points);
        const float r = i % 2 == 0 ? radius : radius * innerShare;
        corners.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return RoundPolygon(std::move(corners), rounding);
}

SpriteShape Outline(SpriteShape shape, float width) {
    return [=](SpritePoint p) { return std::abs(shape(p) + width / 2) - width / 2; };
}

SpriteShape Union(std::vector<SpriteShape> parts) {
    return [parts = std::move(parts)](SpritePoint p) {
        // With no parts this stays far outside, and nothing is painted.
        float d = 1e9f;
        for (const SpriteShape& part : parts) d = std::min(d, part(p));
        return d;
    };
}

SpriteShape Subtract(SpriteShape from, SpriteShape cut) {
    // Negating `cut` swaps its inside and outside, so this is an intersection with what lies
    // around it.
    return [=](SpritePoint p) { return std::max(from(p), -cut(p)); };
}

SpriteShape Intersect(SpriteShape a, SpriteShape b) {
    return [=](SpritePoint p) { return std::max(a(p), b(p)); };
}

SpriteShape Moved(SpriteShape shape, float dx, float dy) {
    return [=](SpritePoint p) { return shape({p.x - dx, p.y - dy}); };
}

} // namespace shapes

SpritePainter::SpritePainter(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, {0, 0, 0, 0}) {}

SpritePoint SpritePainter::At(int col, int row) const {
    const float unit = 2.0f / static_cast<float>(height_);
    return {(static_cast<float>(col) + 0.5f) * unit - aspect(), 1 - (static_cast<float>(row) + 0.5f) * unit};
}

// `color` comes with plain alpha, but the stored pixel is already multiplied by its own:
// half-clear red on an empty pixel is kept as r = 0.5, a = 0.5.
void SpritePainter::Blend(int index, SpriteColor color, float coverage) {
    const float a = color.a * coverage;
    if (a <= 0) return;
    SpriteColor& px = pixels_[static_cast<std::size_t>(index)];
    px.r = color.r * a + px.r * (1 - a);
    px.g = color.g * a + px.g * (1 - a);
    px.b = color.b * a + px.b * (1 - a);
    px.a = a + px.a * (1 - a);
}

void SpritePainter::Fill(const SpriteShape& shape, SpriteColor color) {
    Fill(shape, [color](SpritePoint) { return color; });
}

void SpritePainter::Fill(const SpriteShape& shape, const std::function<SpriteColor(SpritePoint)>& color) {
    // The edge blends over about one pixel.
    const float pixel = 2.0f / static_cast<float>(height_);
    for (int row = 0; row < height_; ++row)
        for (int col = 0; col < width_; ++col) {
            const SpritePoint p = At(col, row);
            // Half covered on the edge itself, full half a pixel inside and none half a pixel
            // outside.
            const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
            if (coverage > 0) Blend(row * width_ + col, color(p), coverage);
        }
}

void SpritePainter::Glow(const SpriteShape& shape, SpriteColor color, float reach) {
    for (int row = 0; row < height_; ++row)
        for (int col = 0; col < width_; ++col) {
            const float d = shape(At(col, row));
            // The inside is left alone, so a glow can be painted before or after its shape. A
            // reach of zero or less paints nothing.
            if (d <= 0 || d >= reach) continue;
            const float fade = 1 - d / reach;
            // Squared for a softer tail: halfway out, a quarter is left.
            Blend(row * width_ + col, color, fade * fade);
        }
}

std::shared_ptr<UiImage> SpritePainter::Finish() {
    auto image = std::make_shared<UiImage>();
    image->width = width_;
    image->height = height_;
    image->pixels.resize(pixels_.size() * 4);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const SpriteColor& px = pixels_[i];
        // Undoes the multiplication by alpha, so 0.5 / 0.5 is full red again. Empty pixels divide
        // by 1 to avoid 0 / 0. The painter's own pixels stay as they are.
        const float a = px.a > 0 ? px.a : 1;
        std::uint8_t* out = &image->pixels[i * 4];
        out[0] = byte(px.r / a), out[1] = byte(px.g / a), out[2] = byte(px.b / a), out[3] = byte(px.a);
    }
    return image;
}

} // namespace rw
