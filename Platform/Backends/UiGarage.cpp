/*
 * Paints pictures from names such as "wheels/7", with no image files involved. PaintGaragePicture
 * picks the painter function for the name; that function builds shapes as signed distances, fills
 * them one over another on its own SpritePainter and returns the finished image. Later fills cover
 * earlier ones, so the order of the Fill calls is part of each picture. Nothing is kept between
 * calls, and even the scattered pattern starts from a fixed seed, so a name gives the same picture
 * each time.
 */
#include "Platform/Backends/UiPictures.h"
#include "Platform/Math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace rw {

using namespace shapes;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Square pictures span 2 units, so here one unit is 64 pixels and a sticker's edge of 0.07 is
// about 4.5 pixels; in a print one unit is 128 pixels.
constexpr int PictureSize = 128;
constexpr int PrintSize = 256;

constexpr SpriteColor Ink{0.1f, 0.1f, 0.12f, 1};
constexpr SpriteColor Graphite{0.16f, 0.17f, 0.19f, 1};
constexpr SpriteColor Tyre{0.11f, 0.11f, 0.12f, 1};
constexpr SpriteColor Barrel{0.2f, 0.21f, 0.23f, 1};
constexpr SpriteColor Boost{1, 0.55f, 0.1f, 1};

// The number after `prefix` in a name such as "wheels/7", when it is below `count`; else -1.
int IndexIn(std::string_view sprite, std::string_view prefix, int count) {
    if (!sprite.starts_with(prefix)) return -1;
    const std::string_view digits = sprite.substr(prefix.size());
    // A leading zero is refused so that "07" is not a second name for "7"; "0" alone passes.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return -1;
    int index = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // Parsing must use up all the characters, so "7x" fails, as does a number too large for an
    // int.
    if (ec != std::errc{} || end != digits.data() + digits.size() || index >= count) return -1;
    return index;
}

// A shape with every point well inside, for filling the whole picture.
SpriteShape Everywhere() {
    return [](SpritePoint) { return -1.0f; };
}

// The shape grown by `by` all round.
SpriteShape Grown(SpriteShape shape, float by) {
    // Lowering the distance moves the edge outwards: 0.04 outside a shape grown by 0.07 becomes
    // -0.03, inside. The lambda holds its own copy of the shape, so the result may outlive the
    // argument.
    return [=](SpritePoint p) { return shape(p) - by; };
}

// A spoke from radius `from` to `to` at `degrees` anticlockwise from the right, `width` wide.
SpriteShape Spoke(float degrees, float from, float to, float width) {
    // The spoke is a box centred halfway along and turned to its angle. From 0.1 to 0.7 at 90
    // degrees, 0.26 wide, it sits at (0, 0.4) with half sizes 0.3 and 0.13. Rounding by a third of
    // the width stays below the half width.
    const float angle = degrees * Pi / 180, middle = (from + to) / 2;
    return RoundBox({middle * std::cos(angle), middle * std::sin(angle)}, (to - from) / 2, width / 2,
                    width / 3, degrees);
}

// `count` spokes evenly round, the first pointing up.
SpriteShape Spokes(int count, float from, float to, float width, float turn = 0) {
    // Five spokes stand at 90, 162, 234, 306 and 378 degrees; `turn` shifts them all
    // anticlockwise. A count of 0 makes no spokes.
    std::vector<SpriteShape> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(
            Spoke(90 + turn + 360.0f * static_cast<float>(i) / static_cast<float>(count), from, to, width));
    return Union(std::move(parts));
}

