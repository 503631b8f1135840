#pragma once

#include "Platform/Networking/NetworkService.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw {

// "host:port" read into an address; nullopt (and the reason in `error`) when it is not one: the host
// empty or longer than 253 characters, the port missing, zero or past 65535.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string& error);
std::string ToString(const ServerAddress& address);

// The settings file of the room service: $XDG_CONFIG_HOME/roadwise/network.json, else
// ~/.config/roadwise/network.json; {"server": "host:port"}.
std::filesystem::path NetworkSettingsFile();

// The room server the player configured: $ROADWISE_SERVER, else the settings file's "server";
// nullopt when neither is set. A value that is not an address, or a settings file that is not a file
// (a folder, a FIFO), is logged as an error and ignored.
std::optional<ServerAddress> ConfiguredServerSetting();

} // namespace rw
