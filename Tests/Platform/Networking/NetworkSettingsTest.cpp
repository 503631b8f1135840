/*
 * Checks how the server's address is read from text and where the setting comes from: the
 * environment first, then the settings file, and port 7780 from the service when neither gives
 * one. The second test changes the process's environment, so it saves the variables first and puts
 * them back at the end.
 */
#include "Platform/Networking/NetworkSettings.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

TEST(NetworkSettingsTest, TheEnvironmentComesBeforeTheSettingsFileAndABadValueIsIgnored) {
    TempDir config;
    const auto keep = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldConfig = keep("XDG_CONFIG_HOME"), oldServer = keep("ROADWISE_SERVER");
    // Points the lookup at an empty folder, so a settings file of the user running the test plays
    // no part.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    unsetenv("ROADWISE_SERVER");
    EXPECT_EQ(NetworkSettingsFile(), config / "roadwise" / "network.json");
    EXPECT_FALSE(ConfiguredServerSetting());
    EXPECT_EQ(NetworkService::ConfiguredServer().port, 7780);

    std::filesystem::create_directories(config / "roadwise");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next lookup.
    std::ofstream(config / "roadwise" / "network.json") << R"({"server": "10.0.0.5:7000"})";
    EXPECT_EQ(ConfiguredServerSetting()->host, "10.0.0.5");
    setenv("ROADWISE_SERVER", "192.168.1.2:7781", 1);
    EXPECT_EQ(ConfiguredServerSetting()->port, 7781);
    {
        LogCapture log;
        // The file still holds a good address here, yet the result is empty: a bad variable does
        // not fall back to the file.
        setenv("ROADWISE_SERVER", "nonsense", 1);
        EXPECT_FALSE(ConfiguredServerSetting());
        unsetenv("ROADWISE_SERVER");
        std::ofstream(config / "roadwise" / "network.json") << "{not json";
        EXPECT_FALSE(ConfiguredServerSetting());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "ROADWISE_SERVER"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "network.json"));
    }
    oldConfig ? setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    // The variable is already unset at this point, so only an old value needs putting back.
    if (oldServer) setenv("ROADWISE_SERVER", oldServer->c_str(), 1);
}

} // namespace
} // namespace rw::test
