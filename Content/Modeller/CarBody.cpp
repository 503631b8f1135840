#include "Content/Modeller/Car.h"
#include "Content/Modeller/Shapes.h"

#include <algorithm>
#include <array>
#include <map>

namespace rw::modeller {

namespace {

// A height along the car, straight between points given front to back in any order.
class Line {
public:
    explicit Line(std::vector<V2> points) : points_(std::move(points)) {
        std::sort(points_.begin(), points_.end(), [](V2 a, V2 b) { return a.x < b.x; });
    }
    // Flat beyond the first and last points, which the belt line relies on over the bonnet and the
    // boot. Needs at least one point. Between (0, 1) and (2, 3), z = 0.5 gives 1.5.
    float At(float z) const {
        if (z <= points_.front().x) return points_.front().y;
        for (std::size_t i = 1; i < points_.size(); ++i)
            if (z <= points_[i].x) {
                const V2 a = points_[i - 1], b = points_[i];
                return b.x - a.x < 1e-6f ? b.y : Lerp(a.y, b.y, (z - a.x) / (b.x - a.x));
            }
        return points_.back().y;
    }

private:
    std::vector<V2> points_;
};

constexpr float BumperDepth = 0.04f; // how far the bumpers stand out from the body's ends
constexpr int RingPoints = 11;       // the right half of a cross-section, from the middle of the floor up
// Points of the half ring: floor, wheel well (inner foot, inner top, outer top), sill, side, shoulder,
// the roof's (or bonnet's) edge, and the top across to the middle.
enum Ring {
    // The order matters: band k of the skin lies between points k and k + 1, so SillFoot also
    // names the strip from SillFoot to Sill. BandMaterial and Glass compare against these values.
    FloorMiddle,
    WellFoot,
    WellTop,
    SillFoot,
    Sill,
    Side,
    Shoulder,
    TopEdge,
    TopOuter,
    TopInner,
    TopMiddle
};

// One cross-section at z, its ring holding the right half. `cabin` is 0 on the bonnet and at most
// 1 where the cabin stands high, and blends the shape between the two.
struct Section {
    float z = 0, halfWidth = 0, floor = 0, wellTop = 0, shoulder = 0, top = 0, halfTop = 0, cabin = 0;
    bool bed = false;
    std::array<V3, RingPoints> ring{};
};

class CarBuilder {
public:
    // The belt runs 3 cm under the feet of both screens: with the default shape it climbs from
    // 0.89 at the windscreen to 0.97 at the rear window.
    explicit CarBuilder(const CarDescription& car)
        : car_(car), body_(car.body), half_(car.body.length / 2 - BumperDepth), top_(TopLine()),
          belt_({{body_.windscreenZ, body_.bonnet - 0.03f}, {body_.rearBaseZ, body_.deck - 0.03f}}) {}

