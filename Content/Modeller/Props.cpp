// Street furniture and the things beside the road: traffic lights, the railway crossing and its
// train, road works, a police officer, a pedestrian, deer, rocks, gates, trees, lamps and fences. Models
// stand on the ground at the origin; what faces somewhere faces +z.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Painter.h"
#include "Content/Modeller/Shapes.h"

namespace rw::modeller {

namespace {

Model Named(const std::string& name) {
    Model m;
    m.root.name = name;
    return m;
}

// The same number every run for the same arguments, in [0, 1).
float Hash(int a, int b, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// A lumpy ball (rocks, leaves): a low sphere with every point pushed in or out a little.
Mesh Lump(V3 centre, V3 size, float roughness, int seed) {
    const int rings = 5, segments = 7;
    std::vector<std::vector<V3>> loops;
    for (int i = 0; i <= rings; ++i) {
        const float t = Pi * static_cast<float>(i) / rings;
        const float around = (i == 0 || i == rings) ? 0 : std::sin(t); // the poles exactly on the axis
        std::vector<V3> loop;
        for (int j = 0; j < segments; ++j) {
            const float a = 2 * Pi * static_cast<float>(j) / segments;
            const int key = (i == 0 || i == rings) ? 0 : j; // the poles stay single points
            const float r = 1 + roughness * (Hash(i, key, seed) - 0.5f);
            loop.push_back({centre.x + size.x * r * around * std::sin(a), centre.y - size.y * r * std::cos(t),
                            centre.z + size.z * r * around * std::cos(a)});
        }
        loops.push_back(std::move(loop));
    }
    return Loft(loops, true, Shade::Flat);
}

// A bar from a to b, `width` across and `height` high.
Mesh Beam(V3 a, V3 b, float width, float height) {
    const float length = Length(b - a);
    return Transformed(BevelBox({length / 2, 0, 0}, {length, height, width}, 0.04f), AlongAxis(a, b - a));
}

// A lamp lens facing +z: a disc `radius` across at `at`.
Mesh Lens(V3 at, float radius) {
    return Cylinder(at - V3{0, 0, 0.015f}, at + V3{0, 0, 0.01f}, radius, 14);
}

Model TrafficLight() {
    Model m = Named("traffic_light");
    m.root.Child("Pole").Add("PaintedMetal", Cylinder({0, 0, 0}, {0, 3.0f, 0}, 0.06f, 10));
    Node& head = m.root.Child("Head", {0, 2.9f, 0.1f});
    head.Add("PaintedMetal", BevelBox({0, 0.5f, 0.06f}, {0.34f, 1.0f, 0.22f}, 0.03f));
    head.Add("StripeWhite", Box({-0.24f, 0.02f, -0.06f}, {0.24f, 0.98f, -0.05f})); // the backing board
    const std::pair<const char*, float> lamps[] = {
        {"LampRed", 0.8f}, {"LampAmber", 0.5f}, {"LampGreen", 0.2f}};
    for (const auto& [name, y] : lamps) {
        head.Child(name, {0, y, 0.18f}).Add(name, Lens({}, 0.1f));
        head.Add("PaintedMetal", Box({-0.12f, y + 0.1f, 0.17f}, {0.12f, y + 0.12f, 0.33f})); // visor
    }
    return m;
}

// The crossing's barrier: its boom (node "Boom", pivoting about z at the post) lies along +x.
Model RailwayBarrier() {
    Model m = Named("railway_barrier");
    Node& post = m.root.Child("Post");
    post.Add("Metal", Cylinder({0, 0, 0}, {0, 2.6f, 0}, 0.07f, 10));
    post.Add("PaintedMetal", BevelBox({0, 0.5f, 0}, {0.4f, 1.0f, 0.4f}, 0.04f));
    for (float turn : {0.6f, -0.6f}) { // the cross above the lamps
        const Affine at = Affine::Move({0, 2.35f, 0.09f}) * Affine::RotateZ(turn);
        post.Add("StripeWhite", Transformed(Box({-0.6f, -0.07f, 0}, {0.6f, 0.07f, 0.02f}), at));
        post.Add("StripeRed", Transformed(Box({-0.6f, -0.025f, 0.021f}, {0.6f, 0.025f, 0.025f}), at));
    }
    Node& lamps = m.root.Child("Lamps", {0, 1.8f, 0.08f});
    lamps.Add("PaintedMetal", Box({-0.45f, -0.05f, -0.02f}, {0.45f, 0.05f, 0.02f}));
    lamps.Child("LampRed_L", {-0.35f, 0, 0.04f}).Add("LampRed", Lens({}, 0.11f));
    lamps.Child("LampRed_R", {0.35f, 0, 0.04f}).Add("LampRed", Lens({}, 0.11f));
    Node& boom = m.root.Child("Boom", {0.25f, 1.0f, 0});
    for (int i = 0; i < 12; ++i) {
        const float x = 0.5f * static_cast<float>(i);
        boom.Add(i % 2 ? "StripeWhite" : "StripeRed", Box({x, -0.06f, -0.05f}, {x + 0.5f, 0.06f, 0.05f}));
    }
    boom.Add("PaintedMetal", BevelBox({-0.3f, 0, 0}, {0.6f, 0.3f, 0.18f}, 0.03f)); // counterweight
    return m;
}

// A locomotive and two carriages, along z, on rails 1.435 m apart.
Model Train() {
    Model m = Named("train");
    auto vehicle = [](Node& node, float length, bool cab) {
        const float h = length / 2;
        node.Add("TrainDark", Box({-1.3f, 0.6f, -h}, {1.3f, 1.1f, h}));
        node.Add("TrainRed", BevelBox({0, 2.45f, 0}, {2.9f, 2.7f, length - 0.4f}, 0.12f));
        node.Add("TrainDark", BevelBox({0, 3.86f, 0}, {2.6f, 0.16f, length - 0.8f}, 0.06f));
        for (float side : {-1.0f, 1.0f})
            for (float z = -h + 1.6f; z < h - 1.2f; z += 1.6f)
                node.Add("WindowGlass",
                         Box({side * 1.455f - 0.005f, 2.4f, z}, {side * 1.455f + 0.005f, 3.1f, z + 1.1f}));
        for (float z : {-h + 1.6f, -h + 3.4f, h - 3.4f, h - 1.6f})
            node.Add("TrainDark", Cylinder({-0.8f, 0.45f, z}, {0.8f, 0.45f, z}, 0.45f, 12));
        if (cab) node.Add("WindowGlass", Box({-1.1f, 2.6f, h - 0.205f}, {1.1f, 3.3f, h - 0.19f}));
    };
    // As long as a locomotive and one long carriage: the crossing's timings hold for it.
    vehicle(m.root.Child("Locomotive", {0, 0, 2.0f}), 10, true);
    vehicle(m.root.Child("Carriage", {0, 0, -8.0f}), 9, false);
    vehicle(m.root.Child("Carriage_2", {0, 0, -17.5f}), 9, false);
    return m;
}

Model TrafficCone() {
    Model m = Named("cone");
    Node& cone = m.root.Child("Cone");
    cone.Add("Plastic", BevelBox({0, 0.015f, 0}, {0.38f, 0.03f, 0.38f}, 0.02f));
    const Affine upright = AlongAxis({}, {0, 1, 0});
    cone.Add("ConeOrange",
             Transformed(Lathe({{0.03f, 0.15f}, {0.28f, 0.085f}, {0.3f, 0.08f}, {0.72f, 0.03f}, {0.75f, 0}},
                               16, Shade::SmoothAround),
                         upright));
    cone.Add("StripeWhite",
             Transformed(Lathe({{0.38f, 0.064f}, {0.52f, 0.052f}}, 16, Shade::SmoothAround), upright));
    return m;
}

// A road-works barrier: a striped board on two A-frame legs.
Model RoadBarrier() {
    Model m = Named("road_barrier");
    Node& board = m.root.Child("Board", {0, 0.85f, 0});
    for (int i = 0; i < 6; ++i) {
        const float x = -0.9f + 0.3f * static_cast<float>(i);
        board.Add(i % 2 ? "StripeWhite" : "StripeRed", Box({x, -0.14f, -0.02f}, {x + 0.3f, 0.14f, 0.02f}));
    }
    Node& legs = m.root.Child("Legs");
    for (float x : {-0.75f, 0.75f}) {
        legs.Add("Metal", Cylinder({x, 0, -0.35f}, {x, 1.0f, 0}, 0.025f, 6));
        legs.Add("Metal", Cylinder({x, 0, 0.35f}, {x, 1.0f, 0}, 0.025f, 6));
        legs.Add("Plastic", Box({x - 0.08f, 0, -0.42f}, {x + 0.08f, 0.05f, 0.42f}));
    }
    m.root.Child("Lamp", {0.75f, 1.08f, 0.03f}).Add("LampAmber", Lens({}, 0.07f));
    return m;
}

// A tracked digger facing +z, its arm ("Arm", hinged at the body's front) reaching forward.
Model Digger() {
    Model m = Named("digger");
    Node& tracks = m.root.Child("Tracks");
    for (float x : {-0.95f, 0.95f}) tracks.Add("Tyre", BevelBox({x, 0.4f, 0}, {0.55f, 0.8f, 3.2f}, 0.25f));
    Node& body = m.root.Child("Body", {0, 0.8f, 0});
    body.Add("DiggerYellow", BevelBox({0, 0.55f, -0.3f}, {2.4f, 1.0f, 2.6f}, 0.1f));
    body.Add("TrainDark", BevelBox({0, 0.55f, -1.55f}, {2.3f, 0.9f, 0.3f}, 0.08f));       // counterweight
    body.Add("DiggerYellow", BevelBox({-0.55f, 1.85f, 0.3f}, {1.0f, 1.6f, 1.2f}, 0.06f)); // cab
    body.Add("WindowGlass", Box({-1.0f, 1.45f, 0.905f}, {-0.1f, 2.5f, 0.915f}));
    body.Add("WindowGlass", Box({-1.065f, 1.45f, -0.2f}, {-1.055f, 2.5f, 0.8f}));
    Node& arm = body.Child("Arm", {0.45f, 0.9f, 0.9f});
    arm.Add("DiggerYellow", Beam({0, 0, 0}, {0, 1.7f, 1.5f}, 0.3f, 0.35f));
    arm.Add("DiggerYellow", Beam({0, 1.7f, 1.5f}, {0, 0.3f, 2.6f}, 0.25f, 0.3f));
    arm.Add("Metal", BevelBox({0, 0.15f, 2.75f}, {0.8f, 0.5f, 0.5f}, 0.08f)); // the bucket
    return m;
}

// A police officer directing traffic; the right arm ("Arm_R", hinged at the shoulder) is raised.
Model PoliceOfficer() {
    Model m = Named("police_officer");
    Node& body = m.root.Child("Body");
    for (float x : {-0.11f, 0.11f}) {
        body.Add("Uniform", BevelBox({x, 0.45f, 0}, {0.16f, 0.9f, 0.2f}, 0.03f));
        body.Add("Plastic", BevelBox({x, 0.04f, 0.04f}, {0.14f, 0.08f, 0.28f}, 0.02f));
    }
    body.Add("HiVis", BevelBox({0, 1.2f, 0}, {0.44f, 0.62f, 0.26f}, 0.05f));
    body.Add("StripeWhite", Box({-0.225f, 1.1f, -0.135f}, {0.225f, 1.15f, 0.135f}));
    body.Add("Uniform", BevelBox({-0.28f, 1.2f, 0}, {0.1f, 0.6f, 0.12f}, 0.03f)); // left arm, hanging
    body.Add("Skin", Sphere({-0.28f, 0.86f, 0}, 0.055f, 4, 6, Shade::Flat));
    body.Add("Skin", Sphere({0, 1.64f, 0}, 0.12f, 6, 8));
    body.Add("Uniform", Cylinder({0, 1.72f, 0}, {0, 1.82f, 0}, 0.13f, 10));
    body.Add("Plastic", Box({-0.12f, 1.72f, 0.05f}, {0.12f, 1.74f, 0.2f})); // the cap's peak
    Node& arm = body.Child("Arm_R", {0.28f, 1.46f, 0});
    arm.Add("Uniform", BevelBox({0, 0.28f, 0}, {0.1f, 0.6f, 0.12f}, 0.03f));
    arm.Add("StripeWhite", Box({-0.055f, 0.5f, -0.065f}, {0.055f, 0.58f, 0.065f})); // white glove
    return m;
}

// Someone on foot in everyday clothes (jeans, a jumper, trainers), mid-stride towards +z; the arms
// ("Arm_L", "Arm_R", hinged at the shoulders) swing against the legs.
Model Pedestrian() {
    Model m = Named("pedestrian");
    Node& body = m.root.Child("Body");
    const float stride = 0.22f; // radians each leg is swung from upright
    for (const float side : {-1.0f, 1.0f}) {
        // The left leg (-x) forward, the right one back.
        const Affine hip = Affine::Move({side * 0.1f, 0.9f, 0}) * Affine::RotateX(side * stride);
        body.Add("Denim", Transformed(BevelBox({0, -0.42f, 0}, {0.15f, 0.84f, 0.17f}, 0.03f), hip));
        body.Add("StripeWhite", Transformed(BevelBox({0, -0.84f, 0.05f}, {0.13f, 0.09f, 0.28f}, 0.03f), hip));
    }
    body.Add("Jumper", BevelBox({0, 1.2f, 0}, {0.42f, 0.62f, 0.24f}, 0.07f));
    body.Add("Jumper", BevelBox({0, 1.49f, 0}, {0.16f, 0.05f, 0.12f}, 0.02f)); // the collar
    body.Add("Skin", Cylinder({0, 1.48f, 0}, {0, 1.56f, 0}, 0.05f, 8));
    body.Add("Skin", Sphere({0, 1.64f, 0}, 0.115f, 6, 8));
    body.Add("Hair", Sphere({0, 1.685f, -0.035f}, 0.118f, 6, 8));
    for (const float side : {-1.0f, 1.0f}) {
        Node& arm = body.Child(side < 0 ? "Arm_L" : "Arm_R", {side * 0.265f, 1.43f, 0});
        const Affine swing = Affine::RotateX(-side * stride);
        arm.Add("Jumper", Transformed(BevelBox({0, -0.27f, 0}, {0.1f, 0.56f, 0.12f}, 0.03f), swing));
        arm.Add("Skin", Transformed(Sphere({0, -0.6f, 0}, 0.055f, 4, 6, Shade::Flat), swing));
    }
    return m;
}

// A deer standing side on, its head towards +z.
Model Deer() {
    Model m = Named("deer");
    Node& body = m.root.Child("Body");
    body.Add("Fur", Transformed(Sphere({}, 1, 6, 8),
                                Affine::Move({0, 1.0f, 0}) * Affine::Scale({0.22f, 0.25f, 0.6f})));
    body.Add("Fur", Cylinder({0, 1.05f, 0.45f}, {0, 1.5f, 0.62f}, 0.08f, 8));
    body.Add("Fur", Cylinder({0, 1.52f, 0.55f}, {0, 1.47f, 0.85f}, 0.075f, 8, Shade::Smooth));
    for (float x : {-0.1f, 0.1f}) {
        for (float z : {-0.42f, 0.42f}) body.Add("Fur", Cylinder({x, 0, z}, {x, 0.95f, z * 0.9f}, 0.035f, 6));
        body.Add("Fur", Box({x * 0.8f - 0.03f, 1.55f, 0.55f}, {x * 0.8f + 0.03f, 1.68f, 0.58f})); // ears
        body.Add("Antler", Cylinder({x * 0.5f, 1.56f, 0.62f}, {x * 2.4f, 1.95f, 0.55f}, 0.015f, 5));
        body.Add("Antler", Cylinder({x * 1.6f, 1.8f, 0.58f}, {x * 1.2f, 1.98f, 0.7f}, 0.012f, 5));
    }
    body.Add("Plastic", Sphere({0, 1.46f, 0.92f}, 0.03f, 3, 5, Shade::Flat)); // the nose
    return m;
}

Model Rock(const std::string& name, V3 size, int seed) {
    Model m = Named(name);
    m.root.Child("Rock").Add("Rock", Lump({0, size.y * 0.85f, 0}, size, 0.45f, seed));
    return m;
}

// A gate the car drives through: two posts and a beam, with a see-through curtain between.
Model Checkpoint() {
    Model m = Named("checkpoint");
    Node& frame = m.root.Child("Frame");
    for (float x : {-5.0f, 5.0f}) frame.Add("Barrier", BevelBox({x, 2.0f, 0}, {0.4f, 4.0f, 0.4f}, 0.05f));
    frame.Add("Barrier", BevelBox({0, 4.2f, 0}, {10.4f, 0.4f, 0.4f}, 0.05f));
    Mesh curtain;
    curtain.Quad({4.8f, 0, 0}, {-4.8f, 0, 0}, {-4.8f, 4.0f, 0}, {4.8f, 4.0f, 0});
    curtain.Append(curtain.MirroredX());
    m.root.Child("Curtain").Add("Checkpoint", curtain);
    return m;
}

// The finish: an arch with a chequered banner reading FINISH on both faces.
Model FinishArch() {
    Model m = Named("finish_arch");
    Painter painter(128, 32, {245, 245, 245, 255});
    for (int i = 0; i < 16; ++i)
        for (int row = 0; row < 2; ++row)
            if ((i + row) % 2 == 0) {
                const float x = static_cast<float>(i) / 16, y = row == 0 ? 0.0f : 0.875f;
                painter.Polygon({{x, y}, {x + 1.0f / 16, y}, {x + 1.0f / 16, y + 0.125f}, {x, y + 0.125f}},
                                {20, 20, 20, 255});
            }
    painter.Text("FINISH", {0.5f, 0.5f}, 0.55f, {20, 20, 20, 255});
    Material banner = Palette("Banner");
    banner.texture = painter.Finish();
    banner.mapped = true;
    m.materials.push_back(banner);
    Node& frame = m.root.Child("Frame");
    for (float x : {-6.0f, 6.0f}) frame.Add("Concrete", BevelBox({x, 2.75f, 0}, {0.6f, 5.5f, 0.6f}, 0.08f));
    frame.Add("PaintedMetal", Box({-6.3f, 4.3f, -0.25f}, {6.3f, 5.9f, 0.25f}));
    Mesh faces;
    // Each face reads left to right for someone looking at it.
    faces.Polygon({{5.7f, 4.4f, 0.26f}, {-5.7f, 4.4f, 0.26f}, {-5.7f, 5.8f, 0.26f}, {5.7f, 5.8f, 0.26f}},
                  {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    faces.Polygon({{-5.7f, 4.4f, -0.26f}, {5.7f, 4.4f, -0.26f}, {5.7f, 5.8f, -0.26f}, {-5.7f, 5.8f, -0.26f}},
                  {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    m.root.Child("Banner").Add("Banner", faces);
    return m;
}

Model BroadleafTree() {
    Model m = Named("tree_broadleaf");
    m.root.Child("Trunk").Add("Bark", Cylinder({0, 0, 0}, {0, 2.6f, 0}, 0.18f, 8));
    Node& crown = m.root.Child("Crown");
    crown.Add("Leaves", Lump({0, 3.6f, 0}, {1.7f, 1.5f, 1.7f}, 0.35f, 11));
    crown.Add("Leaves", Lump({0.8f, 3.0f, 0.4f}, {1.0f, 0.9f, 1.0f}, 0.35f, 12));
    crown.Add("Leaves", Lump({-0.7f, 3.2f, -0.5f}, {1.1f, 1.0f, 1.1f}, 0.35f, 13));
    return m;
}

Model ConiferTree() {
    Model m = Named("tree_conifer");
    m.root.Child("Trunk").Add("Bark", Cylinder({0, 0, 0}, {0, 1.4f, 0}, 0.15f, 8));
    Node& crown = m.root.Child("Crown");
    crown.Add("Needles", Cone({0, 1.0f, 0}, 1.6f, 2.4f, 10));
    crown.Add("Needles", Cone({0, 2.3f, 0}, 1.25f, 2.2f, 10));
    crown.Add("Needles", Cone({0, 3.5f, 0}, 0.85f, 2.2f, 10));
    return m;
}

Model Bush() {
    Model m = Named("bush");
    Node& leaves = m.root.Child("Leaves");
    leaves.Add("Leaves", Lump({0, 0.45f, 0}, {0.8f, 0.55f, 0.7f}, 0.4f, 21));
    leaves.Add("Leaves", Lump({0.5f, 0.35f, 0.2f}, {0.5f, 0.4f, 0.5f}, 0.4f, 22));
    return m;
}

// A street lamp whose arm reaches over the road towards +x; its lamp is the node "Bulb".
Model StreetLamp() {
    Model m = Named("street_lamp");
    Node& pole = m.root.Child("Pole");
    pole.Add("PaintedMetal", Cylinder({0, 0, 0}, {0, 6.0f, 0}, 0.08f, 10));
    pole.Add("PaintedMetal", Cylinder({0, 5.8f, 0}, {1.4f, 6.1f, 0}, 0.05f, 8));
    pole.Add("PaintedMetal", BevelBox({1.5f, 6.1f, 0}, {0.6f, 0.14f, 0.3f}, 0.04f));
    m.root.Child("Bulb", {1.5f, 6.02f, 0})
        .Add("LampWhite", Box({-0.25f, -0.02f, -0.11f}, {0.25f, 0.01f, 0.11f}));
    return m;
}

// 3 m of wooden fence along x.
Model Fence() {
    Model m = Named("fence");
    Node& wood = m.root.Child("Fence");
    for (float x : {-1.5f, 0.0f, 1.5f})
        wood.Add("Wood", BevelBox({x, 0.55f, 0}, {0.12f, 1.1f, 0.12f}, 0.02f));
    for (float y : {0.45f, 0.9f}) wood.Add("Wood", Box({-1.55f, y, 0.06f}, {1.55f, y + 0.12f, 0.1f}));
    return m;
}

// A gentle hill 2 m across and 1 m high, smooth from its foot to its top, for the scenes to stretch
// into the places' relief: its foot meets the ground at no step.
Model Hill() {
    Model m = Named("hill");
    std::vector<V2> profile;
    for (int i = 0; i <= 8; ++i) {
        const float height = static_cast<float>(i) / 8;
        profile.push_back({height, 2 / Pi * std::acos(std::sqrt(height))});
    }
    m.root.Child("Hill").Add("Grass",
                             Transformed(Lathe(profile, 24, Shade::Smooth), AlongAxis({}, {0, 1, 0})));
    return m;
}

} // namespace

void AddProps(ModelFiles& files) {
    for (Model (*make)() :
         {TrafficLight, RailwayBarrier, Train, TrafficCone, RoadBarrier, Digger, PoliceOfficer, Pedestrian,
          Deer, Checkpoint, FinishArch, BroadleafTree, ConiferTree, Bush, StreetLamp, Fence, Hill}) {
        Model model = make();
        files.push_back({"props/" + model.root.name, std::move(model)});
    }
    files.push_back({"props/rock_small", Rock("rock_small", {0.45f, 0.35f, 0.4f}, 1)});
    files.push_back({"props/rock_large", Rock("rock_large", {1.3f, 0.9f, 1.1f}, 2)});
}

} // namespace rw::modeller
