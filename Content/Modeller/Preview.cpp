/*
 * Turns a model's node tree into a small shaded picture without a graphics device. A recursive
 * walk first flattens the tree, and a wheel model hung on its empty wheel nodes, into one list of
 * triangles in the model's own frame. The drawing pass then goes over that list twice: once to
 * find the projected bounds that set scale and centre, and once to fill pixels against a depth
 * buffer. Finished pictures of one size can then be tiled into a sheet.
 */
#include "Content/Modeller/Preview.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace rw::modeller {

namespace {

struct Placed {
    V3 p[3];
    V2 uv[3];
    const Material* material;
};

// Node rotations in the models are turns about y at most; enough for a look.
Affine NodeFrame(const Node& node) {
    // The quaternion is read as x, y, z, w, and for a pure turn about y the half angle is atan2(y,
    // w): (0, 0.707, 0, 0.707) gives 2 * 45 = 90 degrees.
    const auto& q = node.rotation;
    const float yaw = 2 * std::atan2(static_cast<float>(q[1]), static_cast<float>(q[3]));
    return Affine::Move(node.position) * Affine::RotateY(yaw);
}

class Scene {
public:
    Scene(const Model& model, const Model* wheel) : model_(model), wheel_(wheel) {}

    std::vector<Placed> Collect() {
        Walk(model_, model_.root, {}, false);
        return std::move(triangles_);
    }

private:
    const Material* MaterialOf(const Model& model, const std::string& name) {
        auto& slot = materials_[{&model, name}];
        if (!slot) slot = std::make_unique<Material>(model.MaterialNamed(name));
        return slot.get();
    }

    // Each node's frame is its parent's times its own, so positions come out in the root's frame.
    // `inWheel` stops a Wheel_* node inside the wheel model from hanging the wheel again, which
    // would recurse without end.
    void Walk(const Model& model, const Node& node, const Affine& parent, bool inWheel) {
        const Affine frame = parent * NodeFrame(node);
        for (const Part& part : node.parts) {
            const Material* material = MaterialOf(model, part.material);
            // Nearly invisible parts are left out; the rest are drawn opaque, since there is no
            // blending later.
            if (material->color[3] < 0.05) continue;
            const Mesh& mesh = part.mesh;
            // Positions and uvs share one index, so a mesh needs a uv for each position used.
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                Placed t{};
                for (int k = 0; k < 3; ++k) {
                    t.p[k] = frame.Point(mesh.positions[mesh.indices[i + k]]);
                    t.uv[k] = mesh.uvs[mesh.indices[i + k]];
                }
                t.material = material;
                triangles_.push_back(t);
            }
        }
        for (const Node& child : node.children) Walk(model, child, frame, inWheel);
        if (wheel_ && !inWheel && node.name.rfind("Wheel_", 0) == 0 && node.children.empty() &&
            node.parts.empty()) {
            // The side is judged by the node's position within its parent, not within the whole
            // model.
            const float turn = node.position.x < 0 ? Pi : 0;
            Walk(*wheel_, wheel_->root, frame * Affine::RotateY(turn), true);
        }
    }

    const Model& model_;
    const Model* wheel_;
    std::vector<Placed> triangles_;
    std::map<std::pair<const Model*, std::string>, std::unique_ptr<Material>> materials_;
};

// Nearest texel times the material's colour, with uvs clamped rather than repeated: at width 128,
// u = 1 gives 128, held to 127.
std::array<double, 3> Colour(const Material& m, V2 uv) {
    if (m.texture.width == 0) return {m.color[0], m.color[1], m.color[2]};
    const int x =
        std::clamp(static_cast<int>(uv.x * static_cast<float>(m.texture.width)), 0, m.texture.width - 1);
    const int y =
        std::clamp(static_cast<int>(uv.y * static_cast<float>(m.texture.height)), 0, m.texture.height - 1);
    const std::uint8_t* p = &m.texture.pixels[(static_cast<std::size_t>(y) * m.texture.width + x) * 4];
    return {m.color[0] * p[0] / 255.0, m.color[1] * p[1] / 255.0, m.color[2] * p[2] / 255.0};
}

} // namespace

