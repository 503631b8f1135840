#pragma once

#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Resources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace rw::test {

// A running engine over a throwaway content folder (one scene in the build order, and Materials.json
// when given), into which tests build scene texts.
class StateWorld {
public:
    explicit StateWorld(const std::string& materialsJson = "")
        : folder_(MakeFolder(materialsJson)), engine(folder_) {}
    ~StateWorld() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    StateWorld(const StateWorld&) = delete;
    StateWorld& operator=(const StateWorld&) = delete;

    // Reads, checks and builds a scene text; throws ContentError when it is wrong.
    void Load(const std::string& sceneJson) {
        const auto file =
            ContentFile::Parse(sceneJson, "test-scene.json", ContentFile::Kind::Scene, &engine.resources());
        ObjectBuilder::Build(engine, *file, nullptr, engine.resources());
    }

    template <class T> T& Get(std::string_view objectName) {
        GameObject* object = GameObject::Find(objectName);
        if (!object) throw std::logic_error("no object named " + std::string(objectName));
        T* component = object->GetComponent<T>();
        if (!component) throw std::logic_error("no such component on " + std::string(objectName));
        return *component;
    }

private:
    static std::filesystem::path MakeFolder(const std::string& materialsJson) {
        static std::atomic<int> next{0};
        const auto folder = std::filesystem::temp_directory_path() /
                            ("roadwise-state-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
        std::filesystem::create_directories(folder / "Scenes");
        std::ofstream(folder / "Scenes" / "BuildOrder.json") << R"({"scenes": ["Test"]})";
        if (!materialsJson.empty()) std::ofstream(folder / "Materials.json") << materialsJson;
        return folder;
    }

    std::filesystem::path folder_;

public:
    Engine engine;
};

// The message of the ContentError `action` throws; fails the test when it throws none.
template <class F> std::string ContentErrorOf(F&& action) {
    try {
        action();
    } catch (const ContentError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no ContentError was thrown";
    return {};
}

#define EXPECT_CONTAINS(text, fragment)                                                                      \
    EXPECT_NE(std::string(text).find(fragment), std::string::npos)                                           \
        << "'" << (text) << "' lacks '" << (fragment) << "'"

} // namespace rw::test
