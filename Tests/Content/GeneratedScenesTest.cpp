#include "Platform/ContentError.h"
#include "Platform/Json.h"
#include "Platform/Models/PictureFile.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The committed driving scenes are what the generator makes of Content/Levels.json today.
TEST(GeneratedScenesTest, CommittedScenesAreCurrent) {
    const rw::test::TempDir out;
    const fs::path content = rw::test::GameContent();
    std::string command = ROADWISE_GENERATOR;
    for (const fs::path& argument : {content / "Levels.json", out.path()}) command += " " + argument.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        ++files;
        const fs::path committed = content / "Scenes" / entry.path().filename();
        EXPECT_EQ(rw::ReadTextFile(entry.path()), rw::ReadTextFile(committed))
            << committed << " is out of date: run `cmake --build build --target content`";
    }
    EXPECT_GT(files, 5);
}

// The models drawn below an object of a scene file, at any depth.
void ModelsBelow(const nlohmann::json& object, std::set<std::string>& models) {
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        if (child.contains("model")) models.insert(child["model"].get<std::string>());
        ModelsBelow(child, models);
    }
}

// Calls `visit` with every object of a scene file, at any depth.
void EachObject(const nlohmann::json& objects, const std::function<void(const nlohmann::json&)>& visit) {
    for (const auto& object : objects) {
        visit(object);
        EachObject(object.value("children", nlohmann::json::array()), visit);
    }
}

// Whoever walks over a crosswalk is a pedestrian in everyday clothes, not the police officer.
TEST(GeneratedScenesTest, CrosswalksAreCrossedByPedestrians) {
    int crossings = 0;
    for (const auto& entry : fs::directory_iterator(rw::test::GameContent() / "Scenes")) {
        const nlohmann::json scene = nlohmann::json::parse(rw::ReadTextFile(entry.path()));
        EachObject(scene.value("objects", nlohmann::json::array()), [&](const nlohmann::json& object) {
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "CrosswalkFailedDetector") {
                    ++crossings;
                    std::set<std::string> models;
                    ModelsBelow(object, models);
                    EXPECT_EQ(models, std::set<std::string>{"props/pedestrian"}) << entry.path();
                }
        });
    }
    EXPECT_GT(crossings, 0);
}

// A railway crossing closes both lanes: the checkup moves two barriers, each with its warning cross,
// one either side of the road and each facing the traffic of its own lane.
TEST(GeneratedScenesTest, RailwayCrossingsCloseBothLanes) {
    int crossings = 0;
    for (const auto& entry : fs::directory_iterator(rw::test::GameContent() / "Scenes")) {
        const nlohmann::json scene = nlohmann::json::parse(rw::ReadTextFile(entry.path()));
        std::map<std::string, nlohmann::json> byId;
        std::vector<nlohmann::json> checkups;
        EachObject(scene.value("objects", nlohmann::json::array()), [&](const nlohmann::json& object) {
            if (object.contains("id")) byId[object["id"].get<std::string>()] = object;
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "RailroadCheckup") checkups.push_back(component);
        });
        for (const auto& checkup : checkups) {
            ++crossings;
            std::vector<nlohmann::json> barriers;
            for (const char* field : {"Barrier", "Barrier1"}) {
                ASSERT_TRUE(checkup.contains(field)) << entry.path() << " " << field;
                const auto at = byId.find(checkup[field]["ref"].get<std::string>());
                ASSERT_NE(at, byId.end()) << entry.path() << " " << field;
                EXPECT_EQ(at->second.value("model", ""), "props/railway_barrier") << entry.path();
                barriers.push_back(at->second);
            }
            const double turn =
                barriers[0]["rotation"][1].get<double>() - barriers[1]["rotation"][1].get<double>();
            EXPECT_NEAR(std::fabs(std::remainder(turn, 360.0)), 180.0, 0.1) << entry.path();
        }
    }
    EXPECT_GT(crossings, 0);
}

// How many rims (models of wheels/) the objects and everything below them draw.
int RimsIn(const nlohmann::json& objects) {
    int rims = 0;
    EachObject(objects, [&](const nlohmann::json& object) {
        rims += object.value("model", "").starts_with("wheels/");
    });
    return rims;
}

// Checks that every car model among the objects (at any depth) has four rims or more below it, or
// beside it where its object is the body of a car object.
void CheckCarsHaveRims(const nlohmann::json& objects, const fs::path& scene) {
    for (const auto& object : objects) {
        const std::string model = object.value("model", "");
        if (model.starts_with("cars/") || model.starts_with("traffic/")) {
            const int rims = RimsIn(nlohmann::json::array({object}));
            EXPECT_GE(rims >= 4 ? rims : RimsIn(objects), 4)
                << scene << ": " << object.value("name", "") << " " << model;
        }
        CheckCarsHaveRims(object.value("children", nlohmann::json::array()), scene);
    }
}

