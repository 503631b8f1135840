#include "Platform/Backends/UiPictures.h"

#include <cmath>
#include <numbers>

namespace rw {

using namespace shapes;

namespace {

// Icons are drawn at twice the size a 720-line screen shows them, so that a phone's larger screen
// still gets them sharp.
constexpr int kIconSize = 192;

constexpr SpriteColor TileDark{0.08f, 0.1f, 0.14f, 0.82f};

// Everything inside x > edge (or x < edge when `left`).
SpriteShape HalfPlaneX(float edge, bool left) {
    // The result is the signed distance to the edge, negative on the side that is kept: with edge
    // 0.2 and `left`, x = 0 gives -0.2 and is inside. The edge is captured by value because the
    // shape outlives this call.
    return [=](SpritePoint p) { return left ? p.x - edge : edge - p.x; };
}
SpriteShape HalfPlaneY(float edge, bool below) {
    // `below` keeps the part under the edge, and false keeps the part above it, which is how the
    // dial and the padlock's shackle lose their lower ends.
    return [=](SpritePoint p) { return below ? p.y - edge : edge - p.y; };
}

SpriteShape Tile() {
    return RoundBox({0, 0}, 0.94f, 0.94f, 0.32f);
}

// A white glyph on the dark rounded tile of a dashboard button.
std::shared_ptr<UiImage> TileIcon(const SpriteShape& glyph) {
    SpritePainter painter(kIconSize, kIconSize);
    // The order matters: the tile, then its faint rim, then the glyph, so that neither of the
    // first two dulls the white.
    painter.Fill(Tile(), TileDark);
    painter.Fill(Outline(Tile(), 0.04f), {1, 1, 1, 0.22f});
    painter.Fill(glyph, White);
    return painter.Finish();
}

SpriteShape IndicatorArrow(bool left) {
    // The arrow is written pointing right and mirrored by the sign of x. Its shaft ends at 0.08
    // and its head starts at 0.06, so the small overlap leaves no seam between them.
    const float s = left ? -1.0f : 1.0f;
    return Union({RoundPolygon({{0.64f * s, 0}, {0.06f * s, 0.52f}, {0.06f * s, -0.52f}}, 0.04f),
                  RoundBox({-0.24f * s, 0}, 0.32f, 0.15f, 0.05f)});
}

SpriteShape Hazard() {
    auto triangle = [](float top, float half, float bottom) {
        return RoundPolygon({{0, top}, {half, bottom}, {-half, bottom}}, 0.05f);
    };
    // The inner triangle is an outline too, so the tile shows through its middle as well as
    // between the two.
    return Union(
        {Outline(triangle(0.56f, 0.64f, -0.46f), 0.13f), Outline(triangle(0.16f, 0.26f, -0.24f), 0.09f)});
}

// A car seen from above, nose up, turned `degrees`.
SpriteShape CarFromAbove(SpritePoint centre, float degrees) {
    // The cut-out takes the same centre and angle as the body, so the cabin stays in the middle of
    // the car at whatever angle it is turned.
    return Subtract(RoundBox(centre, 0.2f, 0.36f, 0.13f, degrees),
                    RoundBox({centre.x, centre.y}, 0.12f, 0.1f, 0.04f, degrees));
}

SpriteShape Drift() {
    // The car slides sideways; its tyres leave curving tracks behind it.
    std::vector<SpriteShape> parts{CarFromAbove({0.18f, 0.34f}, -35)};
    for (float offset : {-0.26f, 0.06f}) {
        SpritePoint last{offset - 0.3f, -0.82f};
        for (int i = 1; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8;
            // Each track is a chain of eight short capsules. At t = 0 the formula gives offset -
            // 0.3 and -0.82, the same as the starting `last`, so the first piece joins on. At t =
            // 1 the sine is about -0.81, which ends the track near offset - 0.31 at height -0.1,
            // just behind the car.
            const SpritePoint next{offset - 0.3f + 0.26f * std::sin(t * std::numbers::pi_v<float> * 1.3f) +
                                       0.2f * t,
                                   -0.82f + 0.72f * t};
            parts.push_back(Capsule(last, next, 0.08f));
            last = next;
        }
    }
    return Union(std::move(parts));
}

SpriteShape Sport() {
    // A dial with its needle far round: the engine revving high.
    const SpritePoint hub{0, -0.12f};
    // The half plane removes the ring below -0.38, leaving the open bottom of a gauge. The needle
    // starts at the hub the ring is centred on, so moving `hub` moves both, but not the two tick
    // marks, which have fixed places.
    return Union({Intersect(Outline(Circle(hub, 0.66f), 0.12f), HalfPlaneY(-0.38f, false)),
                  Capsule(hub, {0.42f, 0.3f}, 0.12f), Circle(hub, 0.13f),
                  Capsule({-0.42f, 0.3f}, {-0.32f, 0.2f}, 0.07f), Capsule({0, 0.5f}, {0, 0.37f}, 0.07f)});
}

SpriteShape Star(float outer) {
    // The qualifier is needed: this function's own name hides the library's Star, and an
    // unqualified call would not compile.
    return shapes::Star({0, -0.04f}, outer, 5, 0.45f, 0.04f);
}

// A white glyph alone, for a coloured button to carry.
std::shared_ptr<UiImage> GlyphIcon(const SpriteShape& glyph) {
    SpritePainter painter(kIconSize, kIconSize);
    painter.Fill(glyph, White);
    return painter.Finish();
}

SpriteShape Padlock() {
    // The corner radius equals the half width, 0.34, so the top is a half circle. Cutting at -0.1
    // leaves an open arch whose legs reach 0.18 into the body, which starts at 0.08.
    const SpriteShape shackle =
        Intersect(Outline(RoundBox({0, 0.22f}, 0.34f, 0.44f, 0.34f), 0.12f), HalfPlaneY(-0.1f, false));
    const SpriteShape keyhole =
        Union({Circle({0, -0.26f}, 0.1f), RoundBox({0, -0.42f}, 0.04f, 0.13f, 0.03f)});
    // The keyhole is cut from the body rather than painted, so the colour behind the icon shows
    // through it.
    return Union({shackle, Subtract(RoundBox({0, -0.36f}, 0.58f, 0.44f, 0.1f), keyhole)});
}

SpriteShape MusicNote() {
    // The stems stand at the right side of the heads, and the slanted beam starts and ends at the
    // stems' own x values, -0.16 and 0.48. Move these together or the note comes apart.
    return Union({Ellipse({-0.34f, -0.46f}, 0.2f, 0.15f), Ellipse({0.3f, -0.32f}, 0.2f, 0.15f),
                  Capsule({-0.16f, -0.44f}, {-0.16f, 0.42f}, 0.07f),
                  Capsule({0.48f, -0.3f}, {0.48f, 0.56f}, 0.07f),
                  RoundPolygon({{-0.16f, 0.36f}, {0.48f, 0.5f}, {0.48f, 0.64f}, {-0.16f, 0.5f}}, 0.03f)});
}

SpriteShape Gear() {
    std::vector<SpriteShape> parts{Circle({0, 0}, 0.5f)};
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        // Sine and cosine take radians but RoundBox takes degrees, hence the conversion. Tooth 1
        // sits at about (0.4, 0.4), turned 45 degrees. A tooth reaches from 0.42 to 0.7 from the
        // middle, so its root is buried in the disc of radius 0.5.
        parts.push_back(RoundBox({0.56f * std::cos(angle), 0.56f * std::sin(angle)}, 0.14f, 0.11f, 0.03f,
                                 angle * 180 / std::numbers::pi_v<float>));
    }
    return Subtract(Union(std::move(parts)), Circle({0, 0}, 0.2f));
}

SpriteShape BackChevron() {
    // Both strokes share the point (-0.24, 0), which makes the tip of the chevron.
    return Union({Capsule({0.2f, 0.46f}, {-0.24f, 0}, 0.13f), Capsule({-0.24f, 0}, {0.2f, -0.46f}, 0.13f)});
}

// Most of a ring, its end an arrowhead going round anticlockwise.
SpriteShape TurnArrow() {
    const SpriteShape ring = Outline(Circle({0, 0}, 0.52f), 0.13f);
    // A wedge from the middle, opening from about 11 to 73 degrees. Its outer corners lie well
    // beyond the ring, so it cuts right through, and the arrowhead then fills part of the gap.
    const SpriteShape gap = Polygon({{0, 0}, {1, 0.2f}, {1, 1}, {0.3f, 1}});
    return Union({Subtract(ring, gap), RoundPolygon({{0.28f, 0.44f}, {0.76f, 0.62f}, {0.66f, 0.1f}}, 0.03f)});
}

// A garage: walls under a pointed roof round a door of slats.
SpriteShape Garage() {
    const SpriteShape house =
        RoundPolygon({{-0.72f, -0.66f}, {0.72f, -0.66f}, {0.72f, 0.12f}, {0, 0.66f}, {-0.72f, 0.12f}}, 0.06f);
    // The door opening goes down to -0.68, just past the wall's foot at -0.66, so that no sill is
    // left under it.
    std::vector<SpriteShape> parts{Subtract(house, RoundBox({0, -0.3f}, 0.44f, 0.38f, 0.02f))};
    // The slats are 0.36 to each side in an opening of 0.44, which leaves a clear gap between them
    // and the walls.
    for (float y : {-0.56f, -0.38f, -0.2f}) parts.push_back(RoundBox({0, y}, 0.36f, 0.055f, 0.02f));
    return Union(std::move(parts));
}

// A pedal plate with rubber ridges across it, `top` and `bottom` half widths apart.
std::shared_ptr<UiImage> Pedal(float topHalf, float bottomHalf, float halfHeight, int ridges) {
    SpritePainter painter(kIconSize, kIconSize);
    const SpriteShape plate = RoundPolygon({{-bottomHalf, -halfHeight},
                                            {bottomHalf, -halfHeight},
                                            {topHalf, halfHeight},
                                            {-topHalf, halfHeight}},
                                           0.12f);
    painter.Glow(plate, {0, 0, 0, 0.45f}, 0.1f);
    painter.Fill(plate, [&](SpritePoint p) {
        // Brightness rises from 0.72 at the foot to 0.92 at the top. The slight blue gain still
        // stays below 1, at about 0.95.
        const float shade = 0.72f + 0.2f * (p.y + halfHeight) / (2 * halfHeight);
        return SpriteColor{shade, shade, shade * 1.03f, 1};
    });
    painter.Fill(Outline(plate, 0.05f), {0.35f, 0.37f, 0.4f, 1});
    // Ridges keep 0.2 away from the top and bottom, so `halfHeight` has to be more than 0.2. Each
    // sits in the middle of an equal slice: the brake, 0.56 high with 4 ridges, has a span of 0.72
    // and ridges at -0.27, -0.09, 0.09 and 0.27.
    const float span = 2 * (halfHeight - 0.2f);
    for (int i = 0; i < ridges; ++i) {
        const float y =
            -halfHeight + 0.2f + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(ridges);
        // The plate's half width at this height, found between its bottom and top widths, less a
        // margin of 0.13, so the ridges follow the slanting sides.
        const float half = bottomHalf + (topHalf - bottomHalf) * (y + halfHeight) / (2 * halfHeight) - 0.13f;
        painter.Fill(RoundBox({0, y}, half, 0.045f, 0.045f), {0.22f, 0.24f, 0.27f, 1});
    }
    return painter.Finish();
}

std::shared_ptr<UiImage> SteerArrow(bool left) {
    SpritePainter painter(kIconSize, kIconSize);
    const float s = left ? -1.0f : 1.0f;
    const SpriteShape plate = Circle({0, 0}, 0.9f);
    painter.Fill(plate, TileDark);
    painter.Fill(Outline(plate, 0.05f), {1, 1, 1, 0.3f});
    // Mirroring by `s` also reverses the order in which the corners run round, so this relies on
    // RoundPolygon taking them either way.
    painter.Fill(RoundPolygon({{0.5f * s, 0}, {-0.26f * s, 0.46f}, {-0.26f * s, -0.46f}}, 0.08f), White);
    return painter.Finish();
}

// A white rounded rectangle `aspect` times as wide as high, lighter at the top, for panels to tint.
std::shared_ptr<UiImage> Plate(float aspect, float radius, int height) {
    // Rounding to the nearest pixel matters for widths that are not whole: the gauge, 1.8 by 192,
    // comes to 345.6 and becomes 346.
    SpritePainter painter(static_cast<int>(std::lround(height * aspect)), height);
    // Across the picture x runs from -aspect to aspect, so the same 0.02 margin is left on all
    // four sides.
    const SpriteShape plate = RoundBox({0, 0}, aspect - 0.02f, 0.98f, radius);
    painter.Fill(plate, [](SpritePoint p) {
        const float shade = 0.86f + 0.14f * (p.y + 1) / 2;
        return SpriteColor{shade, shade, shade, 1};
    });
    painter.Fill(Outline(plate, 0.035f), {1, 1, 1, 0.9f});
    return painter.Finish();
}

// The ring a dashboard button glows with while what it works is on; the button's tile sits inside
// it, at 86% of its size.
std::shared_ptr<UiImage> GlowRing() {
    SpritePainter painter(kIconSize, kIconSize);
    const SpriteShape ring = Outline(RoundBox({0, 0}, 0.87f, 0.87f, 0.3f), 0.07f);
    // The glow goes under the ring, which is then painted crisp on top. A tile of 0.94 shown at
    // 86% reaches about 0.81, inside the ring's edge at 0.87.
    painter.Glow(RoundBox({0, 0}, 0.87f, 0.87f, 0.3f), {1, 1, 1, 0.55f}, 0.13f);
    painter.Fill(ring, White);
    return painter.Finish();
}

} // namespace

