// The scenes the main menu and the level select ask for, as empty scenes of a small content folder.
#pragma once

#include "Tests/TestSupport.h"

#include <fstream>
#include <string>

namespace rw::test {

struct MenuScenes {
    MenuScenes() {
        const char* const names[] = {"Menu",      "LoadScreen",    "Level1",         "Level2",
                                     "GameScene", "MegaRampScene", "BreakGameScene", "ParkingScene"};
        std::filesystem::create_directories(dir / "Scenes");
        std::filesystem::create_directories(dir / "Resources");
        std::string order;
        for (const char* name : names) {
            std::ofstream(dir / "Scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
            order += std::string(order.empty() ? "" : ", ") + "\"" + name + "\"";
        }
        std::ofstream(dir / "Scenes" / "BuildOrder.json") << "{\"scenes\": [" << order << "]}";
    }
    TempDir dir;
};

} // namespace rw::test