// Every car drawn in a scene stands on its wheels.
TEST(GeneratedScenesTest, EveryCarStandsOnRims) {
    for (const auto& entry : fs::directory_iterator(rw::test::GameContent() / "Scenes"))
        CheckCarsHaveRims(
            nlohmann::json::parse(rw::ReadTextFile(entry.path())).value("objects", nlohmann::json::array()),
            entry.path());
}

// Each lesson is driven through a place of its own look: the place's sky and ground, lamps shining
// at dusk and at night only, the land beside the road rising into hills somewhere; the last lessons
// look nothing like the first.
TEST(GeneratedScenesTest, EveryLessonIsDrivenThroughItsPlace) {
    struct Look {
        std::string ground;
        nlohmann::json sky;
        int litLamps = 0, hills = 0;
    };
    std::map<int, Look> looks;
    for (int n = 1; n <= 15; ++n) {
        const fs::path file = rw::test::GameContent() / "Scenes" / ("Level" + std::to_string(n) + ".json");
        const nlohmann::json scene = nlohmann::json::parse(rw::ReadTextFile(file));
        Look& look = looks[n];
        EachObject(scene.value("objects", nlohmann::json::array()), [&](const nlohmann::json& object) {
            const std::string name = object.value("name", "");
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                const std::string type = component.value("type", "");
                if (name == "Ground" && type == "MeshRenderer") look.ground = component["materials"][0];
                if (type == "Sky") look.sky = component;
                look.litLamps += name == "Light" && type == "Light";
                look.hills += name == "Hill" && type == "MeshFilter";
            }
        });
        SCOPED_TRACE(file.string());
        EXPECT_FALSE(look.ground.empty());
        EXPECT_TRUE(look.sky.is_object()) << "no sky of its place";
        EXPECT_EQ(look.litLamps > 0, n == 3 || n == 13) << "lamps shine at dusk and at night only";
        EXPECT_GT(look.hills, 0);
    }
    std::set<std::pair<std::string, std::string>> places;
    for (const auto& [n, look] : looks) places.insert({look.ground, look.sky.dump()});
    EXPECT_GE(places.size(), 4u);
    for (int first = 1; first <= 4; ++first)
        for (int last = 12; last <= 15; ++last)
            EXPECT_NE(std::pair(looks[first].ground, looks[first].sky.dump()),
                      std::pair(looks[last].ground, looks[last].sky.dump()))
                << "Level" << first << " and Level" << last << " look alike";
}

// Every lesson of the build order has its loading picture, the view rendered by
// tools/loading-pictures.sh, 640 x 360.
TEST(GeneratedScenesTest, EveryLessonHasItsLoadingPicture) {
    const fs::path content = rw::test::GameContent();
    const nlohmann::json order =
        nlohmann::json::parse(rw::ReadTextFile(content / "Scenes" / "BuildOrder.json"));
    int lessons = 0;
    for (const auto& scene : order["scenes"]) {
        const std::string name = scene;
        if (!name.starts_with("Level") || name.find_first_not_of("0123456789", 5) != std::string::npos)
            continue;
        ++lessons;
        try {
            const rw::ModelImage picture = rw::ReadPicture(content / "Pictures" / (name + ".png"));
            EXPECT_EQ(picture.width, 640) << name;
            EXPECT_EQ(picture.height, 360) << name;
        } catch (const rw::ContentError& e) {
            ADD_FAILURE() << e.what() << ": run tools/loading-pictures.sh";
        }
    }
    EXPECT_GT(lessons, 0);
}

