#include "Platform/Networking/NetworkSettings.h"

#include "Platform/Debug.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <fstream>

namespace rw {
namespace {
constexpr std::size_t MaximumHostLength = 253;

std::optional<ServerAddress> Checked(std::string_view text, const std::string& where) {
    std::string error;
    auto address = ParseServerAddress(text, error);
    if (!address) Debug::LogError("The room server in " + where + " is not host:port (" + error + ")");
    return address;
}
} // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string& error) {
    // The last colon splits host from port, so an IPv6 host may contain colons: "[::1]:7780" gives
    // the host "::1", its brackets removed below, and port 7780.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        error = "no port";
        return std::nullopt;
    }
    ServerAddress address;
    address.host = std::string(text.substr(0, colon));
    if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']')
        address.host = address.host.substr(1, address.host.size() - 2);
    if (address.host.empty() || address.host.size() > MaximumHostLength) {
        error = "the host is empty or too long";
        return std::nullopt;
    }
    const std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The number must fill the whole text: "80x" stops early, and "+80" or " 80" doesn't start
    // with a digit. A number too big for unsigned is reported through ec, while 65536 fits and is
    // caught by the range check.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size() || value == 0 ||
        value > 65535) {
        error = "the port is not a number from 1 to 65535";
        return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(value);
    return address;
}

std::string ToString(const ServerAddress& address) {
    return address.host + ":" + std::to_string(address.port);
}

// An empty variable counts as unset. With neither variable there is no folder to look in, and the
// empty path tells the caller so.
std::filesystem::path NetworkSettingsFile() {
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    return folder / "roadwise" / "network.json";
}

std::optional<ServerAddress> ConfiguredServerSetting() {
    if (const char* server = std::getenv("ROADWISE_SERVER"); server && *server)
        return Checked(server, "ROADWISE_SERVER");
    const auto file = NetworkSettingsFile();
    if (file.empty()) return std::nullopt;
    // The file's type is read before it is opened: opening a FIFO would wait for something to write
    // into it.
    std::error_code ec;
    const auto type = std::filesystem::status(file, ec).type();
    if (type == std::filesystem::file_type::not_found) return std::nullopt;
    if (type != std::filesystem::file_type::regular) {
        Debug::LogError("The network settings " + file.string() +
                        (ec ? " cannot be read (" + ec.message() + ")" : " are not a file"));
        return std::nullopt;
    }
    std::ifstream in(file);
    const auto settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        Debug::LogError("The network settings " + file.string() + " are not a JSON object");
        return std::nullopt;
    }
    const auto server = settings.find("server");
    if (server == settings.end()) return std::nullopt;
    if (!server->is_string()) {
        Debug::LogError("The \"server\" of " + file.string() + " is not a string");
        return std::nullopt;
    }
    return Checked(server->get<std::string>(), file.string());
}

} // namespace rw