    Model Build() {
        for (float z : Stations()) sections_.push_back(SectionAt(z));
        Model model;
        model.root.name = car_.file;
        model.materials.push_back(Palette("CarPaint", car_.paint));
        Node& bodyNode = model.root.Child("Body");
        Shell(bodyNode);
        Trim(bodyNode);
        Pillar(bodyNode);
        Glass(model.root.Child("Windows"));
        Lamps(model.root);
        Mirrors(model.root);
        Spots(model.root);
        const WheelLayout& w = car_.wheels;
        model.root.Child("SpoilerMount", SpoilerMount());
        model.root.Child("Wheel_FL", {-w.track, w.radius, w.front});
        model.root.Child("Wheel_FR", {w.track, w.radius, w.front});
        model.root.Child("Wheel_RL", {-w.track, w.radius, w.rear});
        model.root.Child("Wheel_RR", {w.track, w.radius, w.rear});
        if (car_.lightBar) LightBar(model.root);
        return model;
    }

private:
    Line TopLine() const {
        const BodyShape& b = body_;
        std::vector<V2> top{{-half_, b.tail},       {b.rearBaseZ, b.deck},     {b.roofRearZ, b.roof},
                            {b.roofFrontZ, b.roof}, {b.windscreenZ, b.bonnet}, {half_, b.noseTop}};
        // The glass bows out a little, and the ends of the bonnet and the boot are rounded over.
        top.push_back({Lerp(b.windscreenZ, b.roofFrontZ, 0.5f), Lerp(b.bonnet, b.roof, 0.5f) + 0.025f});
        if (!b.bed)
            top.push_back({Lerp(b.rearBaseZ, b.roofRearZ, 0.5f), Lerp(b.deck, b.roof, 0.5f) + 0.025f});
        // A point 10 cm from the nose and 3 cm above the straight slope rounds the end. By default
        // that is z = 2.01 at a height of 0.735 + 0.03 = 0.765.
        const float nose = half_ - 0.1f;
        top.push_back(
            {nose, Lerp(b.bonnet, b.noseTop, (nose - b.windscreenZ) / (half_ - b.windscreenZ)) + 0.03f});
        // Left out when the rear window's foot is 18 cm or less from the tail, too short a boot to
        // round.
        if (b.rearBaseZ > -half_ + 0.18f) {
            const float tail = -half_ + 0.1f;
            top.push_back({tail, Lerp(b.tail, b.deck, 0.1f / (b.rearBaseZ + half_)) + 0.03f});
        }
        return Line(top);
    }

    std::vector<float> Stations() const {
        const BodyShape& b = body_;
        std::vector<float> z{b.rearBaseZ, b.roofRearZ, b.roofFrontZ, b.windscreenZ,
                             Lerp(b.windscreenZ, b.roofFrontZ, 0.5f)};
        if (!b.bed) z.push_back(Lerp(b.rearBaseZ, b.roofRearZ, 0.5f));
        for (float d : {0.0f, 0.03f, 0.08f, 0.14f, 0.22f, 0.32f}) {
            z.push_back(half_ - d);
            z.push_back(-half_ + d);
        }
        // The wheel arches, from where each meets the sill over the top to the other side.
        const float r = ArchRadius(),
                    below = std::clamp((SillHeight(0) - car_.wheels.radius) / r, -0.9f, 0.9f);
        // The angle at which the arch circle crosses the sill. The defaults give (0.2 - 0.34) /
        // 0.41, about -0.34, so the stations start 20 degrees below the wheel's centre. The clamp
        // keeps asin within its range when the sill is far from that height.
        const float start = std::asin(below);
        for (float axle : {car_.wheels.front, car_.wheels.rear})
            for (int i = 0; i <= 8; ++i) {
                // Even steps of angle put the stations closer together where the arch is steep,
                // and i = 4 falls on the axle, its highest point.
                const float a = Lerp(start, Pi - start, static_cast<float>(i) / 8);
                z.push_back(axle + r * std::cos(a));
            }
        std::sort(z.begin(), z.end());
        // Stations less than 2 cm after the last one kept are dropped, as they would make slivers.
        // Long gaps are split: 0.9 m gives ceil(0.9 / 0.35) = 3, a step of 0.3; the 0.6 left gives
        // another 0.3, and the last 0.3 stands.
        std::vector<float> kept;
        for (float v : z) {
            if (v < -half_ || v > half_) continue;
            if (!kept.empty() && v - kept.back() < 0.02f) continue;
            // Long stretches get stations in between, so that the sides stay smooth.
            if (!kept.empty())
                for (float gap = v - kept.back(); gap > 0.4f; gap = v - kept.back())
                    kept.push_back(kept.back() + gap / std::ceil(gap / 0.35f));
            kept.push_back(v);
        }
        return kept;
    }

    float ArchRadius() const { return car_.wheels.radius + 0.07f; }

    // The sill sweeps up over the last 45 cm before either end, by up to 12 cm: halfway along that
    // stretch `end` is 0.5 and the rise 3 cm.
    float SillHeight(float z) const {
        const float end = std::fmax(0.0f, 1 - (half_ - std::fabs(z)) / 0.45f);
        return body_.clearance + 0.12f * end * end;
    }

