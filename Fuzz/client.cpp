// The game's handling of what the room server sends: the ENet backend's decoding of each message and
// the networking service's delivery of what it says to the running engine (rooms, members, networked
// cars built from their templates and moved by their states), in the free ride's scene
// (Fuzz/OnlineScene.json, loaded as "GameScene" with online play chosen), whose connector and
// spawner answer as the game does. The input plays the server; more requests of the game's come in
// between.
//
// Input: records (Fuzz/FuzzSupport.h). Operation 0 (mod 8) is one message from the server; the others
// are the game's requests and its frames: 1 join the "FreeRide" lobby, 2 join a random room, 3 join or
// create the room named by the bytes, 4 leave the room, 5 make a networked object of the template
// named by the bytes, 6 one frame, 7 leave the lobby.
//
// Besides crashes it finds places that are no places: after every frame each object of the world must
// stand at a finite position with a finite rotation, whatever the server said.
//
// Nothing goes on the wire: the game's packets are dropped unsent and a server address the input names
// is only ever read as a number, never looked up.

#include "Fuzz/FuzzSupport.h"
#include "Platform/ContentFile.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/EnetBackend.h"
#include "Platform/Networking/NetworkService.h"
#include "Platform/PrefsStore.h"
#include "Platform/SceneManager.h"

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

extern "C" ssize_t sendmsg(int, const struct msghdr* message, int) {
    ssize_t length = 0;
    for (std::size_t i = 0; i < message->msg_iovlen; ++i)
        length += static_cast<ssize_t>(message->msg_iov[i].iov_len);
    return length;
}

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    struct addrinfo numeric = hints ? *hints : addrinfo{};
    numeric.ai_flags |= AI_NUMERICHOST;
    return lookup(node, service, &numeric, result);
}

namespace {

struct Game {
    Game() {
        rw::fuzz::QuietLog();
        setenv("ROADWISE_SERVER", "127.0.0.1:7780", 1);
        std::promise<std::shared_ptr<const rw::ContentFile>> read;
        read.set_value(rw::ContentFile::Read(std::string(ROADWISE_FUZZ_DIR) + "/OnlineScene.json",
                                             rw::ContentFile::Kind::Scene, &engine.resources()));
        scene = read.get_future().share();
    }
    rw::ScopedPrefs prefs;
    rw::Engine engine{rw::Engine::DefaultContentDir()};
    rw::SceneManager::PreparedScene scene;
};

bool Finite(rw::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Frame(rw::Engine& engine, float seconds) {
    engine.Step(seconds);
    for (const auto& object : engine.objects()) {
        const rw::Quaternion r = object->transform().rotation();
        if (!Finite(object->transform().position()) || !Finite({r.x, r.y, r.z}) || !std::isfinite(r.w)) {
            std::fprintf(stderr, "'%s' stands at no place after a frame\n", object->name.c_str());
            std::abort();
        }
    }
}

std::string Text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using rw::NetworkService;
    static Game game;
    // A backend of its own for every input: the connections a redirect leaves behind go with it.
    rw::EnetBackend backend;
    NetworkService::Use(&backend);
    // The menu's choice of online free ride; the scene's connector connects once it starts.
    rw::PrefsStore::SetInt("isMultiplayer", 1);
    rw::PrefsStore::SetInt("GameplayType", 2);
    game.engine.scenes().LoadPrepared("GameScene", game.scene);
    game.engine.Step(0);
    game.engine.Step(0.02f);
    rw::fuzz::Records records({data, size});
    std::uint8_t op = 0;
    std::span<const std::uint8_t> bytes;
    while (records.Next(op, bytes)) {
        switch (op % 8) {
        case 0:
            backend.ReceiveUnwired(bytes);
            break;
        case 1:
            NetworkService::JoinLobby({"FreeRide"});
            break;
        case 2:
            NetworkService::JoinRandomRoom();
            break;
        case 3:
            NetworkService::JoinOrCreateRoom(Text(bytes), {}, {"FreeRide"});
            break;
        case 4:
            NetworkService::LeaveRoom();
            break;
        case 5:
            NetworkService::Instantiate(Text(bytes), {0, 1, 0}, rw::Quaternion::identity());
            break;
        case 6:
            Frame(game.engine, 0.02f);
            break;
        case 7:
            NetworkService::LeaveLobby();
            break;
        }
    }
    Frame(game.engine, 0.02f);
    rw::fuzz::ClearWorld(game.engine);
    NetworkService::Use(nullptr);
    return 0;
}
