#include "Platform/Networking/NetworkSettings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rw::test {
namespace {

TEST(NetworkSettingsTest, AServerIsHostColonPort) {
    // Ports run from 1 to 65535, so 0 and 65536 are both refused, as is anything after the digits.
    // Brackets around an IPv6 host are taken off.
    const struct {
        const char* text;
        const char* host; // nullptr: refused
        std::uint16_t port;
    } cases[] = {
        {"127.0.0.1:7780", "127.0.0.1", 7780},
        {"rooms.example.org:9000", "rooms.example.org", 9000},
        {"[::1]:7780", "::1", 7780},
        {"localhost", nullptr, 0},
        {":7780", nullptr, 0},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:77x", nullptr, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto address = ParseServerAddress(c.text, error);
        ASSERT_EQ(address.has_value(), c.host != nullptr) << c.text;
        if (!address) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
    }
}

// A settings folder of its own under $XDG_CONFIG_HOME and no $ROADWISE_SERVER, for one test; both put
// back as they were at the end.
class NetworkSettingsFileTest : public ::testing::Test {
protected:
    NetworkSettingsFileTest() {
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        unsetenv("ROADWISE_SERVER");
    }
    ~NetworkSettingsFileTest() override {
        oldConfig ? setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        if (oldServer) setenv("ROADWISE_SERVER", oldServer->c_str(), 1);
    }

    static std::optional<std::string> Kept(const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    const std::optional<std::string> oldConfig = Kept("XDG_CONFIG_HOME"), oldServer = Kept("ROADWISE_SERVER");
    TempDir config;
};

TEST_F(NetworkSettingsFileTest, TheEnvironmentComesBeforeTheSettingsFileAndABadValueIsIgnored) {
    EXPECT_EQ(NetworkSettingsFile(), config / "roadwise" / "network.json");
    EXPECT_FALSE(ConfiguredServerSetting());
    EXPECT_EQ(NetworkService::ConfiguredServer().port, 7780);

    std::filesystem::create_directories(config / "roadwise");
    std::ofstream(config / "roadwise" / "network.json") << R"({"server": "10.0.0.5:7000"})";
    EXPECT_EQ(ConfiguredServerSetting()->host, "10.0.0.5");
    setenv("ROADWISE_SERVER", "192.168.1.2:7781", 1);
    EXPECT_EQ(ConfiguredServerSetting()->port, 7781);
    {
        LogCapture log;
        setenv("ROADWISE_SERVER", "nonsense", 1);
        EXPECT_FALSE(ConfiguredServerSetting());
        unsetenv("ROADWISE_SERVER");
        std::ofstream(config / "roadwise" / "network.json") << "{not json";
        EXPECT_FALSE(ConfiguredServerSetting());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ROADWISE_SERVER"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "network.json"));
    }
}

// A settings file that is not a file is one error line naming it and no server; a FIFO, which would
// hold a reader until something writes into it, is not opened.
TEST_F(NetworkSettingsFileTest, ASettingsFileThatIsNotAFileIsOneErrorNamingIt) {
    const std::filesystem::path file = config / "roadwise" / "network.json";
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(file / "inside"); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const auto& [what, make] : cases) {
        std::filesystem::remove_all(config / "roadwise");
        std::filesystem::create_directories(config / "roadwise");
        make();
        LogCapture log;
        auto read = std::async(std::launch::async, ConfiguredServerSetting);
        if (read.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            ADD_FAILURE() << what << " held the reader";
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK)); // lets it go
        }
        EXPECT_FALSE(read.get()) << what;
        EXPECT_EQ(log.entries().size(), 1u) << what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << what;
    }
}

} // namespace
} // namespace rw::test
