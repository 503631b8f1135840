#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace rw::test {
namespace {

// Every program says its name and the version it was built as, and ends with status 0.
TEST(ProgramVersion, EveryProgramAnswersVersion) {
    TempDir logs;
    std::vector<std::pair<std::string, std::string>> programs{{ROADWISE_GAME_BINARY, "roadwise"},
                                                              {ROADWISE_ROOMSERVER, "roomserver"},
                                                              {ROADWISE_GENERATOR, "roadwise_generate"},
                                                              {ROADWISE_MODELLER, "roadwise_model"},
                                                              {ROADWISE_SOUNDS, "roadwise_sounds"}};
    if (!std::string(ROADWISE_ROOMSERVER_LOAD).empty())
        programs.emplace_back(ROADWISE_ROOMSERVER_LOAD, "roomserver_load");
    for (const auto& [program, name] : programs) {
        const auto log = logs / (name + ".log");
        ChildProcess run({program, "--version"}, log);
        EXPECT_EQ(run.Wait(std::chrono::seconds(20)).value_or(-99), 0) << name;
        std::ifstream in(log);
        const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(said, name + " " + ROADWISE_VERSION + "\n");
    }
}

} // namespace
} // namespace rw::test