    // The upper half of a circle round the wheel's centre, or 0 where z is clear of both wheels.
    // Right over an axle the defaults give 0.34 + 0.41 = 0.75.
    float Arch(float z) const {
        float top = 0;
        for (float axle : {car_.wheels.front, car_.wheels.rear}) {
            const float d = z - axle, r = ArchRadius();
            if (std::fabs(d) < r) top = std::fmax(top, car_.wheels.radius + std::sqrt(r * r - d * d));
        }
        return top;
    }

    float HalfWidth(float z) const {
        float w = body_.width / 2;
        const float corner = z > 0 ? 0.24f : 0.2f, d = half_ - std::fabs(z);
        // A quarter circle in plan takes off nothing where the corner begins and its full radius
        // at the very end: a default nose is 0.9 - 0.24 = 0.66 to a side. z beyond half_ would
        // make the root negative.
        if (d < corner) w -= corner - std::sqrt(corner * corner - (corner - d) * (corner - d));
        for (float axle : {car_.wheels.front, car_.wheels.rear}) {
            const float t = (z - axle) / (ArchRadius() + 0.15f);
            w += body_.flare * std::fmax(0.0f, 1 - t * t);
        }
        return w;
    }

    Section SectionAt(float z) const {
        Section s;
        s.z = z;
        s.halfWidth = HalfWidth(z);
        s.floor = SillHeight(z);
        // Away from the wheels the well's top falls to the floor, so WellFoot and WellTop coincide
        // and Shell leaves that empty strip out.
        s.wellTop = std::fmax(s.floor, Arch(z));
        s.top = top_.At(z);
        const float belt = std::fmin(belt_.At(z), s.top - 0.06f);
        // How far the cabin rises above the belt. At z = -0.4 the defaults give (1.42 - 0.93 -
        // 0.06) / 0.5, about 0.86; on the bonnet it is 0. The 0.1 guards the division when the
        // roof is hardly above the bonnet.
        s.cabin = std::clamp((s.top - belt - 0.06f) / std::fmax(body_.roof - body_.bonnet, 0.1f), 0.0f, 1.0f);
        // A wheel arch higher than the bonnet lifts the wing over it, not the middle of the bonnet.
        s.shoulder = std::fmax(belt, s.wellTop + 0.1f);
        const float edge = std::fmax(s.top, s.shoulder + 0.04f);
        s.halfTop = s.halfWidth - Lerp(0.07f, body_.tumblehome, s.cabin);
        s.bed = body_.bed && z <= body_.rearBaseZ + 0.001f;
        // The shoulder is at least 10 cm above the well's top, so a quarter of the gap leaves a
        // chamfer of 2.5 cm or more.
        const float chamfer = std::fmin(0.05f, (s.shoulder - s.wellTop) * 0.25f);
        const float inner = std::fmin(car_.wheels.track - 0.17f, s.halfWidth - chamfer - 0.03f);
        // The middle of the roof or bonnet stands this much above the profile line, which is why
        // Spots and SpoilerMount add 0.04.
        const float crown = Lerp(0.03f, 0.04f, s.cabin);
        auto& r = s.ring;
        r[FloorMiddle] = {0, s.floor, z};
        r[WellFoot] = {inner, s.floor, z};
        r[WellTop] = {inner, s.wellTop, z};
        r[SillFoot] = {s.halfWidth - chamfer, s.wellTop, z};
        r[Sill] = {s.halfWidth, s.wellTop + chamfer, z};
        r[Side] = {s.halfWidth + 0.015f, Lerp(s.wellTop + chamfer, s.shoulder, 0.5f), z};
        r[Shoulder] = {s.halfWidth, s.shoulder, z};
        r[TopEdge] = {s.halfTop, edge, z};
        if (s.bed) {
            // The bed's floor lies 45 cm below its walls, but at least 30 cm above the underside:
            // a wall top of 1.0 gives 0.55.
            const float floor = std::fmax(s.floor + 0.3f, s.top - 0.45f);
            r[TopOuter] = {s.halfTop - 0.07f, edge, z};
            r[TopInner] = {s.halfTop - 0.07f, floor, z};
            r[TopMiddle] = {0, floor, z};
        } else {
            r[TopOuter] = {s.halfTop * 0.6f, Lerp(edge, s.top, 0.7f) + crown * 0.65f, z};
            r[TopInner] = {s.halfTop * 0.25f, s.top + crown * 0.93f, z};
            r[TopMiddle] = {0, s.top + crown, z};
        }
        return s;
    }