SpriteShape SeatBeltGlyph(const SpritePlace& at) {
    const SpritePoint from = at(-0.36f, 0.16f), to = at(0.34f, -0.6f);
    const SpriteShape body =
        RoundPolygon({at(-0.4f, -0.72f), at(0.34f, -0.72f), at(0.24f, 0.14f), at(-0.3f, 0.14f)}, at(0.12f));
    // A wide strip is cut out of the body and a narrower belt laid along the same line, so a clear
    // gap on both sides sets the belt off though everything has one colour.
    return Union({Circle(at(-0.02f, 0.48f), at(0.18f)), Subtract(body, Capsule(from, to, at(0.24f))),
                  Capsule(from, to, at(0.11f)), Circle(at(0.02f, -0.2f), at(0.07f))});
}

// Lengths go through `at` as well as points, since a bare number would not shrink with the glyph.
// The half plane is not scaled by itself, so its edge is taken from a placed point.
SpriteShape LowBeamGlyph(const SpritePlace& at) {
    // The lamp's dome on the right, its beams dipping to the left.
    std::vector<SpriteShape> parts{
        Intersect(Ellipse(at(-0.02f, 0), at(0.5f), at(0.42f)), HalfPlaneX(at(-0.02f, 0).x, false))};
    for (float y : {0.3f, 0.1f, -0.1f, -0.3f})
        parts.push_back(Capsule(at(-0.7f, y - 0.1f), at(-0.22f, y), at(0.1f)));
    return Union(std::move(parts));
}

