// Writes every model the game ships as Content/Models/<dir>/<name>.glb, and the garage's catalogue
// Content/Models/cars.json, from the descriptions in Content/Modeller.
//
//   roadwise_model <Models folder> [--preview <folder>]
//
// --preview also draws each model into <folder>/<dir>_<name>.png, and the catalogue's cars side by
// side into <folder>/cars.png, for a look by eye.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Preview.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace rw::modeller;

namespace {

bool WriteFile(const fs::path& file, const void* bytes, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

void DrawPreviews(const ModelFiles& files, const fs::path& folder) {
    fs::create_directories(folder);
    std::map<std::string, const Model*> byPath;
    for (const ModelFile& f : files) byPath[f.path] = &f.model;
    for (const ModelFile& f : files) {
        std::string name = f.path;
        name[name.find('/')] = '_';
        const bool car = f.path.starts_with("cars/") || f.path.starts_with("traffic/");
        const Model* wheel = car ? byPath.at("wheels/rim0") : nullptr;
        rw::WritePng(folder / (name + ".png"), Preview(f.model, wheel, 320, 240, {}));
    }
    std::vector<rw::RgbaImage> tiles;
    for (const CarDescription& car : CatalogueCars()) {
        const Model* body = byPath.at("cars/" + car.file);
        const Model* wheel = byPath.at("wheels/rim" + std::to_string(car.rim));
        tiles.push_back(Preview(*body, wheel, 260, 150, {35, 18, 48}));
        tiles.push_back(Preview(*body, wheel, 260, 150, {90, 0, 48}));
    }
    rw::WritePng(folder / "cars.png", ContactSheet(tiles, 4));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: roadwise_model <Models folder> [--preview <folder>]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const ModelFiles files = AllModels();
    std::set<fs::path> written;
    std::size_t triangles = 0;
    for (const ModelFile& f : files) {
        const fs::path file = out / (f.path + ".glb");
        const std::vector<std::uint8_t> bytes = EncodeGlb(f.model);
        if (!WriteFile(file, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "roadwise_model: cannot write %s\n", file.c_str());
            return 1;
        }
        written.insert(file);
        triangles += f.model.root.triangles();
    }
    const std::string catalogue = CarsCatalogueJson();
    if (!WriteFile(out / "cars.json", catalogue.data(), catalogue.size())) {
        std::fprintf(stderr, "roadwise_model: cannot write %s\n", (out / "cars.json").c_str());
        return 1;
    }
    // A model no longer described goes too.
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.path().extension() == ".glb" && !written.contains(entry.path())) {
            std::printf("removed %s\n", entry.path().c_str());
            fs::remove(entry.path());
        }
    std::printf("%zu models, %zu triangles, in %s\n", files.size(), triangles, out.c_str());
    if (argc == 4) DrawPreviews(files, argv[3]);
    return 0;
}