RgbaImage Preview(const Model& model, const Model* wheel, int width, int height, const View& view) {
    const std::vector<Placed> triangles = Scene(model, wheel).Collect();
    // The game's frame has x to the right of a viewer looking along +z; the eye here looks along
    // -z of the turned frame, so its screen x is the turned -x.
    const Affine eye =
        Affine::RotateX(view.pitchDegrees * Pi / 180) * Affine::RotateY(-view.yawDegrees * Pi / 180);
    auto project = [&](V3 p) {
        const V3 q = eye.Point(p);
        return V3{-q.x, q.y, q.z};
    };
    // Only x and y of the bounds count. With no triangles they stay inverted, the fmax below keeps
    // the divisors positive, and the result is plain background.
    V3 lo{1e9f, 1e9f, 0}, hi{-1e9f, -1e9f, 0};
    for (const Placed& t : triangles)
        for (const V3& p : t.p) {
            const V3 s = project(p);
            lo = {std::fmin(lo.x, s.x), std::fmin(lo.y, s.y), 0};
            hi = {std::fmax(hi.x, s.x), std::fmax(hi.y, s.y), 0};
        }
    // The tighter direction decides, with a tenth left free: 4 m by 2 m in 400 by 300 pixels gives
    // 0.9 * min(100, 150) = 90 pixels per metre.
    const float fit =
        0.9f * std::fmin(width / std::fmax(hi.x - lo.x, 1e-3f), height / std::fmax(hi.y - lo.y, 1e-3f));
    const float scale = view.pixelsPerMetre > 0 ? view.pixelsPerMetre : fit;
    const V3 middle = (lo + hi) * 0.5f;
    RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 205, image.pixels[i + 1] = 212, image.pixels[i + 2] = 218,
        image.pixels[i + 3] = 255;
    }
    // Larger z is nearer the eye, so the buffer starts at minus infinity.
    std::vector<float> depth(static_cast<std::size_t>(width) * height,
                             -std::numeric_limits<float>::infinity());
    const V3 light = Normalized({-0.4f, 0.85f, 0.45f});
    for (const Placed& t : triangles) {
        V3 s[3];
        for (int k = 0; k < 3; ++k) {
            const V3 p = project(t.p[k]);
            // Picture rows run downwards, hence the flipped y; z stays in metres, as it is only
            // compared.
            s[k] = {(p.x - middle.x) * scale + width / 2.0f, height / 2.0f - (p.y - middle.y) * scale, p.z};
        }
        // The normal comes from unprojected points, so the light stays fixed to the model as the
        // view turns. fabs lights both sides alike, between 0.4 and 1.
        const V3 n = Normalized(Cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
        const float lit = 0.4f + 0.6f * std::fabs(Dot(n, light));
        // Twice the signed area. Dividing by it makes the weights inside positive for either
        // winding, so back faces are drawn too; edge-on triangles are skipped, as they would
        // divide by almost zero.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 =
            std::max(0, static_cast<int>(std::floor(std::fmin(s[0].x, std::fmin(s[1].x, s[2].x)))));
        const int x1 =
            std::min(width - 1, static_cast<int>(std::ceil(std::fmax(s[0].x, std::fmax(s[1].x, s[2].x)))));
        const int y0 =
            std::max(0, static_cast<int>(std::floor(std::fmin(s[0].y, std::fmin(s[1].y, s[2].y)))));
        const int y1 =
            std::min(height - 1, static_cast<int>(std::ceil(std::fmax(s[0].y, std::fmax(s[1].y, s[2].y)))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Corner weights at the pixel's centre: for (0,0), (4,0), (0,4) the area term is
                // 16, and pixel (0, 0) gets 0.75, 0.125 and 0.125.
                const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                float& d = depth[static_cast<std::size_t>(y) * width + x];
                // At equal depth the triangle drawn first stays.
                if (z <= d) continue;
                d = z;
                const V2 uv = t.uv[0] * w0 + t.uv[1] * w1 + t.uv[2] * w2;
                const auto c = Colour(*t.material, uv);
                std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<std::uint8_t>(std::clamp(c[k] * lit, 0.0, 1.0) * 255);
            }
    }
    return image;
}

// Tiles fill row by row and must match the first one's size, which sets every cell; `columns` must
// be above zero.
RgbaImage ContactSheet(const std::vector<RgbaImage>& tiles, int columns) {
    if (tiles.empty()) return {};
    const int w = tiles[0].width, h = tiles[0].height;
    // Rounds up: 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows, and the unfilled cells stay
    // white.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    RgbaImage sheet{w * columns, h * rows,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(w) * columns * h * rows * 4, 255)};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int ox = static_cast<int>(i) % columns * w, oy = static_cast<int>(i) / columns * h;
        for (int y = 0; y < h; ++y)
            std::copy_n(&tiles[i].pixels[static_cast<std::size_t>(y) * w * 4], w * 4,
                        &sheet.pixels[(static_cast<std::size_t>(oy + y) * sheet.width + ox) * 4]);
    }
    return sheet;
}

} // namespace rw::modeller
