/*
 * Paints flat shapes on a canvas larger than the picture asked for and averages it down at the
 * end, which smooths the edges. Positions are fractions of the picture, from 0 to 1, with y
 * growing downwards. Circles, lines and letters are all turned into polygons, so one scan-line
 * filler sets the pixels. A later shape replaces what lies under it, so the order of calls is the
 * order of layers.
 */
#include "Content/Modeller/Painter.h"

#include <algorithm>
#include <map>

namespace rw::modeller {

namespace {

// Canvas pixels for each picture pixel along one side: at 2, each final pixel is the mean of 4.
constexpr int Scale = 2;

// Five by seven glyphs, the rows from the top.
const std::map<char, std::array<const char*, 7>>& Font() {
    // Holds only the characters listed, with capitals and no small letters; Text looks them up
    // with at(), which throws for others.
    static const std::map<char, std::array<const char*, 7>> font{
        {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
        {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
        {'3', {" ### ", "#   #", "    #", "  ## ", "    #", "#   #", " ### "}},
        {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
        {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    };
    return font;
}

} // namespace

// The canvas takes the scaled size, and Finish divides it out again. The background fills it,
// alpha included.
Painter::Painter(int width, int height, Rgba background)
    : width_(width * Scale), height_(height * Scale),
      pixels_(static_cast<std::size_t>(width_) * height_, background) {}

void Painter::Polygon(const std::vector<V2>& points, Rgba colour) {
    // Scan lines through pixel centres, filled between crossings (even-odd).
    for (int y = 0; y < height_; ++y) {
        // The half moves the sample to the middle of the row: with 100 rows, row 0 is tested at
        // 0.005.
        const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
        std::vector<float> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const V2 a = points[i], b = points[(i + 1) % points.size()];
            // An end exactly on the line counts as above it. So an outline passing through a
            // corner crosses once, a level edge is skipped before it could divide by zero, and the
            // crossings of a closed outline come in pairs.
            if ((a.y <= py) == (b.y <= py)) continue;
            crossings.push_back(a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Picks the pixels whose centres lie between the crossings. On a canvas 100 wide a
            // crossing at 0.103 gives 10.3 - 0.5 = 9.8, rounded up to pixel 10, whose centre is
            // 10.5. The limits cut off what falls outside the canvas.
            const int x0 = std::max(0, static_cast<int>(std::ceil(crossings[i] * width_ - 0.5f)));
            const int x1 =
                std::min(width_ - 1, static_cast<int>(std::floor(crossings[i + 1] * width_ - 0.5f)));
            // The colour is stored as it is, without blending, so a see-through colour replaces
            // what was there.
            for (int x = x0; x <= x1; ++x) pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
        }
    }
}

void Painter::Circle(V2 centre, float radius, Rgba colour) {
    std::vector<V2> points;
    // The radius is a fraction of the height, and this factor keeps the circle round. At 200 by
    // 100, a radius of 0.1 is 10 pixels down and 0.1 * 0.5 * 200 = 10 pixels across.
    const float aspect = static_cast<float>(height_) / static_cast<float>(width_);
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / 48;
        points.push_back({centre.x + radius * aspect * std::cos(a), centre.y + radius * std::sin(a)});
    }
    Polygon(points, colour);
}

void Painter::Line(V2 a, V2 b, float width, Rgba colour) {
    // The body is a four-cornered strip, half the width to each side of the way from a to b, and
    // the circles round off its ends.
    const V2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Guards the division by the length. When both ends meet, the strip is left out and the
    // circles still draw a dot.
    if (length > 1e-6f) {
        const V2 side = V2{-d.y, d.x} * (width / 2 / length);
        Polygon({a + side, b + side, b - side, a - side}, colour);
    }
    Circle(a, width / 2, colour);
    Circle(b, width / 2, colour);
}

void Painter::Text(const std::string& text, V2 centre, float height, Rgba colour) {
    // Glyphs five cells wide with one cell between them; cells square on the picture.
    const float cell = height / 7, aspect = static_cast<float>(height_) / static_cast<float>(width_);
    // Each character takes six cells, less the gap after the last: four letters make 23 cells.
    // Half of that to the left of the centre is where the first one starts.
    const float cellX = cell * aspect, total = cellX * (6 * static_cast<float>(text.size()) - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& rows = Font().at(text[i]);
        const float left = centre.x - total / 2 + static_cast<float>(i) * 6 * cellX;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (rows[r][c] == '#') {
                    const float x = left + static_cast<float>(c) * cellX,
                                y = centre.y - height / 2 + r * cell;
                    // Each set cell is filled as its own small rectangle, with y running down the
                    // rows from the top of the text.
                    Polygon({{x, y}, {x + cellX, y}, {x + cellX, y + cell}, {x, y + cell}}, colour);
                }
    }
}

// Leaves the canvas as it is, so painting can go on afterwards.
RgbaImage Painter::Finish() const {
    RgbaImage image{width_ / Scale, height_ / Scale, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int k = 0; k < 4; ++k) {
                // Each channel is averaged by itself, alpha too, and the division rounds down: two
                // samples of 255 and two of 0 give 510 / 4 = 127.
                int sum = 0;
                for (int dy = 0; dy < Scale; ++dy)
                    for (int dx = 0; dx < Scale; ++dx)
                        sum += pixels_[static_cast<std::size_t>(y * Scale + dy) * width_ + x * Scale + dx][k];
                image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + k] =
                    static_cast<std::uint8_t>(sum / (Scale * Scale));
            }
    return image;
}

} // namespace rw::modeller