    // The nearest section to z.
    const Section& Near(float z) const {
        // Returns a section of the skin, not one worked out for z, so what hangs on it meets the
        // rings. At a tie the one nearer the tail wins.
        return *std::min_element(sections_.begin(), sections_.end(), [z](const Section& a, const Section& b) {
            return std::fabs(a.z - z) < std::fabs(b.z - z);
        });
    }

    std::string BandMaterial(int band, const Section& a, const Section& b) const {
        if (band < SillFoot) return "Plastic";
        if (band == SillFoot && body_.cladding) return "Plastic";
        const bool cockpit =
            body_.openTop && a.z >= body_.roofRearZ - 0.01f && b.z <= body_.windscreenZ + 0.01f;
        // On a load bed and in a cockpit these two bands are the inside. Both sections have to
        // belong to the bed, so the strip that climbs to the cab keeps its paint.
        if ((band == TopOuter || band == TopInner) && (cockpit || (a.bed && b.bed))) return "Plastic";
        return "CarPaint";
    }

    // Both halves of the mesh: the one given for the right side and its mirror image.
    static void BothSides(Node& node, const std::string& material, const Mesh& right) {
        node.Add(material, right);
        node.Add(material, right.MirroredX());
    }

    void Shell(Node& node) const {
        // Each band of the ring is smooth along the car and hard against the next band, except where
        // it folds more than a crease (the foot of the windscreen, the ends of the roof).
        const std::size_t segments = sections_.size() - 1;
        // The cross product of the diagonals gives an outward normal even when one edge of the
        // strip has shrunk to a point.
        auto normal = [&](std::size_t i, int k) {
            const auto &a = sections_[i].ring, &b = sections_[i + 1].ring;
            return Normalized(Cross(b[k + 1] - a[k], b[k] - a[k + 1]));
        };
        std::map<std::string, Mesh> bands;
        for (int k = 0; k + 1 < RingPoints; ++k)
            for (std::size_t i = 0; i < segments; ++i) {
                const Section &a = sections_[i], &b = sections_[i + 1];
                const std::string material = BandMaterial(k, a, b);
                const V3 n = normal(i, k);
                if (Length(Cross(b.ring[k + 1] - a.ring[k], b.ring[k] - a.ring[k + 1])) < 1e-8f) continue;
                auto beside = [&](std::size_t j) {
                    const V3 m = normal(j, k);
                    const bool same = BandMaterial(k, sections_[j], sections_[j + 1]) == material;
                    // Within about 37 degrees (cosine 0.8) the two normals are averaged, and the
                    // neighbour arrives at the same average, so the shading runs on without a
                    // seam. Otherwise the strip keeps its own normal.
                    return same && Dot(m, n) > 0.8f ? Normalized(n + m) : n;
                };
                const V3 before = i > 0 ? beside(i - 1) : n, after = i + 1 < segments ? beside(i + 1) : n;
                Mesh& mesh = bands[material];
                const std::uint32_t p = mesh.Vertex(a.ring[k], before),
                                    q = mesh.Vertex(a.ring[k + 1], before);
                const std::uint32_t r = mesh.Vertex(b.ring[k + 1], after), t = mesh.Vertex(b.ring[k], after);
                // The triangles are tested apart, since where a wheel well starts one end of the
                // strip is a point and one triangle has no area.
                if (Length(Cross(a.ring[k + 1] - a.ring[k], b.ring[k + 1] - a.ring[k])) >= 1e-8f)
                    mesh.indices.insert(mesh.indices.end(), {p, q, r});
                if (Length(Cross(b.ring[k + 1] - a.ring[k], b.ring[k] - a.ring[k])) >= 1e-8f)
                    mesh.indices.insert(mesh.indices.end(), {p, r, t});
            }
        for (const auto& [material, mesh] : bands) BothSides(node, material, mesh);
        // The ends: the whole cross-section closed flat.
        auto whole = [](const Section& s) {
            // Points on the middle plane are not mirrored, or they would come twice: 11 points and
            // 9 mirrored make 20.
            std::vector<V3> ring(s.ring.begin(), s.ring.end());
            for (int k = TopMiddle - 1; k > FloorMiddle; --k)
                ring.push_back({-s.ring[k].x, s.ring[k].y, s.ring[k].z});
            return ring;
        };
        Mesh ends;
        ends.Polygon(whole(sections_.back()));
        std::vector<V3> tail = whole(sections_.front());
        // Reversed so that this face points backwards, not into the car.
        std::reverse(tail.begin(), tail.end());
        ends.Polygon(tail);
        node.Add("CarPaint", ends);
    }

