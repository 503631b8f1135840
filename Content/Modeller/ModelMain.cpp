// Writes every model the game ships as Content/Models/<dir>/<name>.glb from the descriptions in
// Content/Modeller and the car catalogue beside the Models folder (Content/Cars), with the catalogue's
// summary Content/Models/cars.json, and beside them the cars' templates Content/Resources/car<index>.json
// and the online play's list of them, Content/Resources/OnlineVehicleList.json.
//
//   roadwise_model <Models folder> [--preview <folder>]
//
// A car file it cannot use ends it with status 2 and one line naming the file and what is wrong.
//
// --preview also draws each model into <folder>/<dir>_<name>.png, each family side by side into
// <folder>/<dir>.png, and the catalogue's cars from two sides into <folder>/cars-preview.png, for
// a look by eye.

#include "Content/Modeller/Catalogue.h"
#include "Content/Modeller/Preview.h"
#include "Platform/ContentError.h"
#include "Platform/ProgramVersion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace rw::modeller;

namespace {

// Makes the parent folders first, since opening a stream creates a file but no folders. A folder
// that cannot be made throws, while a failed open or write comes back as false.
bool WriteFile(const fs::path& file, const void* bytes, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// The direction each family is best seen from.
View ViewFor(const std::string& dir) {
    // Families not named here take View's default values.
    if (dir == "signs") return {20, 8};
    if (dir == "wheels") return {70, 10};
    return {};
}

void DrawPreviews(const ModelFiles& files, const rw::catalogue::Catalogue& cars, const fs::path& folder) {
    fs::create_directories(folder);
    std::map<std::string, const Model*> byPath;
    for (const ModelFile& f : files) byPath[f.path] = &f.model;
    std::map<std::string, std::vector<rw::RgbaImage>> families;
    for (const ModelFile& f : files) {
        const std::string dir = f.path.substr(0, f.path.find('/'));
        const bool car = dir == "cars" || dir == "traffic";
        const Model* wheel = car ? byPath.at("wheels/rim0") : nullptr;
        rw::RgbaImage picture = Preview(f.model, wheel, 320, 240, ViewFor(dir));
        rw::WritePng(folder / (dir + "_" + f.path.substr(dir.size() + 1) + ".png"), picture);
        families[dir].push_back(std::move(picture));
    }
    for (const auto& [dir, tiles] : families) rw::WritePng(folder / (dir + ".png"), ContactSheet(tiles, 4));
    std::vector<rw::RgbaImage> tiles;
    for (const rw::catalogue::CatalogueCar& car : cars) {
        const Model* body = byPath.at(CarModelPath(car));
        const Model* wheel = byPath.at(RimModelPath(car.rim()));
        tiles.push_back(Preview(*body, wheel, 260, 150, {35, 18, 48}));
        tiles.push_back(Preview(*body, wheel, 260, 150, {90, 0, 48}));
    }
    rw::WritePng(folder / "cars-preview.png", ContactSheet(tiles, 4));
}

// A car template, "car<index>.json".
bool IsCarTemplate(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with("car") && name.ends_with(".json") && name.size() > 8 &&
           name.find_first_not_of("0123456789", 3) == name.size() - 5;
}

int Write(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
        std::fprintf(stderr, "usage: roadwise_model <Models folder> [--preview <folder>]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path content = (out / "..").lexically_normal();
    const rw::catalogue::Catalogue cars = rw::catalogue::ReadCarCatalogue(content / "Cars");
    const ModelFiles files = AllModels(cars);
    // Every template is made before a file is written, so that a car it cannot use writes none.
    std::vector<std::pair<std::string, std::string>> resources;
    for (const rw::catalogue::CatalogueCar& car : cars)
        resources.emplace_back("car" + std::to_string(car.index) + ".json", CarTemplateJson(car, files));
    resources.emplace_back("OnlineVehicleList.json", OnlineVehicleListJson(cars));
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
    const std::string catalogue = CarsCatalogueJson(cars);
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
    const fs::path templates = content / "Resources";
    std::set<fs::path> writtenTemplates;
    for (const auto& [name, text] : resources) {
        if (!WriteFile(templates / name, text.data(), text.size())) {
            std::fprintf(stderr, "roadwise_model: cannot write %s\n", (templates / name).c_str());
            return 1;
        }
        writtenTemplates.insert(templates / name);
    }
    // So does the template of a car no longer in the catalogue.
    for (const auto& entry : fs::directory_iterator(templates))
        if (IsCarTemplate(entry.path()) && !writtenTemplates.contains(entry.path())) {
            std::printf("removed %s\n", entry.path().c_str());
            fs::remove(entry.path());
        }
    std::printf("%zu car templates in %s\n", cars.size(), templates.c_str());
    if (argc == 4) DrawPreviews(files, cars, argv[3]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (rw::PrintedVersion(argc, argv, "roadwise_model")) return 0;
    try {
        return Write(argc, argv);
    } catch (const rw::ContentError& e) {
        std::fprintf(stderr, "roadwise_model: %s\n", e.what());
        return 2;
    }
}