// A digit as a racing number's rounded strokes, in a cell `size` high around `centre`.
SpriteShape Digit(int digit, SpritePoint centre, float size) {
    // Strokes a (top) to g (middle) by the digits that have them; a seven's stem slants.
    static constexpr const char* Strokes[10] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                                "afgcd",  "afgedc", "a/",    "abcdefg", "abcdfg"};
    // The strokes' centre lines lie w and h either side of the centre, so a digit of size 1 is
    // 0.52 wide and 1 high before the stroke's thickness of 0.16 is added.
    const float w = size * 0.26f, h = size * 0.5f, t = size * 0.16f;
    // Takes corners in cell units, -1 to 1 both ways, so the strokes below do not depend on size
    // or place.
    auto at = [&](float x, float y) { return SpritePoint{centre.x + x * w, centre.y + y * h}; };
    std::vector<SpriteShape> parts;
    // The digit indexes the table directly and must be 0 to 9. A seven, "a/", becomes the top bar
    // and one slanted stem.
    for (const char* s = Strokes[digit]; *s; ++s) {
        switch (*s) {
        case 'a':
            parts.push_back(Capsule(at(-1, 1), at(1, 1), t));
            break;
        case 'b':
            parts.push_back(Capsule(at(1, 1), at(1, 0), t));
            break;
        case 'c':
            parts.push_back(Capsule(at(1, 0), at(1, -1), t));
            break;
        case 'd':
            parts.push_back(Capsule(at(-1, -1), at(1, -1), t));
            break;
        case 'e':
            parts.push_back(Capsule(at(-1, 0), at(-1, -1), t));
            break;
        case 'f':
            parts.push_back(Capsule(at(-1, 1), at(-1, 0), t));
            break;
        case '/':
            parts.push_back(Capsule(at(1, 1), at(-0.2f, -1), t));
            break;
        default:
            // The letter g, the middle bar, is the one that arrives here.
            parts.push_back(Capsule(at(-1, 0), at(1, 0), t));
            break;
        }
    }
    return Union(std::move(parts));
}

// A flame licking from `base` towards `tip`, `width` wide at its base, swaying as it goes.
SpriteShape Flame(SpritePoint base, SpritePoint tip, float width, float sway) {
    constexpr int Steps = 10;
    std::vector<SpritePoint> right, left;
    const float dx = tip.x - base.x, dy = tip.y - base.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The unit normal of the line from base to tip. The two points must differ, since their
    // distance is the divisor.
    const float nx = -dy / length, ny = dx / length;
    for (int i = 0; i <= Steps; ++i) {
        const float t = static_cast<float>(i) / Steps;
        // Half the width at the base, shrinking to 0 at t = 1, where both sides meet in a point.
        const float half = width / 2 * std::pow(1 - t, 0.8f);
        // The factor t keeps the base in place. The sine changes sign at t = 0.625, so the flame
        // bends one way and then back, ending about 0.95 * sway to the other side of `tip`.
        const float off = sway * std::sin(t * Pi * 1.6f) * t;
        const SpritePoint c{base.x + dx * t + nx * off, base.y + dy * t + ny * off};
        right.push_back({c.x + nx * half, c.y + ny * half});
        left.push_back({c.x - nx * half, c.y - ny * half});
    }
    // One side runs from base to tip and the other is appended backwards, so the points go once
    // round the outline. Appended forwards, the edges would cross.
    right.insert(right.end(), left.rbegin(), left.rend());
    return RoundPolygon(std::move(right), 0.01f);
}