    // Cladding wins over chrome when a shape asks for both.
    std::string BumperMaterial() const {
        return body_.cladding ? "Plastic" : body_.chromeBumpers ? "Chrome" : "CarPaint";
    }

    void Trim(Node& node) const {
        const Section &nose = sections_.back(), &tail = sections_.front();
        for (const Section* end : {&nose, &tail}) {
            // z is the bumper's outer face. The box is 16 cm deep and centred 8 cm inside it, so
            // the default car measures 2 x (2.11 + 0.04) = 4.3 over both.
            const float out = end == &nose ? 1.0f : -1.0f, z = end->z + out * BumperDepth;
            node.Add(BumperMaterial(), BevelBox({0, end->floor + 0.11f, z - out * 0.08f},
                                                {2 * end->halfWidth + 0.04f, 0.18f, 0.16f}, 0.03f));
        }
        // Leaves room for the lamps: a nose 0.66 to a side gives a grille of 0.24, short of the
        // default lamps' inner edge at 0.29.
        const float grille = nose.halfWidth - 0.42f;
        if (grille > 0.1f)
            node.Add(body_.chromeBumpers ? "Chrome" : "Plastic",
                     Box({-grille, body_.noseTop - 0.2f, half_ - 0.01f},
                         {grille, body_.noseTop - 0.06f, half_ + 0.008f}));
        if (body_.openTop) Cockpit(node);
    }

    void Cockpit(Node& node) const {
        const Section& s = Near(body_.roofRearZ + 0.25f);
        for (float x : {-0.35f, 0.35f}) {
            // Roll hoops behind the seats.
            const V3 foot{x - 0.2f, s.top, body_.roofRearZ + 0.12f},
                head{x + 0.2f, s.top, body_.roofRearZ + 0.12f};
            const V3 lift{0, 0.3f, 0};
            node.Add("Chrome", Cylinder(foot, foot + lift, 0.025f, 8));
            node.Add("Chrome", Cylinder(head, head + lift, 0.025f, 8));
            node.Add("Chrome", Cylinder(foot + lift, head + lift, 0.025f, 8));
            node.Add("Plastic",
                     BevelBox({x, s.top + 0.05f, body_.roofRearZ + 0.4f}, {0.42f, 0.12f, 0.4f}, 0.04f));
        }
    }