// A description the generator cannot use ends it with status 2 and one line saying what is wrong,
// never a crash or a hang.
TEST(GeneratedScenesTest, ADescriptionItCannotUseIsOneClearError) {
    const fs::path content = rw::test::GameContent();
    const nlohmann::json design = nlohmann::json::parse(rw::ReadTextFile(content / "Levels.json"));
    const std::string badView = "Level1: loadingView needs \"from\" and \"at\", each [x, y, z]";
    const std::pair<std::function<void(nlohmann::json&)>, std::string> cases[] = {
        {[](nlohmann::json& d) { d["lessons"][0]["loadingView"] = 5; }, badView},
        {[](nlohmann::json& d) {
             d["lessons"][0]["loadingView"] = {{"from", {1, 2}}, {"at", {0, 0, 0}}};
         },
         badView},
        {[](nlohmann::json& d) { d["lessons"][0]["place"] = 5; },
         "Level1: \"place\" must be the name of a place"},
        {[](nlohmann::json& d) { d["lessons"][0]["place"] = "moon"; },
         "Level1: no place is called \"moon\" (there are countryside, village, outskirts, forest, coast, "
         "night)"},
        {[](nlohmann::json& d) { d["lessons"][0]["roadWidth"] = "wide"; },
         "Level1: \"roadWidth\" must be a number"},
        {[](nlohmann::json& d) { d["lessons"][0]["roadWidth"] = 0; },
         "Level1: \"roadWidth\" must be more than 0 m and at most 50 m"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["road"] = {{0, 0}};
         },
         "Level1: \"road\" must be a list of 2 to 100 points"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["road"] = nlohmann::json::array();
             for (int i = 0; i < 101; ++i) d["lessons"][0]["road"].push_back({i % 2, i});
         },
         "Level1: \"road\" must be a list of 2 to 100 points"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["road"] = {{0, 0}, {0, 1e300}};
         },
         "Level1: road point 2 must be [x, z], each from -10000 m to 10000 m"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["road"] = {{0, 0}, {10000, 10000}, {-10000, -10000}};
         },
         "Level1: the road is 42426.41 m long, longer than 20000 m"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["road"] = {{0, 0}, {0, 160}, {0, 160}, {40, 200}};
         },
         "Level1: road points 2 and 3 stand at the same place"},
        {[](nlohmann::json& d) { d["lessons"][0].erase("finish"); }, "Level1: \"finish\" must be a number"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["checkpoints"] = nlohmann::json::array();
             for (int i = 0; i < 20000; ++i) d["lessons"][0]["checkpoints"].push_back(10);
         },
         "Level1: \"checkpoints\" must be a list of at most 50 distances"},
        {[](nlohmann::json& d) { d["lessons"][0]["checkpoints"][1] = 400; },
         "Level1: checkpoint 2 at 400 m is off the road, which is 336.5685 m long"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["rules"][0] = {
                 {"kind", "indicator"}, {"side", "right"}, {"from", 155}, {"to", 115}};
         },
         "Level1: rule 1 (\"indicator\"): \"from\" must come before \"to\""},
        {[](nlohmann::json& d) { d["lessons"][0]["rules"][1]["at"] = -50; },
         "Level1: rule 2 (\"sign\"): \"at\" at -50 m is off the road, which is 336.5685 m long"},
        {[](nlohmann::json& d) { d["lessons"][0]["rules"][2]["at"] = 5000; },
         "Level1: rule 3 (\"stop\"): \"at\" at 5000 m is off the road, which is 336.5685 m long"},
        {[](nlohmann::json& d) {
             d["city"]["route"][1] = {2, 1};
         },
         "city: the route's leg to [2,1] does not keep to a street"},
        {[](nlohmann::json& d) {
             d["city"]["trafficCars"][0]["block"] = {4, 0};
         },
         "city: traffic car 0 drives round block [4,0], which is not in the city"},
        {[](nlohmann::json& d) {
             d["city"]["trafficCars"][0]["round"] = {{0, 0}, {0, 1}, {1, 2}, {1, 0}};
         },
         "city: traffic car 0's way round [[0,0],[0,1],[1,2],[1,0]] leaves the streets at [0,1]"},
        {[](nlohmann::json& d) {
             d["city"]["trafficCars"][0]["round"] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
         },
         "city: traffic car 0's way round [[0,0],[1,0],[1,1],[0,1]] is no loop driven clockwise"},
        {[](nlohmann::json& d) { d["city"]["junctionSpacing"] = 40; },
         "city: junctions must stand further apart"},
        {[](nlohmann::json& d) {
             d["city"]["route"] = {{1, 0.4}, {1, 2}, {0, 2}};
         },
         "city: the route turns left at [1,2]; it keeps to right turns"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["rules"].push_back({{"kind", "moose"}, {"at", 50}});
         },
         "a rule of unknown kind \"moose\""},
        {[](nlohmann::json& d) {
             d["lessons"][0]["rules"].push_back({{"kind", "deer"}});
         },
         "a \"deer\" rule needs \"at\", a distance along the road"},
        {[](nlohmann::json& d) {
             d["lessons"][0]["rules"].push_back({{"kind", "sign"}, {"at", 50}, {"sign", "moose"}});
         },
         "a \"sign\" rule of a sign there is no model of: signs/moose"},
    };
    rw::test::TempDir dir;
    fs::create_directory_symlink(content / "Models", dir / "Models");
    fs::create_directory_symlink(content / "Cars", dir / "Cars");
    fs::create_symlink(content / "Rules.json", dir / "Rules.json");
    fs::create_directories(dir / "Scenes");
    for (const auto& [edit, message] : cases) {
        nlohmann::json broken = design;
        edit(broken);
        std::ofstream(dir / "Levels.json") << broken.dump();
        // A generous bound that stops a generator that hangs over a description.
        const std::string command = "timeout -s KILL 60 " + std::string(ROADWISE_GENERATOR) + " " +
                                    (dir / "Levels.json").string() + " " + (dir / "Scenes").string() + " 2>" +
                                    (dir / "errors.txt").string();
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << message;
        const std::string errors = rw::ReadTextFile(dir / "errors.txt");
        EXPECT_TRUE(errors.starts_with("roadwise_generate: " + (dir / "Levels.json").string() + ": "))
            << errors;
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// A rule table the generator cannot use ends it with status 2 and one line saying where and what.
TEST(GeneratedScenesTest, ARuleTableItCannotUseIsOneClearError) {
    const fs::path content = rw::test::GameContent();
    const nlohmann::json table = nlohmann::json::parse(rw::ReadTextFile(content / "Rules.json"));
    auto stop = [](nlohmann::json& t) -> nlohmann::json& {
        for (auto& kind : t["rules"])
            if (kind["id"] == "stop") return kind;
        throw std::logic_error("no stop in the rule table");
    };
    const struct {
        std::function<void(nlohmann::json&)> edit;
        bool inTheTable; // the error is told of the table, else of the lesson that places the rule
        std::string message;
    } cases[] = {
        {[&](nlohmann::json& t) { stop(t)["zones"][0]["place"]["along"][1] = "soon"; }, true,
         "/zones/0/place/along/1: expected a distance along the road"},
        {[&](nlohmann::json& t) { stop(t)["popups"][0].erase("caption"); }, true,
         "/popups/0/caption: expected a name (a text that is not empty)"},
        {[&](nlohmann::json& t) { stop(t)["drive"]["route"][0]["speed"] = "fast"; }, true,
         "/drive/route/0/speed: expected a number"},
        {[&](nlohmann::json& t) { stop(t)["zones"][0].erase("place"); }, false,
         "the rule table's \"stop\" has a zone \"check\" without a place, and no builder of the generator "
         "places it"},
        {[&](nlohmann::json& t) { stop(t)["placedBy"]["side"] = "left"; }, false,
         "a \"stop\" rule that no kind of the rule table places"},
    };
    rw::test::TempDir dir;
    fs::create_directory_symlink(content / "Models", dir / "Models");
    fs::create_directory_symlink(content / "Cars", dir / "Cars");
    fs::create_symlink(content / "Levels.json", dir / "Levels.json");
    fs::create_directories(dir / "Scenes");
    for (const auto& c : cases) {
        nlohmann::json broken = table;
        c.edit(broken);
        std::ofstream(dir / "Rules.json") << broken.dump();
        const std::string command = std::string(ROADWISE_GENERATOR) + " " + (dir / "Levels.json").string() +
                                    " " + (dir / "Scenes").string() + " 2>" + (dir / "errors.txt").string();
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.message;
        const std::string errors = rw::ReadTextFile(dir / "errors.txt");
        const std::string file = c.inTheTable ? "Rules.json" : "Levels.json";
        EXPECT_TRUE(errors.starts_with("roadwise_generate: " + (dir / file).string() + ": ")) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

} // namespace

#include "Platform/Debug.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"

#include <map>

namespace {

// Every scene of the build order loads and runs for a while without an error line, in each mode
// that opens it.
TEST(GeneratedScenesTest, EverySceneLoadsAndRuns) {
    rw::test::World world(rw::test::GameContent());
    rw::PrefsStore::SetInt("currentSelectedCar", 15);
    const std::map<std::string, int> modes{
        {"GameScene", 2}, {"MegaRampScene", -1}, {"BreakGameScene", -2}, {"ParkingScene", -3}};
    for (const std::string& scene : world.engine.scenes().buildOrder()) {
        rw::PrefsStore::SetInt("GameplayType", modes.contains(scene) ? modes.at(scene) : 0);
        rw::LogCapture log;
        world.engine.scenes().LoadScene(scene);
        world.engine.scenes().FrameEnd();
        EXPECT_EQ(world.engine.scenes().activeScene(), scene);
        rw::test::StepFor(world.engine, 1.0); // the first scenes move on by themselves
        for (const auto& e : log.entries())
            EXPECT_NE(e.level, rw::LogLevel::Error) << scene << ": " << e.message;
    }
}

} // namespace