std::shared_ptr<UiImage> PaintIcon(const std::string& sprite) {
    if (sprite == "ui/indicator_left") return TileIcon(IndicatorArrow(true));
    if (sprite == "ui/indicator_right") return TileIcon(IndicatorArrow(false));
    if (sprite == "ui/hazard") return TileIcon(Hazard());
    if (sprite == "ui/lights") return TileIcon(LowBeamGlyph({{0.04f, 0}, 1}));
    if (sprite == "ui/seat_belt") return TileIcon(SeatBeltGlyph({{0, 0.02f}, 1}));
    if (sprite == "ui/drift") return TileIcon(Drift());
    if (sprite == "ui/sport") return TileIcon(Sport());
    if (sprite == "ui/pedal_gas") return Pedal(0.4f, 0.32f, 0.9f, 6);
    if (sprite == "ui/pedal_brake") return Pedal(0.78f, 0.7f, 0.56f, 4);
    if (sprite == "ui/steer_left") return SteerArrow(true);
    if (sprite == "ui/steer_right") return SteerArrow(false);
    if (sprite == "ui/glow") return GlowRing();
    if (sprite == "ui/star") {
        SpritePainter painter(kIconSize, kIconSize);
        painter.Fill(Star(0.96f), {0.72f, 0.72f, 0.72f, 1});
        painter.Fill(Star(0.74f), White);
        return painter.Finish();
    }
    if (sprite == "ui/coin") {
        SpritePainter painter(kIconSize, kIconSize);
        painter.Fill(Circle({0, 0}, 0.96f), {0.78f, 0.78f, 0.78f, 1});
        painter.Fill(Circle({0, 0}, 0.8f), White);
        painter.Fill(Outline(Circle({0, 0}, 0.66f), 0.05f), {0.8f, 0.8f, 0.8f, 1});
        painter.Fill(Star(0.44f), {0.82f, 0.82f, 0.82f, 1});
        return painter.Finish();
    }
    if (sprite == "ui/lock") return GlyphIcon(Padlock());
    if (sprite == "ui/music") return TileIcon(MusicNote());
    if (sprite == "ui/settings") return TileIcon(Gear());
    if (sprite == "ui/back") return TileIcon(BackChevron());
    if (sprite == "ui/refresh") return GlyphIcon(TurnArrow());
    if (sprite == "ui/garage") return GlyphIcon(Garage());
    // A rule's verdict on its banner: a tick for a pass, a cross for a failure, cut out of a white disc.
    if (sprite == "ui/tick")
        return GlyphIcon(
            Subtract(Circle({0, 0}, 0.96f), Union({Capsule({-0.42f, 0.02f}, {-0.12f, -0.3f}, 0.15f),
                                                   Capsule({-0.12f, -0.3f}, {0.46f, 0.36f}, 0.15f)})));
    if (sprite == "ui/cross")
        return GlyphIcon(
            Subtract(Circle({0, 0}, 0.96f), Union({Capsule({-0.34f, -0.34f}, {0.34f, 0.34f}, 0.15f),
                                                   Capsule({-0.34f, 0.34f}, {0.34f, -0.34f}, 0.15f)})));
    if (sprite == "ui/badge") {
        SpritePainter painter(kIconSize, kIconSize);
        painter.Fill(Circle({0, 0}, 0.96f), White);
        return painter.Finish();
    }
    // Rounded panels: a rule's banner, the finish card, buttons, the menu's tiles, the speedometer, its
    // bar and gear box.
    if (sprite == "ui/banner") return Plate(20.0f / 3, 0.42f, 96);
    if (sprite == "ui/card") return Plate(1.6f, 0.1f, 320);
    if (sprite == "ui/button") return Plate(2.75f, 0.5f, 128);
    if (sprite == "ui/tile") return Plate(2, 0.22f, 160);
    if (sprite == "ui/gauge") return Plate(1.8f, 0.3f, 192);
    if (sprite == "ui/bar") return Plate(20, 0.98f, 24);
    if (sprite == "ui/gear_box") return Plate(1, 0.3f, 96);
    return nullptr;
}

} // namespace rw