    // Panes a few millimetres proud of the faces they lie on, over a grid of points on the body
    // (rows along the car, columns across it). Each point moves out along the mean of the faces
    // around it, so neighbouring panes keep their shared edges and no seam opens where the body
    // curves. A point on the car's middle moves in that plane only, meeting its mirror image.
    static void Proud(Mesh& glass, const std::vector<std::vector<V3>>& grid, float by = 0.006f) {
        const std::size_t rows = grid.size(), columns = grid.front().size();
        std::vector<std::vector<V3>> out(rows, std::vector<V3>(columns, V3{}));
        for (std::size_t i = 0; i + 1 < rows; ++i)
            for (std::size_t k = 0; k + 1 < columns; ++k) {
                const V3 n = Cross(grid[i + 1][k + 1] - grid[i][k], grid[i + 1][k] - grid[i][k + 1]);
                if (Length(n) < 1e-8f) continue;
                for (std::size_t r : {i, i + 1})
                    for (std::size_t c : {k, k + 1}) out[r][c] = out[r][c] + Normalized(n);
            }
        for (std::size_t i = 0; i < rows; ++i)
            for (std::size_t k = 0; k < columns; ++k) {
                V3& n = out[i][k];
                if (grid[i][k].x == 0) n.x = 0;
                n = grid[i][k] + (Length(n) > 0 ? Normalized(n) * by : V3{});
            }
        for (std::size_t i = 0; i + 1 < rows; ++i)
            for (std::size_t k = 0; k + 1 < columns; ++k)
                glass.Quad(out[i][k], out[i][k + 1], out[i + 1][k + 1], out[i + 1][k]);
    }

    // The sections the side windows run through: where the cabin stands most of its height.
    std::vector<const Section*> SideWindows() const {
        // Runs from tail to nose, so that neighbours can be joined. It is empty for an open car,
        // which then gets no side windows or pillar.
        std::vector<const Section*> side;
        for (const Section& s : sections_)
            if (s.cabin >= 0.45f && s.z >= body_.sideGlassRearZ && !body_.openTop && !s.bed)
                side.push_back(&s);
        return side;
    }
    // Foot and head leave painted strips below and above the glass: between a shoulder at 0.93 and
    // an edge at 1.42 it runs from about 0.99 to 1.37.
    static V3 WindowFoot(const Section& s) { return Lerp(s.ring[Shoulder], s.ring[TopEdge], 0.12f); }
    static V3 WindowHead(const Section& s) { return Lerp(s.ring[Shoulder], s.ring[TopEdge], 0.9f); }

    // The black pillar between the front and rear side windows of a long cabin.
    void Pillar(Node& node) const {
        const std::vector<const Section*> side = SideWindows();
        if (side.size() < 2 || side.back()->z - side.front()->z < 1.1f) return;
        const Section& s = Near(Lerp(side.front()->z, side.back()->z, 0.52f));
        const V3 dz{0, 0, 0.045f}, a = WindowFoot(s), b = WindowHead(s);
        Mesh pillar;
        Proud(pillar, {{a - dz, b - dz}, {a + dz, b + dz}}, 0.012f);
        BothSides(node, "Plastic", pillar);
    }