// A deterministic sequence of numbers from 0 to 1, for patterns that look scattered.
struct Scatter {
    // The seed, and after each call the latest number. The same seed repeats the same sequence.
    std::uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result stays below 1; a full 32-bit value
        // could round up to it.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// Prints: laid on the body by its texture coordinates, the top of the picture towards the car's nose.
// The paint shows through the white; the motifs darken or colour it.
std::shared_ptr<UiImage> Print(int index) {
    SpritePainter painter(PrintSize, PrintSize);
    // White first, so that wherever a motif leaves a gap the paint's colour is unchanged.
    painter.Fill(Everywhere(), White);
    switch (index) {
    case 0: // racing stripes with pinstripes beside them
        // Half lengths of 1.2 pass the picture's edges at -1 and 1, so the stripes run off it
        // without visible ends.
        painter.Fill(Union({RoundBox({-0.24f, 0}, 0.15f, 1.2f, 0), RoundBox({0.24f, 0}, 0.15f, 1.2f, 0)}),
                     Graphite);
        painter.Fill(Union({RoundBox({-0.47f, 0}, 0.025f, 1.2f, 0), RoundBox({0.47f, 0}, 0.025f, 1.2f, 0)}),
                     Graphite);
        break;
    case 1: { // flames from the nose
        std::vector<SpriteShape> tongues;
        // The bases are at most 0.35 apart and the tongues 0.5 wide, so they merge into one body
        // of fire; starting at y = 1.1 keeps their flat ends out of the picture.
        const float xs[] = {-0.85f, -0.5f, -0.15f, 0.2f, 0.55f, 0.88f};
        // (i * 3) % 5 gives 0, 3, 1, 4, 2, 0, which mixes the lengths: the tips are aimed at y =
        // -0.2, -0.61, -0.34, -0.75, -0.48 and -0.2. The sway alternates so that neighbours bend
        // opposite ways.
        for (int i = 0; i < 6; ++i)
            tongues.push_back(Flame({xs[i], 1.1f}, {xs[i] + 0.08f, -0.2f - 0.55f * ((i * 3) % 5) / 4.0f},
                                    0.5f, i % 2 == 0 ? 0.18f : -0.18f));
        const SpriteShape flames = Union(std::move(tongues));
        // Painted before the flames, so only a dark red rim 0.03 wide remains.
        painter.Fill(Grown(flames, 0.03f), {0.5f, 0.08f, 0.04f, 1});
        painter.Fill(flames, [](SpritePoint p) {
            // From yellow (1, 0.92, 0.25) at the top edge to orange red (1, 0.32, 0.05) at y =
            // -0.8 and below.
            const float t = Mathf::Clamp01((1 - p.y) / 1.8f);
            return SpriteColor{1, 0.92f - 0.6f * t, 0.25f - 0.2f * t, 1};
        });
        break;
    }
    case 2: // a chequered flag's squares
        painter.Fill(Everywhere(), [](SpritePoint p) {
            // Eight squares each way. Column and row are added, so a step across one side changes
            // even to odd: (-0.9, -0.9) gives 0 and is dark, (-0.6, -0.9) gives 1 and is white.
            const int cell =
                static_cast<int>(std::floor((p.x + 1) * 4)) + static_cast<int>(std::floor((p.y + 1) * 4));
            return cell % 2 == 0 ? Ink : White;
        });
        break;
    case 3: { // camouflage: blobs of olive, brown and near black over khaki
        painter.Fill(Everywhere(), {0.76f, 0.74f, 0.6f, 1});
        const SpriteColor tones[] = {
            {0.42f, 0.47f, 0.3f, 1}, {0.5f, 0.38f, 0.26f, 1}, {0.2f, 0.22f, 0.18f, 1}};
        // The pattern depends on the order and number of the Next calls: one more or one fewer
        // moves the blobs after it. The tones get 9, 7 and 5 blobs, the darkest last and on top.
        Scatter scatter{7};
        for (int tone = 0; tone < 3; ++tone)
            for (int blob = 0; blob < 9 - 2 * tone; ++blob) {
                // Centres range from -1.2 to 1.2, past the edges, so that some blobs are cut off
                // by them.
                const float x = scatter.Next() * 2.4f - 1.2f, y = scatter.Next() * 2.4f - 1.2f;
                const float r = 0.14f + 0.12f * scatter.Next();
                painter.Fill(Union({Ellipse({x, y}, r * 1.6f, r), Circle({x + r, y + r * 0.6f}, r * 0.8f),
                                    Circle({x - r * 1.1f, y - r * 0.3f}, r * 0.7f)}),
                             tones[tone]);
            }
        break;
    }
    case 4: { // sweeping stripes, two blue round a red one
        const SpriteColor colours[] = {
            {0.12f, 0.22f, 0.6f, 1}, {0.8f, 0.1f, 0.12f, 1}, {0.12f, 0.22f, 0.6f, 1}};
        for (int line = 0; line < 3; ++line) {
            std::vector<SpriteShape> parts;
            // The stripes start 0.26 apart in height, and just outside the left edge so that their
            // round ends do not show.
            SpritePoint last{-1.1f, -0.95f + 0.26f * line};
            for (int i = 1; i <= 24; ++i) {
                const float t = static_cast<float>(i) / 24;
                // The height grows with t squared: the lowest stripe climbs from -0.95 to 0.35,
                // gently at first. The curve is 24 short strokes, each starting where the last
                // ended, so the round ends close the joints.
                const SpritePoint next{-1.1f + 2.2f * t, -0.95f + 0.26f * line + 1.3f * t * t};
                parts.push_back(Capsule(last, next, line == 1 ? 0.16f : 0.08f));
                last = next;
            }
            painter.Fill(Union(std::move(parts)), colours[line]);
        }
        break;
    }
    case 5: // chevrons pointing to the nose
        painter.Fill(
            [](SpritePoint p) {
                // Folding y - 0.7|x| into steps of 0.55 repeats the band. Adding 10 keeps the
                // value positive, since fmod would return negative remainders below 0 and break
                // the pattern.
                const float band = std::fmod(p.y - 0.7f * std::abs(p.x) + 10, 0.55f);
                // Inside within 0.1 of the band's middle. The expression changes about 1.22 times
                // as fast as true distance (the root of 1 + 0.7 squared), so dividing by 1.2 keeps
                // the edge's softness about right.
                return (std::abs(band - 0.27f) - 0.1f) / 1.2f;
            },
            {0.7f, 0.08f, 0.1f, 1});
        break;
    case 6: // polka dots in offset rows
        painter.Fill(
            [](SpritePoint p) {
                constexpr float Step = 0.4f;
                // The nearest row, then the nearest dot in it. For (0.25, 0.38) the row is 1,
                // shifted by 0.2, and the dot's centre is (0.2, 0.4), 0.054 away, so the point is
                // inside the radius of 0.11.
                const float row = std::floor(p.y / Step + 0.5f);
                // Odd rows move by half a step. abs is needed because fmod keeps the sign, which
                // would shift rows below the middle the other way.
                const float shift = std::fmod(std::abs(row), 2.0f) * Step / 2;
                const float cx = std::round((p.x - shift) / Step) * Step + shift;
                return std::hypot(p.x - cx, p.y - row * Step) - 0.11f;
            },
            Graphite);
        break;
    default: // tiger stripes
        painter.Fill(
            [](SpritePoint p) {
                // Dark where the wave exceeds 0.45. The inner sine bends the stripes, and dividing
                // by 9, the wave's main rate of change, turns its value into roughly a distance
                // for the edge's smoothing.
                return (0.45f - std::sin(p.y * 9 + 1.2f * std::sin(p.x * 3.1f) + 0.5f * p.x)) / 9;
            },
            {0.14f, 0.1f, 0.08f, 1});
        break;
    }
    return painter.Finish();
}

// A sticker: white with a dark edge, so that its tint colours it.
void Sticker(SpritePainter& painter, const SpriteShape& shape) {
    // The larger dark shape goes first; the white one then leaves a 0.07 rim of it. A disc of
    // radius 0.86 reaches 0.93 with its rim, still within the picture.
    painter.Fill(Grown(shape, 0.07f), Ink);
    painter.Fill(shape, White);
}

std::shared_ptr<UiImage> StickerPicture(int index) {
    SpritePainter painter(PictureSize, PictureSize);
    switch (index) {
    case 0: // a racing number, 7
    case 1: // and 23
        Sticker(painter, Circle({0, 0}, 0.86f));
        if (index == 0) {
            painter.Fill(Digit(7, {0, 0}, 1.0f), Ink);
        } else {
            // At size 0.8 the digits' centre lines come within 0.184 of each other, more than the
            // stroke's thickness of 0.128.
            painter.Fill(Union({Digit(2, {-0.3f, 0}, 0.8f), Digit(3, {0.3f, 0}, 0.8f)}), Ink);
        }
        break;
    case 2:
        Sticker(painter, Star({0, -0.06f}, 0.86f, 5, 0.45f, 0.05f));
        break;
    case 3: // a lightning bolt
        Sticker(painter, RoundPolygon({{0.18f, 0.92f},
                                       {-0.5f, -0.08f},
                                       {-0.04f, -0.08f},
                                       {-0.22f, -0.92f},
                                       {0.52f, 0.16f},
                                       {0.06f, 0.16f}},
                                      0.03f));
        break;
    case 4: { // a badge of no make: a shield with wings
        const SpriteShape shield = RoundPolygon(
            {{-0.42f, 0.62f}, {0.42f, 0.62f}, {0.42f, 0.02f}, {0, -0.66f}, {-0.42f, 0.02f}}, 0.06f);
        // Shield and feathers are joined into one shape before the sticker is made, so the dark
        // edge runs round the whole and not between the parts.
        std::vector<SpriteShape> feathers{shield};
        for (int i = 0; i < 3; ++i)
            for (const float side : {-1.0f, 1.0f})
                feathers.push_back(Capsule({side * 0.4f, 0.42f - 0.18f * i},
                                           {side * (0.92f - 0.1f * i), 0.5f - 0.12f * i}, 0.12f));
        Sticker(painter, Union(std::move(feathers)));
        painter.Fill(
            RoundPolygon(
                {{-0.22f, 0.3f}, {0, 0.04f}, {0.22f, 0.3f}, {0.22f, 0.12f}, {0, -0.16f}, {-0.22f, 0.12f}},
                0.02f),
            Ink);
        break;
    }
    case 5: // a single flame
        Sticker(painter, Union({Circle({0, -0.48f}, 0.36f), Flame({0, -0.6f}, {0.05f, 0.9f}, 0.7f, 0.2f),
                                Flame({-0.22f, -0.5f}, {-0.42f, 0.4f}, 0.34f, -0.1f),
                                Flame({0.22f, -0.5f}, {0.44f, 0.3f}, 0.3f, 0.1f)}));
        break;
    case 6: { // a chequered flag on its pole
        // The point's height measured from the waving cloth. Outline and squares both use it, so
        // that they wave together.
        const auto cloth = [](SpritePoint p) { return p.y - 0.08f * std::sin(p.x * 4); };
        const SpriteShape flag = [cloth](SpritePoint p) {
            const float y = cloth(p);
            // The largest of four edge distances is negative only inside all four: x from -0.6 to
            // 0.8 and cloth height from -0.05 to 0.75.
            return std::max({-0.6f - p.x, p.x - 0.8f, -0.05f - y, y - 0.75f});
        };
        painter.Fill(Grown(Union({flag, RoundBox({-0.66f, 0}, 0.05f, 0.86f, 0.04f)}), 0.06f), Ink);
        painter.Fill(RoundBox({-0.66f, 0}, 0.05f, 0.86f, 0.04f), White);
        painter.Fill(flag, [cloth](SpritePoint p) {
            // The cloth is 1.4 by 0.8, which makes 6 columns of 0.233 and 4 rows of 0.2, counted
            // from its lower left corner.
            const int cell = static_cast<int>(std::floor((p.x + 0.6f) / 0.233f)) +
                             static_cast<int>(std::floor((cloth(p) + 0.05f) / 0.2f));
            return cell % 2 == 0 ? White : Ink;
        });
        break;
    }
    case 7: { // speed lines
        std::vector<SpriteShape> lines;
        // Before the tilt of 12 degrees the left ends step in from -0.82 to -0.6 and -0.38, while
        // the right ends stay near 0.6.
        for (int i = 0; i < 3; ++i)
            lines.push_back(
                RoundBox({0.1f * i - 0.1f, 0.45f - 0.45f * i}, 0.72f - 0.12f * i, 0.11f, 0.1f, 12));
        Sticker(painter, Union(std::move(lines)));
        break;
    }
    case 8: // a crown
        Sticker(painter, RoundPolygon({{-0.78f, -0.5f},
                                       {0.78f, -0.5f},
                                       {0.86f, 0.5f},
                                       {0.42f, 0.08f},
                                       {0, 0.66f},
                                       {-0.42f, 0.08f},
                                       {-0.86f, 0.5f}},
                                      0.05f));
        painter.Fill(RoundBox({0, -0.34f}, 0.6f, 0.06f, 0.03f), Ink);
        break;
    default: // a target's rings
        Sticker(painter, Circle({0, 0}, 0.86f));
        // Dark ring and dark centre; the sticker's white showing between and around them makes the
        // other rings.
        painter.Fill(Outline(Circle({0, 0}, 0.66f), 0.16f), Ink);
        painter.Fill(Circle({0, 0}, 0.2f), Ink);
        break;
    }
    return painter.Finish();
}

// A rim seen face on, in its tyre.
std::shared_ptr<UiImage> WheelPicture(int index) {
    SpritePainter painter(PictureSize, PictureSize);
    const auto silver = [](SpritePoint p) {
        // Lighter towards the upper right: 0.72 at (0, -1) and 0.9 at (0, 1). Even in the
        // brightest corner the bluish 1.04 stays below 1.
        const float shade = 0.72f + 0.18f * (p.y + p.x * 0.4f + 1) / 2;
        return SpriteColor{shade, shade, shade * 1.04f, 1};
    };
    // The radius at which the face ends. Wheel 8 stops at 0.5 because its dish takes up the outer
    // part.
    const float lip = index == 8 ? 0.5f : 0.7f;
    // Painted from the back forwards: tyre, dark barrel, bright rim, then the face. Gaps in the
    // face show the barrel.
    painter.Fill(Circle({0, 0}, 0.97f), Tyre);
    painter.Fill(Circle({0, 0}, 0.76f), Barrel);
    painter.Fill(Outline(Circle({0, 0}, 0.76f), 0.07f), silver);
    if (index == 8) painter.Fill(Outline(Circle({0, 0}, 0.7f), 0.2f), silver); // a deep dish
    // Each case must set this, including a new one, as calling an empty function throws.
    SpriteShape face;
    switch (index) {
    case 0:
        face = Spokes(5, 0.1f, lip, 0.26f);
        break;
    case 1:
        face = Spokes(10, 0.1f, lip, 0.08f);
        break;
    case 2: // a mesh of crossing spokes
        face = Union({Spokes(8, 0.1f, lip, 0.07f, 11), Spokes(8, 0.1f, lip, 0.07f, -11),
                      Outline(Circle({0, 0}, lip * 0.55f), 0.05f)});
        break;
    case 3: { // a pressed steel wheel: a disc with round holes
        std::vector<SpriteShape> holes;
        for (int i = 0; i < 8; ++i) {
            const float a = 2 * Pi * static_cast<float>(i) / 8;
            holes.push_back(Circle({0.46f * std::cos(a), 0.46f * std::sin(a)}, 0.1f));
        }
        // The holes are cut out of the disc rather than painted dark, so the barrel behind shows
        // through.
        face = Subtract(Circle({0, 0}, lip), Union(std::move(holes)));
        break;
    }
    case 4: { // a turbine's curved vanes
        std::vector<SpriteShape> vanes;
        for (int i = 0; i < 12; ++i) {
            const float degrees = 30.0f * static_cast<float>(i);
            const float a = degrees * Pi / 180;
            // Each vane is turned 35 degrees away from its own radius, which gives the swirl.
            vanes.push_back(
                RoundBox({0.42f * std::cos(a), 0.42f * std::sin(a)}, 0.3f, 0.05f, 0.03f, degrees + 35));
        }
        // The vanes are limited to the lip's circle before the centre disc is added.
        face = Union({Intersect(Union(std::move(vanes)), Circle({0, 0}, lip)), Circle({0, 0}, 0.22f)});
        break;
    }
    case 5:
        // Two sets turned 7 degrees either way make five pairs, the first at 97 and 83 degrees.
        face = Union({Spokes(5, 0.1f, lip, 0.09f, 7), Spokes(5, 0.1f, lip, 0.09f, -7)});
        break;
    case 6:
        face = Spokes(6, 0.1f, lip, 0.17f);
        break;
    case 7:
        face = Spokes(3, 0.1f, lip, 0.34f);
        break;
    case 8:
        face = Spokes(8, 0.1f, lip, 0.12f);
        break;
    default: { // an aero disc with small slots
        std::vector<SpriteShape> slots;
        for (int i = 0; i < 6; ++i)
            slots.push_back(Spoke(60.0f * static_cast<float>(i), 0.46f, 0.62f, 0.07f));
        face = Subtract(Circle({0, 0}, lip), Union(std::move(slots)));
        break;
    }
    }
    painter.Fill(face, silver);
    // The hub's radius of 0.17 covers the spokes' inner ends at 0.1, so it has to follow the face.
    painter.Fill(Circle({0, 0}, 0.17f), {0.55f, 0.56f, 0.6f, 1});
    for (int i = 0; i < 5; ++i) {
        // Five bolts, the first at the top; they reach 0.1 + 0.03 from the middle and so fit on
        // the hub.
        const float a = Pi / 2 + 2 * Pi * static_cast<float>(i) / 5;
        painter.Fill(Circle({0.1f * std::cos(a), 0.1f * std::sin(a)}, 0.03f), Barrel);
    }
    return painter.Finish();
}

// Chevrons up the right side: how much the upgrade gives.
void Chevrons(SpritePainter& painter, int count) {
    for (int i = 0; i < count; ++i) {
        // Stacked upwards from y = -0.6 through -0.24 to 0.12 for a count of 3.
        const float y = -0.6f + 0.36f * i;
        painter.Fill(Union({Capsule({0.52f, y}, {0.7f, y + 0.16f}, 0.1f),
                            Capsule({0.7f, y + 0.16f}, {0.88f, y}, 0.1f)}),
                     Boost);
    }
}

// The motifs are drawn round x = -0.2 to leave the right side to the chevrons, which begin near
// 0.5: the block, for instance, ends at 0.36.
std::shared_ptr<UiImage> EnginePicture(int level) {
    SpritePainter painter(PictureSize, PictureSize);
    const auto metal = [](SpritePoint p) {
        const float shade = 0.6f + 0.25f * (p.y + 1) / 2;
        return SpriteColor{shade, shade, shade * 1.05f, 1};
    };
    if (level == 0) { // an engine block with its cylinder heads
        painter.Fill(RoundBox({-0.2f, -0.2f}, 0.56f, 0.42f, 0.08f), metal);
        for (int i = 0; i < 3; ++i)
            painter.Fill(RoundBox({-0.52f + 0.32f * i, 0.36f}, 0.12f, 0.16f, 0.04f), metal);
        painter.Fill(Union({RoundBox({-0.2f, -0.12f}, 0.42f, 0.04f, 0.02f),
                            RoundBox({-0.2f, -0.32f}, 0.42f, 0.04f, 0.02f)}),
                     Barrel);
    } else if (level == 1) { // a turbocharger's snail
        painter.Fill(Circle({-0.2f, -0.05f}, 0.55f), metal);
        painter.Fill(Outline(Circle({-0.2f, -0.05f}, 0.34f), 0.08f), Barrel);
        painter.Fill(Spokes(6, 0.05f, 0.26f, 0.06f), Barrel);
        painter.Fill(RoundBox({-0.2f, 0.62f}, 0.16f, 0.2f, 0.05f), metal);
    } else { // a nitrous bottle
        // Rounding of 0.28 on a half width of 0.3 turns the ends of the box into near half
        // circles.
        painter.Fill(RoundBox({-0.2f, -0.15f}, 0.3f, 0.65f, 0.28f), {0.15f, 0.35f, 0.85f, 1});
        painter.Fill(RoundBox({-0.2f, 0.62f}, 0.1f, 0.12f, 0.03f), metal);
        // The label has the bottle's own half width, so it spans it from side to side.
        painter.Fill(RoundBox({-0.2f, -0.1f}, 0.3f, 0.1f, 0), White);
    }
    // Levels 0, 1 and 2 show one, two and three chevrons.
    Chevrons(painter, level + 1);
    return painter.Finish();
}

// A spoiler fitted to the back of a car, seen from the side (the car faces left).
std::shared_ptr<UiImage> SpoilerPicture(int index) {
    SpritePainter painter(PictureSize, PictureSize);
    const SpriteColor body{0.32f, 0.34f, 0.38f, 1}, carbon{0.12f, 0.12f, 0.14f, 1};
    // The body is common to all spoilers and goes first, so each of them covers the part of the
    // tail it sits on.
    painter.Fill(
        RoundPolygon({{-0.95f, -0.7f}, {0.9f, -0.7f}, {0.9f, -0.12f}, {-0.2f, -0.06f}, {-0.95f, 0.2f}},
                     0.05f),
        body);
    switch (index) {
    case 0: // a lip on the boot's edge
        painter.Fill(RoundPolygon({{0.5f, -0.1f}, {0.92f, -0.12f}, {0.92f, 0.02f}}, 0.02f), carbon);
        break;
    case 1: // a ducktail sweeping up
        painter.Fill(RoundPolygon({{0.1f, -0.08f}, {0.9f, -0.12f}, {0.96f, 0.2f}, {0.7f, 0.05f}}, 0.03f),
                     carbon);
        break;
    case 2: // a wing on two stands
        painter.Fill(Union({RoundBox({0.55f, 0.1f}, 0.04f, 0.22f, 0.02f),
                            RoundBox({0.3f, 0.08f}, 0.04f, 0.2f, 0.02f)}),
                     carbon);
        painter.Fill(RoundBox({0.45f, 0.38f}, 0.45f, 0.06f, 0.05f, -6), carbon);
        painter.Fill(RoundBox({0.86f, 0.36f}, 0.04f, 0.16f, 0.02f), carbon);
        break;
    default: { // a wing hung from swan necks
        // Each neck rises from the boot, bends back over the wing and holds it from above.
        const SpritePoint neck[] = {{0.42f, -0.08f}, {0.4f, 0.3f},  {0.45f, 0.6f},
                                    {0.55f, 0.68f},  {0.64f, 0.6f}, {0.64f, 0.48f}};
        std::vector<SpriteShape> strokes;
        // Starts at 1 because each stroke joins a point to the one before it: six points, five
        // strokes, with round ends filling the bends.
        for (std::size_t i = 1; i < std::size(neck); ++i)
            strokes.push_back(Capsule(neck[i - 1], neck[i], 0.07f));
        painter.Fill(Union(std::move(strokes)), carbon);
        // The wing's upper side is at about 0.42 + 0.06 = 0.48, the height where the neck ends.
        painter.Fill(RoundBox({0.55f, 0.42f}, 0.4f, 0.06f, 0.05f, -4), carbon);
        break;
    }
    }
    return painter.Finish();
}

// Every hue from left to right, for a colour panel's hue slider.
std::shared_ptr<UiImage> HueStrip() {
    SpritePainter painter(256, 16);
    // x runs from -16 to 16 in this 256 by 16 picture, not from -1 to 1, so the hue is scaled by
    // the aspect: x = 0 gives 0.5, cyan.
    const float aspect = painter.aspect();
    painter.Fill(Everywhere(), [aspect](SpritePoint p) {
        const Color c = Color::HSVToRGB(Mathf::Clamp01((p.x + aspect) / (2 * aspect)), 1, 1);
        return SpriteColor{c.r, c.g, c.b, 1};
    });
    return painter.Finish();
}

// Light and dark grey squares, behind a colour that may be see-through.
std::shared_ptr<UiImage> Transparency() {
    SpritePainter painter(64, 64);
    painter.Fill(Everywhere(), [](SpritePoint p) {
        // Four squares each way, 16 pixels wide, coloured by whether column plus row is even.
        const int cell =
            static_cast<int>(std::floor((p.x + 1) * 2)) + static_cast<int>(std::floor((p.y + 1) * 2));
        const float shade = cell % 2 == 0 ? 0.85f : 0.55f;
        return SpriteColor{shade, shade, shade, 1};
    });
    return painter.Finish();
}

// A thin white ring, round a colour panel's handle.
std::shared_ptr<UiImage> Ring() {
    SpritePainter painter(64, 64);
    painter.Fill(Outline(Circle({0, 0}, 0.94f), 0.2f), White);
    return painter.Finish();
}

} // namespace

// Returns nullptr for a name that none of the groups knows.
std::shared_ptr<UiImage> PaintGaragePicture(const std::string& sprite) {
    if (sprite == "ui/hue") return HueStrip();
    if (sprite == "ui/ring") return Ring();
    if (sprite == "ui/transparency") return Transparency();
    // The counts must agree with the switches, whose default draws the last picture: "prints/7"
    // gives the tiger stripes and "prints/8" is refused. A picture added to a switch needs its
    // count raised here to be reachable.
    if (const int i = IndexIn(sprite, "prints/", 8); i >= 0) return Print(i);
    if (const int i = IndexIn(sprite, "stickers/", 10); i >= 0) return StickerPicture(i);
    if (const int i = IndexIn(sprite, "wheels/", 10); i >= 0) return WheelPicture(i);
    if (const int i = IndexIn(sprite, "engine/", 3); i >= 0) return EnginePicture(i);
    if (const int i = IndexIn(sprite, "spoilers/", 4); i >= 0) return SpoilerPicture(i);
    return nullptr;
}

} // namespace rw
