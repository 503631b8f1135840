// Reading model files: every .glb under Content/Models (read fresh each time, as a scene load
// does on a cold start), and a generated car-sized model, so that there is something to measure
// before the modeller's files arrive.

#include "Platform/Models/ModelFile.h"
#include "Platform/Models/ModelStore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

using namespace rw;

namespace {

// A model of `parts` meshes, each a tessellated sphere of about 2000 triangles, with a material and
// a 64 by 64 picture each, under one root node.
Model Generated(int parts) {
    Model model;
    ModelNode root;
    root.name = "Root";
    constexpr int rings = 24, segments = 44;
    for (int m = 0; m < parts; ++m) {
        ModelPrimitive p;
        for (int r = 0; r <= rings; ++r)
            for (int s = 0; s <= segments; ++s) {
                const float theta = 3.14159265f * static_cast<float>(r) / rings;
                const float phi = 6.2831853f * static_cast<float>(s) / segments;
                const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                                std::sin(theta) * std::sin(phi)};
                p.vertices.push_back({n * 0.5f,
                                      n,
                                      {static_cast<float>(s) / segments, static_cast<float>(r) / rings},
                                      Color::white()});
            }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const auto a = static_cast<std::uint32_t>(r * (segments + 1) + s), b = a + segments + 1;
                p.indices.insert(p.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        p.material = m;
        model.meshes.push_back({"Part" + std::to_string(m), {p}});
        ModelMaterial material;
        material.name = "Material" + std::to_string(m);
        material.baseColorImage = m;
        model.materials.push_back(material);
        ModelImage image{"picture", 64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
        for (std::size_t i = 0; i < image.rgba.size(); ++i)
            image.rgba[i] = static_cast<std::uint8_t>(i * 7 + m);
        model.images.push_back(image);
        ModelNode node;
        node.name = "Part" + std::to_string(m);
        node.mesh = m;
        node.translation = {static_cast<float>(m), 0, 0};
        root.children.push_back(static_cast<int>(model.nodes.size()) + 1);
        model.nodes.push_back(node);
    }
    model.nodes.insert(model.nodes.begin(), root);
    model.roots = {0};
    return model;
}

void BM_ReadGeneratedModel(benchmark::State& state) {
    const std::string glb = Generated(static_cast<int>(state.range(0))).ToGlb();
    std::size_t triangles = 0;
    for (auto _ : state) {
        const Model model = Model::Parse(glb, "generated.glb");
        triangles = model.triangleCount();
        benchmark::DoNotOptimize(model.meshes.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["bytes"] = static_cast<double>(glb.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(glb.size()));
}
BENCHMARK(BM_ReadGeneratedModel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Every model of the game's content, read from disk and checked, all of them per iteration.
void BM_ReadContentModels(benchmark::State& state) {
    const ModelStore listing(std::filesystem::path(ROADWISE_CONTENT_DIR) / "Models");
    const std::vector<std::string> names = listing.List();
    std::size_t triangles = 0, failed = 0;
    for (auto _ : state) {
        ModelStore store(listing.folder());
        triangles = failed = 0;
        for (const std::string& name : names) {
            try {
                triangles += store.Get(name)->model->triangleCount();
            } catch (const std::exception&) {
                ++failed;
            }
        }
    }
    state.counters["models"] = static_cast<double>(names.size());
    state.counters["failed"] = static_cast<double>(failed);
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ReadContentModels)->Unit(benchmark::kMillisecond);

} // namespace
