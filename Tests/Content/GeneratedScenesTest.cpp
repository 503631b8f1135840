#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The committed driving scenes are what the generator makes of Content/Levels.json today.
TEST(GeneratedScenesTest, CommittedScenesAreCurrent) {
    const fs::path out = fs::temp_directory_path() / ("roadwise-generated-" + std::to_string(::getpid()));
    fs::create_directories(out);
    const fs::path content = rw::test::GameContent();
    const std::string command = std::string(ROADWISE_GENERATOR) + " " + (content / "Levels.json").string() + " " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        ++files;
        const fs::path committed = content / "Scenes" / entry.path().filename();
        EXPECT_EQ(Read(entry.path()), Read(committed))
            << committed << " is out of date: run `cmake --build build --target content`";
    }
    EXPECT_GT(files, 5);
    fs::remove_all(out);
}

} // namespace
