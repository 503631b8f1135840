/*
 * Paints the road rule signs and the loading screen's scenes. PaintSignAt draws a rule's sign at
 * any SpritePlace, and both PaintSign, which gives a sign a picture of its own, and LessonPicture,
 * which stands one beside a road, go through it. Helpers either return a shape for the caller to
 * fill or paint straight into the painter they are given. Paint is laid from back to front, so the
 * order of the fills decides what covers what. Scenes take their variety from the lesson number or
 * a loop counter rather than from chance, so the same name gives the same picture.
 */
#include "Platform/Backends/UiPictures.h"

#include <array>
#include <cmath>

namespace rw {

using namespace shapes;

namespace {

constexpr int kSignSize = 192;

constexpr SpriteColor SignRed{0.83f, 0.1f, 0.1f, 1};
constexpr SpriteColor SignBlue{0.1f, 0.35f, 0.78f, 1};
constexpr SpriteColor Ink{0.08f, 0.08f, 0.1f, 1};

// `t` is not limited here: below 0 or above 1 the colour runs past its ends, so callers must keep
// it in range.
SpriteColor Mix(SpriteColor a, SpriteColor b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A round sign: a white rim around a disc of `color`.
void RoundSign(SpritePainter& painter, const SpritePlace& at, SpriteColor color) {
    // The smaller disc covers the middle of the white one, and the 0.12 left uncovered is the rim.
    painter.Fill(Circle(at(0, 0), at(0.96f)), White);
    painter.Fill(Circle(at(0, 0), at(0.84f)), color);
}

// A warning sign: a white triangle with a red border; its picture goes at the returned place.
SpritePlace WarningSign(SpritePainter& painter, const SpritePlace& at) {
    painter.Fill(RoundPolygon({at(0, 0.84f), at(0.94f, -0.74f), at(-0.94f, -0.74f)}, at(0.08f)), SignRed);
    painter.Fill(RoundPolygon({at(0, 0.5f), at(0.66f, -0.6f), at(-0.66f, -0.6f)}, at(0.04f)), White);
    // The returned place is 42% of the sign's size and a little below its middle, where the
    // triangle is wider. Drawings can therefore use the full -1 to 1 range as if they had a
    // picture to themselves.
    return {at(0, -0.2f), at.size * 0.42f};
}

// A turn arrow: up the middle, then round to the side.
SpriteShape TurnArrow(const SpritePlace& at, bool left) {
    // Written for a right turn and mirrored through the sign of x. The two strokes share the
    // corner (-0.22, 0.08), and the head overlaps the end of the second.
    const float s = left ? -1.0f : 1.0f;
    return Union(
        {Capsule(at(-0.22f * s, -0.58f), at(-0.22f * s, 0.08f), at(0.2f)),
         Capsule(at(-0.22f * s, 0.08f), at(0.12f * s, 0.08f), at(0.2f)),
         RoundPolygon({at(0.56f * s, 0.08f), at(0.1f * s, 0.44f), at(0.1f * s, -0.28f)}, at(0.03f))});
}

SpriteShape Figure(const SpritePlace& at) {
    // Both legs start from one hip point and both arms from one shoulder point, so the limbs stay
    // joined if only their far ends are moved.
    return Union({Circle(at(0.05f, 0.62f), at(0.17f)),
                  Capsule(at(0.02f, 0.36f), at(-0.06f, -0.1f), at(0.24f)),
                  Capsule(at(-0.06f, -0.1f), at(0.3f, -0.66f), at(0.16f)),
                  Capsule(at(-0.06f, -0.1f), at(-0.36f, -0.66f), at(0.16f)),
                  Capsule(at(0.02f, 0.3f), at(0.36f, 0.0f), at(0.13f)),
                  Capsule(at(0.02f, 0.3f), at(-0.3f, 0.04f), at(0.13f))});
}

SpriteShape Deer(const SpritePlace& at) {
    // The animal faces right. Neck and legs begin inside the body's ellipse, which hides their
    // joints once everything is one shape.
    return Union({Ellipse(at(-0.1f, -0.02f), at(0.52f), at(0.24f)),
                  Capsule(at(0.3f, 0.1f), at(0.5f, 0.5f), at(0.2f)),
                  Ellipse(at(0.62f, 0.56f), at(0.2f), at(0.12f)),
                  Capsule(at(-0.5f, -0.1f), at(-0.56f, -0.7f), at(0.11f)),
                  Capsule(at(-0.3f, -0.1f), at(-0.32f, -0.7f), at(0.11f)),
                  Capsule(at(0.2f, -0.1f), at(0.24f, -0.7f), at(0.11f)),
                  Capsule(at(0.34f, -0.1f), at(0.44f, -0.7f), at(0.11f)),
                  Capsule(at(0.52f, 0.64f), at(0.4f, 0.96f), at(0.07f)),
                  Capsule(at(0.44f, 0.84f), at(0.24f, 0.92f), at(0.06f)),
                  Capsule(at(0.6f, 0.66f), at(0.7f, 0.96f), at(0.07f))});
}

void Rocks(SpritePainter& painter, const SpritePlace& at) {
    // The cliff, upright on the left with its slope falling to the right.
    painter.Fill(Polygon({at(-0.9f, -0.72f), at(-0.9f, 0.9f), at(-0.5f, 0.9f), at(0.2f, -0.72f)}), Ink);
    // Each row is the x, y and radius of one six-sided boulder, going down beside the slope.
    for (const auto& [x, y, r] : std::array<std::array<float, 3>, 3>{
             {{0.12f, 0.5f, 0.2f}, {0.46f, 0.02f, 0.16f}, {0.52f, -0.54f, 0.18f}}})
        painter.Fill(Regular(at(x, y), at(r), 6, false), Ink);
}

void Cone(SpritePainter& painter, const SpritePlace& at) {
    const SpriteShape cone = RoundPolygon({at(0, 0.86f), at(0.5f, -0.6f), at(-0.5f, -0.6f)}, at(0.05f));
    painter.Fill(cone, {0.98f, 0.45f, 0.05f, 1});
    // The bands are boxes wider than the cone, cut by the cone's own shape, so their ends follow
    // its slanting sides.
    for (float y : {0.28f, -0.2f})
        painter.Fill(Intersect(cone, RoundBox(at(0, y), at(1), at(0.1f), 0)), White);
    // The foot is painted last and covers the cone's lower edge: it spans -0.78 to -0.58, and the
    // cone ends near -0.6.
    painter.Fill(RoundBox(at(0, -0.68f), at(0.72f), at(0.1f), at(0.05f)), Ink);
}

void Crossbuck(SpritePainter& painter, const SpritePlace& at) {
    // Each plank gets its red edge and white face before the next begins, so the second lies whole
    // across the first. Painting both reds first would merge the two faces into one white cross.
    for (float turn : {40.0f, -40.0f}) {
        painter.Fill(RoundBox(at(0, 0), at(0.98f), at(0.2f), at(0.05f), turn), SignRed);
        painter.Fill(RoundBox(at(0, 0), at(0.9f), at(0.13f), at(0.03f), turn), White);
    }
}

void TrafficLight(SpritePainter& painter, const SpritePlace& at) {
    painter.Fill(RoundBox(at(0, 0), at(0.46f), at(0.96f), at(0.2f)), White);
    painter.Fill(RoundBox(at(0, 0), at(0.38f), at(0.88f), at(0.16f)), Ink);
    painter.Fill(Circle(at(0, 0.56f), at(0.24f)), {0.95f, 0.15f, 0.1f, 1});
    painter.Fill(Circle(at(0, 0), at(0.24f)), {0.98f, 0.72f, 0.08f, 1});
    painter.Fill(Circle(at(0, -0.56f), at(0.24f)), {0.15f, 0.85f, 0.3f, 1});
}

void PoliceBadge(SpritePainter& painter, const SpritePlace& at) {
    // Both shields have the same corners and differ only in the rounding: 0.1 for the white one
    // and 0 for the blue. A `grow` under -0.06 would make it negative.
    auto shield = [&](float grow) {
        return RoundPolygon({at(0, 0.92f), at(0.8f, 0.62f), at(0.66f, -0.3f), at(0, -0.92f),
                             at(-0.66f, -0.3f), at(-0.8f, 0.62f)},
                            at(0.06f + grow));
    };
    painter.Fill(shield(0.04f), White);
    painter.Fill(shield(-0.06f), SignBlue);
    std::vector<SpritePoint> star;
    // Ten corners, alternating between radius 0.42 for the tips and 0.18 for the notches, make
    // five points.
    for (int i = 0; i < 10; ++i) {
        // Starts at a quarter turn, so that the first tip points up, and goes on in steps of a
        // tenth of a turn.
        const float angle = 1.5708f + static_cast<float>(i) * 0.6283f;
        const float r = i % 2 == 0 ? 0.42f : 0.18f;
        star.push_back(at(r * std::cos(angle), 0.04f + r * std::sin(angle)));
    }
    painter.Fill(Polygon(std::move(star)), {1, 0.85f, 0.2f, 1});
}

// Where the lesson's road bends to (-1 left .. 1 right), whether it is night, and its rule's sign.
struct LessonLook {
    float bend;
    bool night;
    // Never null; an empty string means no sign is put up.
    const char* sign;
};

LessonLook LookOf(int lesson) {
    static constexpr const char* signs[] = {
        "seat_belt", "stop",       "headlights", "slow",  "traffic_light",   "crosswalk",  "railway",
        "police",    "road_works", "deer",       "rocks", "indicator_right", "headlights", "stop",
        ""};
    // Lessons count from 1, and after 15 the signs start again: lesson 16 gets index 0. The
    // divisor must match the table's length, and a lesson below 1 would give a negative index,
    // which PaintLoadingPicture rules out.
    const int index = (lesson - 1) % 15;
    // The bend repeats every seven lessons in steps of a third: lesson 1 gives 5 - 3 = 2, so 0.67
    // to the right, lesson 2 runs straight, and lesson 7 gives -1, fully left. Within the table,
    // night falls on the two lessons that show the headlights sign.
    return {static_cast<float>((lesson * 5) % 7 - 3) / 3, lesson == 3 || lesson == 13, signs[index]};
}

// A road running from the bottom of the picture to the horizon, bending on the way.
std::shared_ptr<UiImage> LessonPicture(int lesson) {
    const LessonLook look = LookOf(lesson);
    SpritePainter painter(512, 288);
    // Half the picture's width in its own units, about 1.78 here, so x runs from -w to w.
    const float w = painter.aspect();
    const float horizon = 0.05f;
    const SpriteColor skyTop =
        look.night ? SpriteColor{0.02f, 0.03f, 0.1f, 1} : SpriteColor{0.25f, 0.5f, 0.88f, 1};
    const SpriteColor skyLow =
        look.night ? SpriteColor{0.12f, 0.14f, 0.3f, 1} : SpriteColor{0.75f, 0.86f, 0.96f, 1};
    // A shape that is negative at every point, so the fill covers the whole picture.
    const auto everywhere = [](SpritePoint) { return -1.0f; };
    painter.Fill(everywhere, [&](SpritePoint p) {
        // The clamp is needed because this fill also colours the points below the horizon, where
        // the fraction is negative.
        return Mix(skyLow, skyTop, std::clamp((p.y - horizon) / 0.95f, 0.0f, 1.0f));
    });
    if (look.night) {
        // A second circle, moved up and to the right, bites into the first and leaves a crescent.
        painter.Fill(Subtract(Circle({1.2f, 0.62f}, 0.16f), Circle({1.28f, 0.68f}, 0.14f)),
                     {0.95f, 0.93f, 0.8f, 1});
        // Multiplying and taking the remainder scatters the stars without random numbers. Column
        // and row repeat after 23 and 11 stars, so no two of the 24 share a place.
        for (int i = 0; i < 24; ++i)
            painter.Fill(Circle({-w + 0.15f * static_cast<float>((i * 7) % 23),
                                 0.25f + 0.07f * static_cast<float>((i * 5) % 11)},
                                0.012f),
                         {1, 1, 1, 0.8f});
    } else {
        painter.Glow(Circle({1.2f, 0.62f}, 0.13f), {1, 0.95f, 0.7f, 0.6f}, 0.25f);
        painter.Fill(Circle({1.2f, 0.62f}, 0.13f), {1, 0.97f, 0.82f, 1});
    }
    const float dim = look.night ? 0.35f : 1.0f;
    // Night darkens the land and the road to 35%. The sign and its post do not go through this, so
    // they stay bright.
    auto shade = [&](SpriteColor c) { return SpriteColor{c.r * dim, c.g * dim, c.b * dim, 1}; };
    // The hills are whole ellipses centred below the horizon. The ground painted next hides their
    // lower parts, so it has to come after them.
    painter.Fill(Ellipse({-1.1f, horizon - 0.1f}, 1.4f, 0.38f), shade({0.28f, 0.5f, 0.3f, 1}));
    painter.Fill(Ellipse({1.3f, horizon - 0.12f}, 1.2f, 0.32f), shade({0.32f, 0.56f, 0.32f, 1}));
    painter.Fill(
        [&](SpritePoint p) { return p.y - horizon; },
        [&](SpritePoint p) {
            return shade(Mix({0.36f, 0.62f, 0.28f, 1}, {0.45f, 0.7f, 0.32f, 1}, (horizon - p.y) / 1.1f));
        });
    // The road: its centre line and half width at each height, wide near and narrow far.
    auto centre = [&](float t) { return look.bend * 0.9f * t * t; };
    // In these helpers `t` is 0 at the bottom edge and 1 at the horizon. The half width shrinks
    // from 1.1 to 0.03, while the centre moves with the square of t, so the road starts straight
    // and bends mostly in the distance: a bend of 0.67 has shifted it by 0.15 halfway up and by
    // 0.6 at the end.
    auto half = [&](float t) { return 1.1f * (1 - t) + 0.03f * t; };
    auto height = [&](float t) { return -1 + (horizon + 1) * t; };
    std::vector<SpritePoint> road, leftEdge, rightEdge;
    constexpr int kSteps = 16;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        road.push_back({centre(t) + half(t), height(t)});
    }
    // The left side is added from the top down, after the right side went up, so that the points
    // run once round the road. Going up again would make the outline cross itself.
    for (int i = kSteps; i >= 0; --i) {
        const float t = static_cast<float>(i) / kSteps;
        road.push_back({centre(t) - half(t), height(t)});
    }
    painter.Fill(Polygon(road), shade({0.3f, 0.31f, 0.34f, 1}));
    for (int i = 0; i < kSteps; ++i) {
        const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
        // Taken at the near end of each piece, so the lines thin from 0.054 to about 0.007 towards
        // the horizon.
        const float thick = 0.05f * (1 - t0) + 0.004f;
        for (float side : {-0.92f, 0.92f})
            painter.Fill(Capsule({centre(t0) + side * half(t0), height(t0)},
                                 {centre(t1) + side * half(t1), height(t1)}, thick),
                         shade({0.95f, 0.95f, 0.95f, 1}));
        // Painting only the even pieces gives the centre line its eight dashes.
        if (i % 2 == 0)
            painter.Fill(Capsule({centre(t0), height(t0)}, {centre(t1), height(t1)}, thick),
                         shade({0.98f, 0.85f, 0.2f, 1}));
    }
    if (*look.sign) {
        // The sign stands on the outside of the bend, and on the right when the road is straight,
        // so the road curves away from it. For a bend of 0.67 the road's half width there is about
        // 0.73, which puts the foot near x = -0.95.
        const float t = 0.35f, side = look.bend > 0 ? -1.0f : 1.0f;
        const SpritePoint foot{centre(t) + side * (half(t) + 0.3f), height(t)};
        // The post ends 0.04 below the sign's centre, and the sign, painted afterwards, covers its
        // top.
        painter.Fill(Capsule(foot, {foot.x, foot.y + 0.62f}, 0.045f), {0.6f, 0.62f, 0.66f, 1});
        PaintSignAt(painter, look.sign, {{foot.x, foot.y + 0.66f}, 0.3f});
    }
    return painter.Finish();
}

std::shared_ptr<UiImage> CityPicture() {
    SpritePainter painter(512, 288);
    const float w = painter.aspect();
    painter.Fill([](SpritePoint) { return -1.0f; },
                 [](SpritePoint p) {
                     return Mix({0.85f, 0.45f, 0.3f, 1}, {0.12f, 0.12f, 0.32f, 1}, (p.y + 1) / 2);
                 });
    for (int i = 0; i < 14; ++i) {
        // Blocks are 0.24 wide and 0.26 apart, leaving a narrow strip of sky between them. The
        // remainder varies their tops from -0.3 to 0.66.
        const float x = -w + 0.26f * static_cast<float>(i) + 0.1f,
                    top = -0.3f + 0.12f * static_cast<float>((i * 7) % 9);
        // The centre and half height are worked out so that the block stands on the bottom edge: a
        // top of 0.3 gives centre -0.35 and half height 0.65, so from -1 to 0.3.
        painter.Fill(RoundBox({x, (top - 1) / 2}, 0.12f, (top + 1) / 2, 0.01f), {0.08f, 0.08f, 0.14f, 1});
        // One wide window per floor, stopping 0.1 short of the roof. Where block number plus
        // height gives a multiple of three, the window has zero opacity and looks dark: block 1 at
        // -0.78 gives 1 - 7 = -6.
        for (float y = -0.9f; y < top - 0.1f; y += 0.12f)
            painter.Fill(RoundBox({x, y}, 0.07f, 0.025f, 0.01f),
                         {1, 0.85f, 0.45f, (i + static_cast<int>(y * 10)) % 3 ? 0.8f : 0.0f});
    }
    return painter.Finish();
}

} // namespace

// A rule it does not know returns false before anything is painted, so the painter is left as it
// was.
bool PaintSignAt(SpritePainter& painter, const std::string& rule, const SpritePlace& at) {
    if (rule == "stop") {
        painter.Fill(Regular(at(0, 0), at(0.98f), 8, true), White);
        painter.Fill(Regular(at(0, 0), at(0.88f), 8, true), SignRed);
    } else if (rule == "indicator_left" || rule == "indicator_right") {
        RoundSign(painter, at, SignBlue);
        painter.Fill(TurnArrow({at(0, 0), at.size * 0.9f}, rule == "indicator_left"), White);
    } else if (rule == "seat_belt") {
        RoundSign(painter, at, SignRed);
        painter.Fill(SeatBeltGlyph({at(0, 0.02f), at.size * 0.8f}), White);
    } else if (rule == "headlights") {
        RoundSign(painter, at, {0.08f, 0.1f, 0.14f, 1});
        painter.Fill(LowBeamGlyph({at(0.04f, 0), at.size * 0.85f}), {0.25f, 0.9f, 0.35f, 1});
    } else if (rule == "slow") {
        RoundSign(painter, at, SignRed);
        // Covers the middle of the red disc, leaving a broad red ring.
        painter.Fill(Circle(at(0, 0), at(0.64f)), White);
    } else if (rule == "traffic_light") {
        TrafficLight(painter, at);
    } else if (rule == "crosswalk") {
        painter.Fill(RoundBox(at(0, 0), at(0.94f), at(0.94f), at(0.16f)), White);
        painter.Fill(RoundBox(at(0, 0), at(0.86f), at(0.86f), at(0.12f)), SignBlue);
        painter.Fill(RoundPolygon({at(0, 0.72f), at(0.7f, -0.58f), at(-0.7f, -0.58f)}, at(0.04f)), White);
        for (float x : {-0.4f, -0.13f, 0.14f, 0.41f})
            painter.Fill(RoundBox(at(x, -0.5f), at(0.08f), at(0.05f), 0), Ink);
        painter.Fill(Figure({at(0, 0.02f), at.size * 0.38f}), Ink);
    } else if (rule == "police") {
        PoliceBadge(painter, at);
    } else if (rule == "railway") {
        Crossbuck(painter, at);
    } else if (rule == "rocks") {
        // WarningSign runs first, as an argument, so the triangle is already painted when the
        // rocks go on top. The deer and the cone depend on the same order.
        Rocks(painter, WarningSign(painter, at));
    } else if (rule == "deer") {
        painter.Fill(Deer(WarningSign(painter, at)), Ink);
    } else if (rule == "road_works") {
        Cone(painter, WarningSign(painter, at));
    } else {
        return false;
    }
    return true;
}

std::shared_ptr<UiImage> PaintSign(const std::string& sprite) {
    constexpr std::string_view prefix = "ui/sign_";
    if (!sprite.starts_with(prefix)) return nullptr;
    SpritePainter painter(kSignSize, kSignSize);
    // The empty braces are the default place, centred and at full size, so the sign fills the
    // picture.
    if (!PaintSignAt(painter, sprite.substr(prefix.size()), {})) return nullptr;
    return painter.Finish();
}

std::shared_ptr<UiImage> PaintLoadingPicture(const std::string& sprite) {
    constexpr std::string_view prefix = "Loading/Level";
    if (sprite == "Loading/City") return CityPicture();
    if (!sprite.starts_with(prefix)) return nullptr;
    int lesson = 0;
    for (char c : sprite.substr(prefix.size())) {
        // Any character that is not a digit refuses the name. The size check comes before the
        // multiplication, so the number cannot overflow: the largest accepted is 10009, while
        // 10010 is refused at its last digit.
        if (c < '0' || c > '9' || lesson > 1000) return nullptr;
        lesson = lesson * 10 + (c - '0');
    }
    // Refuses lesson 0, which is also what a name with no digits after the prefix comes to.
    return lesson >= 1 ? LessonPicture(lesson) : nullptr;
}

} // namespace rw