    void Glass(Node& node) const {
        Mesh right;
        std::vector<std::vector<V3>> side;
        for (const Section* s : SideWindows()) side.push_back({WindowFoot(*s), WindowHead(*s)});
        if (side.size() >= 2) Proud(right, side);
        // The windscreen and the rear window across the top.
        auto column = [](const Section& s, int k) {
            return k == TopEdge ? Lerp(s.ring[TopEdge], s.ring[TopOuter], 0.25f) : s.ring[k];
        };
        auto across = [&](float from, float to) {
            std::vector<std::vector<V3>> grid;
            for (const Section& s : sections_)
                if (s.z >= from - 0.001f && s.z <= to + 0.001f) {
                    grid.emplace_back();
                    for (int k = TopEdge; k <= TopMiddle; ++k) grid.back().push_back(column(s, k));
                }
            if (grid.size() >= 2) Proud(right, grid);
        };
        if (!body_.openTop) {
            across(body_.roofFrontZ, body_.windscreenZ);
            if (!body_.bed) across(body_.rearBaseZ, body_.roofRearZ);
        }
        BothSides(node, "CarGlass", right);
        Mesh extra;
        if (body_.bed) {
            // The cab's rear window, on its back wall.
            const Section& s = Near(body_.roofRearZ);
            const float x = s.halfTop - 0.1f, z = body_.rearBaseZ - 0.004f;
            extra.Quad({x, body_.deck + 0.08f, z}, {-x, body_.deck + 0.08f, z}, {-x, body_.roof - 0.06f, z},
                       {x, body_.roof - 0.06f, z});
        }
        if (body_.openTop) {
            // A windscreen standing on the scuttle, leaning back.
            const Section& s = Near(body_.windscreenZ);
            const float x = s.halfTop - 0.04f;
            const V3 foot{0, s.top + 0.02f, body_.windscreenZ - 0.02f}, lean{0, 0.3f, -0.22f};
            extra.Quad(foot + V3{x, 0, 0}, foot + V3{x, 0, 0} + lean, foot - V3{x, 0, 0} + lean,
                       foot - V3{x, 0, 0});
        }
        if (!extra.indices.empty()) node.Add("CarGlass", extra);
    }

    void Lamps(Node& root) const {
        const Section &nose = sections_.back(), &tail = sections_.front();
        const float h = body_.headLampHeight, w = body_.roundLamps ? h : 0.3f;
        const float hx = nose.halfWidth - 0.07f - w / 2, hy = body_.noseTop - 0.05f - h / 2;
        // Modelled round its own origin and the same left and right, so one mesh serves both
        // nodes.
        const Mesh head = body_.roundLamps ? Cylinder({0, 0, -0.04f}, {0, 0, 0.012f}, h / 2, 12)
                                           : BevelBox({0, 0, -0.02f}, {w, h, 0.06f}, 0.015f);
        root.Child("HeadLight_L", {-hx, hy, half_}).Add("HeadLamp", head);
        root.Child("HeadLight_R", {hx, hy, half_}).Add("HeadLamp", head);
        const float tw = 0.3f, th = 0.12f;
        // The cap keeps the lamps of a tall back low: a tail at 1.3 would put them at 1.19, and
        // they stay at 1.05.
        const float tx = tail.halfWidth - 0.06f - tw / 2, ty = std::fmin(body_.tail - 0.05f - th / 2, 1.05f);
        const Mesh back = BevelBox({0, 0, 0.02f}, {tw, th, 0.06f}, 0.015f);
        root.Child("TailLight_L", {-tx, ty, -half_}).Add("TailLamp", back);
        root.Child("TailLight_R", {tx, ty, -half_}).Add("TailLamp", back);
    }

    void Mirrors(Node& root) const {
        const Section& s = Near(body_.windscreenZ - 0.12f);
        Mesh housing = BevelBox({0.02f, 0, 0}, {0.1f, 0.09f, 0.15f}, 0.02f);
        const Mesh stalk = Box({-0.07f, -0.03f, -0.03f}, {-0.02f, 0.0f, 0.03f});
        // The 7 cm match the stalk, whose inner end at -0.07 then meets the body's side.
        const V3 at{s.halfWidth + 0.07f, s.shoulder + 0.07f, s.z};
        Node& right = root.Child("Mirror_R", at);
        right.Add("CarPaint", housing);
        right.Add("Plastic", stalk);
        Node& left = root.Child("Mirror_L", {-at.x, at.y, at.z});
        left.Add("CarPaint", housing.MirroredX());
        left.Add("Plastic", stalk.MirroredX());
    }

