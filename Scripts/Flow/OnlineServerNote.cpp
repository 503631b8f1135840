#include "Scripts/Flow/OnlineServerNote.h"

#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkSettings.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"

#include <string>

namespace rw {

static const auto onlineServerNoteRegistration = Reflect<OnlineServerNote>("OnlineServerNote");

void OnlineServerNote::Start() {
    Text* label = gameObject().GetComponent<Text>();
    if (!label) return;
    if (const auto server = ConfiguredServerSetting()) {
        label->text = "Online play is on the server " + ToString(*server) + ".";
        return;
    }
    const auto file = NetworkSettingsFile();
    label->text =
        "Online play is on a private server on this computer. To ride with friends, all set one "
        "server: ROADWISE_SERVER=host:port, or {\"server\": \"host:port\"} in " +
        (file.empty() ? std::string("roadwise/network.json in your config folder") : file.string()) + ".";
}

} // namespace rw
