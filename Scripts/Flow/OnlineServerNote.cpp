#include "Scripts/Flow/OnlineServerNote.h"

#include "Platform/Networking/NetworkSettings.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"

#include <cstdlib>
#include <string>

namespace rw {

static const auto onlineServerNoteRegistration = Reflect<OnlineServerNote>("OnlineServerNote")
                                                     .Field("where", &OnlineServerNote::where)
                                                     .Field("howToShare", &OnlineServerNote::howToShare);

namespace {
// The settings file as the player finds it: under ~ when it is in the home folder.
std::string Shown(const std::string& file) {
    const char* home = std::getenv("HOME");
    const std::string prefix = home && *home ? std::string(home) + "/" : std::string();
    return !prefix.empty() && file.starts_with(prefix) ? "~/" + file.substr(prefix.size()) : file;
}
} // namespace

void OnlineServerNote::Start() {
    const auto server = ConfiguredServerSetting();
    if (where)
        where->text = server ? "Online play is on the server " + ToString(*server) + "."
                             : "Online play is on a private server on this computer.";
    if (howToShare)
        howToShare->text =
            server ? std::string()
                   : "Ride with friends on one server: ROADWISE_SERVER=host:port, or \"server\" in " +
                         Shown(NetworkSettingsFile().string());
}

} // namespace rw
