// Writes the main menu, the driving scenes (lessons, free ride, the three stunt modes) and the build
// order; the driving scenes from the compact description in Content/Levels.json, the garage and the car
// offers from the car catalogue beside it (Content/Cars).
//
//   roadwise_generate <Levels.json> <output Scenes folder>

#include "Content/Generator/CarLineup.h"
#include "Content/Generator/City.h"
#include "Content/Generator/Lesson.h"
#include "Content/Generator/MenuScene.h"
#include "Content/Generator/RuleKinds.h"
#include "Content/Generator/SceneFile.h"
#include "Content/Generator/StuntCourses.h"
#include "Platform/ContentError.h"
#include "Platform/ProgramVersion.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace scenegen;

// Writes the scenes; a description it cannot use throws.
int Generate(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: roadwise_generate <Levels.json> <Scenes folder>\n");
        return 2;
    }
    // The level design, and beside it the car catalogue, the modeller's summary of the cars and the rule
    // table.
    const std::filesystem::path designFile = argv[1], content = designFile.parent_path();
    const rw::catalogue::Catalogue cars = rw::catalogue::ReadCarCatalogue(content / "Cars");
    J design, modelled, rules;
    for (auto [file, into] :
         {std::pair{designFile, &design}, std::pair{content / "Models" / "cars.json", &modelled},
          std::pair{content / "Rules.json", &rules}}) {
        try {
            *into = J::parse(std::ifstream(file));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "roadwise_generate: %s: %s\n", file.string().c_str(), e.what());
            return 2;
        }
    }
    std::optional<RuleKinds> kinds;
    try {
        kinds.emplace(std::move(rules));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadwise_generate: %s: %s\n", (content / "Rules.json").string().c_str(),
                     e.what());
        return 2;
    }
    // Every lesson is checked before a scene is written, so that one it cannot use writes none.
    for (const char* lessons : {"lessons", "testTracks"})
        for (const auto& lesson : design[lessons]) CheckLesson(lesson);
    const std::string folder = argv[2];
    const std::filesystem::path models = content / "Models";
    std::vector<std::string> order{"Start", "LoadScreen", "Menu"};
    WriteScene(folder, "Menu", MenuScene(cars));

    for (const auto& lesson : design["lessons"]) {
        WriteLesson(lesson, folder, models, cars, *kinds);
        order.push_back(SceneName(lesson));
    }
    WriteCity(design["city"], folder, models);

    WriteMegaRampScene(design["megaRamp"], folder, cars);
    WriteBreakScene(design["breakMode"], folder, cars);
    WriteParkingScene(design["parking"], folder, models, cars);
    order.insert(order.end(), {"GameScene", "MegaRampScene", "BreakGameScene", "ParkingScene"});
    // Test tracks: lessons that hold every kind of rule, for tests and measurements; no menu opens them.
    for (const auto& track : design["testTracks"]) {
        WriteLesson(track, folder, models, cars, *kinds);
        order.push_back(SceneName(track));
    }

    // The car line-up: every car of the catalogue on its rims, for a look at them all at once.
    WriteCarLineup(modelled, folder);
    order.push_back("CarLineup");

    WriteJsonFile(folder + "/BuildOrder.json", J{{"scenes", order}});
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (rw::PrintedVersion(argc, argv, "roadwise_generate")) return 0;
    try {
        return Generate(argc, argv);
    } catch (const rw::ContentError& e) {
        // A car file it cannot use: the message names the file.
        std::fprintf(stderr, "roadwise_generate: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadwise_generate: %s: %s\n", argv[1], e.what());
        return 2;
    }
}