    // The number plates, and the places where the game puts stickers (sides) and a print (bonnet).
    void Spots(Node& root) const {
        const Section &nose = sections_.back(), &tail = sections_.front();
        Mesh plates;
        const float px = 0.26f, ph = 0.11f;
        const float fy = nose.floor + 0.11f - ph / 2, fz = half_ + BumperDepth + 0.001f;
        // u runs from the car's right to its left, which reads left to right for someone facing
        // the nose; the rear plate has it the other way.
        plates.Polygon({{-px, fy, fz}, {px, fy, fz}, {px, fy + ph, fz}, {-px, fy + ph, fz}},
                       {{1, 1}, {0, 1}, {0, 0}, {1, 0}});
        const float ry = tail.floor + 0.11f - ph / 2, rz = -half_ - BumperDepth - 0.001f;
        plates.Polygon({{px, ry, rz}, {-px, ry, rz}, {-px, ry + ph, rz}, {px, ry + ph, rz}},
                       {{1, 1}, {0, 1}, {0, 0}, {1, 0}});
        root.Child("Plate").Add("PlateWhite", plates);

        const float doorZ = (body_.roofFrontZ + body_.roofRearZ) / 2;
        const Section& door = Near(doorZ);
        // The Side point bulges 15 mm, so 19 mm leaves the sticker 4 mm clear of the paint.
        const float x = door.halfWidth + 0.019f, y = Lerp(door.wellTop, door.shoulder, 0.5f);
        const float z0 = doorZ - 0.5f, z1 = doorZ + 0.5f, y0 = y - 0.11f, y1 = y + 0.11f;
        Mesh right;
        right.Polygon({{x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}});
        Mesh left = right.MirroredX();
        for (V2& uv : left.uvs) uv.x = 1 - uv.x; // read front to back on the left
        Node& sticker = root.Child("StickerSpot");
        sticker.Add("Sticker", right);
        sticker.Add("Sticker", left);

        const float bz = Lerp(body_.windscreenZ, half_, 0.45f);
        const float bx = std::fmin(0.4f, Near(bz).halfTop * 0.75f);
        const float za = bz - 0.3f, zb = bz + 0.3f;
        // 0.04 covers the crown of the section, and the 6 mm lift the print off it.
        auto over = [&](float z) { return top_.At(z) + 0.04f + 0.006f; };
        Mesh print;
        print.Polygon({{-bx, over(za), za}, {-bx, over(zb), zb}, {bx, over(zb), zb}, {bx, over(za), za}},
                      {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
        root.Child("PrintSpot").Add("Print", print);
    }

    V3 SpoilerMount() const {
        // On the boot lid of a car with a boot, on the roof's rear edge of a hatch, estate or van.
        const bool boot = body_.rearBaseZ > -half_ + 0.35f && !body_.bed;
        // A boot needs more than 35 cm behind the rear window's foot: the default has 0.61 and
        // mounts at z = -1.96.
        const float z = boot ? -half_ + 0.15f : body_.roofRearZ - 0.03f;
        return {0, top_.At(z) + 0.04f, z};
    }

    void LightBar(Node& root) const {
        const float z = (body_.roofFrontZ + body_.roofRearZ) / 2 + 0.1f;
        Node& bar = root.Child("LightBar", {0, body_.roof + 0.04f, z});
        bar.Add("Plastic", BevelBox({0, 0.03f, 0}, {1.1f, 0.06f, 0.26f}, 0.02f));
        const Mesh lamp = BevelBox({}, {0.46f, 0.1f, 0.22f}, 0.03f);
        // Placed relative to the bar: centred at 0.11 and 0.1 tall, the lamps stand on its 6 cm
        // base.
        bar.Child("LightBar_Blue", {-0.28f, 0.11f, 0}).Add("LampBlue", lamp);
        bar.Child("LightBar_Red", {0.28f, 0.11f, 0}).Add("LampRed", lamp);
    }

    const CarDescription& car_;
    const BodyShape& body_;
    // Declared after body_ and before top_, because members are set in order of declaration and
    // TopLine reads both.
    const float half_;
    const Line top_;
    const Line belt_;
    std::vector<Section> sections_;
};

} // namespace

Model BuildCar(const CarDescription& car) {
    return CarBuilder(car).Build();
}

} // namespace rw::modeller
