#include "Platform/Backends/UiSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

namespace rw {
namespace {

constexpr int kIconSize = 96;

struct P {
    float x, y;
};

// Whether p is inside the polygon (even-odd).
bool InPolygon(P p, const P* points, int count) {
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const P a = points[i], b = points[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float SegmentDistance(P p, P a, P b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Coordinates from -1 to 1, y up. Returns the brightness (0 to 1) and the coverage (alpha).
using Shape = std::function<void(P, float& light, float& cover)>;

std::shared_ptr<UiImage> Paint(int size, const Shape& shape) {
    auto image = std::make_shared<UiImage>();
    image->width = image->height = size;
    image->pixels.resize(static_cast<std::size_t>(size) * size * 4);
    constexpr int kSub = 3;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            float light = 0, cover = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const P p{(col + (sx + 0.5f) / kSub) / size * 2 - 1,
                              1 - (row + (sy + 0.5f) / kSub) / size * 2};
                    float l = 0, c = 0;
                    shape(p, l, c);
                    light += l * c;
                    cover += c;
                }
            const float alpha = cover / (kSub * kSub);
            const float value = cover > 0 ? light / cover : 0;
            std::uint8_t* px = &image->pixels[(static_cast<std::size_t>(row) * size + col) * 4];
            px[0] = px[1] = px[2] = static_cast<std::uint8_t>(std::lround(value * 255));
            px[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    return image;
}

// A dark rounded tile with a white glyph on it.
Shape Tile(std::function<bool(P)> glyph) {
    return [glyph = std::move(glyph)](P p, float& light, float& cover) {
        const float r = 0.28f, edge = 1 - r;
        const float qx = std::max(std::abs(p.x) - edge, 0.0f), qy = std::max(std::abs(p.y) - edge, 0.0f);
        if (std::hypot(qx, qy) > r) return;
        cover = glyph(p) ? 1.0f : 0.8f;
        light = glyph(p) ? 1.0f : 0.18f;
    };
}

bool Star(P p, float outer) {
    std::array<P, 10> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
        const float radius = i % 2 == 0 ? outer : outer * 0.42f;
        points[i] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    return InPolygon(p, points.data(), 10);
}

bool Arrow(P p, bool left) {
    const float x = left ? -p.x : p.x;
    const P head[] = {{0.62f, 0}, {0.05f, 0.48f}, {0.05f, -0.48f}};
    return InPolygon({x, p.y}, head, 3) || (x > -0.6f && x <= 0.1f && std::abs(p.y) < 0.17f);
}

bool Hazard(P p) {
    const P outer[] = {{0, 0.62f}, {0.62f, -0.45f}, {-0.62f, -0.45f}};
    const P inner[] = {{0, 0.33f}, {0.36f, -0.3f}, {-0.36f, -0.3f}};
    return InPolygon(p, outer, 3) && !InPolygon(p, inner, 3);
}

bool Lights(P p) {
    // A lamp facing left with three beams.
    const bool lamp = std::hypot(p.x - 0.18f, p.y) < 0.36f && p.x > 0.02f;
    bool beam = false;
    for (float y : {0.28f, 0.0f, -0.28f}) beam = beam || SegmentDistance(p, {-0.62f, y}, {-0.12f, y}) < 0.07f;
    return lamp || beam;
}

bool SeatBelt(P p) {
    const bool head = std::hypot(p.x, p.y - 0.42f) < 0.16f;
    const bool body = std::hypot(p.x / 0.46f, (p.y + 0.3f) / 0.44f) < 1 && p.y < 0.14f;
    const bool belt = SegmentDistance(p, {-0.4f, 0.12f}, {0.4f, -0.62f}) < 0.07f;
    return (head || body) != belt;
}

bool Ring(P p) {
    const float d = std::hypot(p.x, p.y);
    return d < 0.55f && d > 0.36f;
}

bool Letter(P p, char c) {
    // Block letters on a 3x5 grid, enough for the dashboard's short names.
    static const std::map<char, std::array<const char*, 5>> glyphs = {
        {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
        {'S', {"###", "#..", "###", "..#", "###"}},
        {'G', {"###", "#..", "#.#", "#.#", "###"}},
        {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    };
    const auto it = glyphs.find(c);
    if (it == glyphs.end()) return Ring(p);
    const int col = static_cast<int>(std::floor((p.x + 0.45f) / 0.3f));
    const int row = static_cast<int>(std::floor((0.55f - p.y) / 0.22f));
    if (col < 0 || col > 2 || row < 0 || row > 4) return false;
    return it->second[row][col] == '#';
}

std::shared_ptr<UiImage> Make(const std::string& sprite) {
    if (sprite == "ui/star")
        return Paint(kIconSize, [](P p, float& light, float& cover) {
            if (Star(p, 0.98f)) cover = 1, light = Star(p, 0.8f) ? 1.0f : 0.7f;
        });
    if (sprite == "ui/indicator_left") return Paint(kIconSize, Tile([](P p) { return Arrow(p, true); }));
    if (sprite == "ui/indicator_right") return Paint(kIconSize, Tile([](P p) { return Arrow(p, false); }));
    if (sprite == "ui/hazard") return Paint(kIconSize, Tile(Hazard));
    if (sprite == "ui/lights") return Paint(kIconSize, Tile(Lights));
    if (sprite == "ui/seat_belt") return Paint(kIconSize, Tile(SeatBelt));
    if (sprite == "ui/drift") return Paint(kIconSize, Tile([](P p) { return Letter(p, 'D'); }));
    if (sprite == "ui/sport") return Paint(kIconSize, Tile([](P p) { return Letter(p, 'S'); }));
    if (sprite == "ui/pedal_gas") return Paint(kIconSize, Tile([](P p) { return Letter(p, 'G'); }));
    if (sprite == "ui/pedal_brake") return Paint(kIconSize, Tile([](P p) { return Letter(p, 'B'); }));
    if (sprite.starts_with("ui/")) return Paint(kIconSize, Tile(Ring));
    // A picture we have no drawing for (the loading screen's backdrops): a dim gradient, so that
    // the texts over it stay readable whatever its tint.
    return Paint(64, [](P p, float& light, float& cover) {
        cover = 1;
        light = 0.35f + 0.25f * (p.y + 1) / 2;
    });
}

} // namespace

std::shared_ptr<const UiImage> UiSprites::Get(const std::string& sprite) {
    if (sprite.empty()) return nullptr;
    auto& slot = made_[sprite];
    if (!slot) {
        auto image = Make(sprite);
        // Apart from the text images' versions, which count up from 1.
        static std::uint64_t next = std::uint64_t{1} << 40;
        image->version = next++;
        slot = std::move(image);
    }
    return slot;
}

} // namespace rw
