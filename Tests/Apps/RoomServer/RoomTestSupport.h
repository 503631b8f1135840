#pragma once

#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Apps/RoomServer/RoomServer.h"
#include "Platform/Networking/EnetBackend.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace rw::test {

// A room server on loopback, on a free port, for one test.
struct LoopbackServer {
    explicit LoopbackServer(rooms::RoomDirectory& directory, rooms::ServerSettings settings = Settings())
        : thread(std::move(settings), directory) {
        std::string error;
        started = thread.Start(error);
        EXPECT_TRUE(started) << error;
    }
    static rooms::ServerSettings Settings() {
        rooms::ServerSettings s;
        s.bind = "127.0.0.1";
        s.port = 0;
        s.peerTimeout = std::chrono::milliseconds(500);
        s.offenceLimit = 16;
        s.greetingTime = std::chrono::milliseconds(100);
        s.log = [](const std::string&) {};
        return s;
    }
    ServerAddress address() const { return {"127.0.0.1", thread.Port()}; }

    rooms::RoomServerThread thread;
    bool started = false;
};

// A roomserver program on a free loopback port, with the arguments given after its address; its
// output goes to NAME.log in `logs`.
struct RoomServerProcess {
    RoomServerProcess(const TempDir& logs, const std::string& name,
                      const std::vector<std::string>& arguments = {})
        : port(FreeLoopbackPort(Transport::Udp)), log(logs / (name + ".log")),
          process(Command(port, arguments), log) {}
    static std::vector<std::string> Command(int port, const std::vector<std::string>& arguments) {
        std::vector<std::string> command{ROADWISE_ROOMSERVER, "--bind", "127.0.0.1", "--port",
                                         std::to_string(port)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }
    ServerAddress address() const { return {"127.0.0.1", static_cast<std::uint16_t>(port)}; }

    int port;
    std::filesystem::path log;
    ChildProcess process;
};

// One player's client, keeping every event it was given.
struct Player {
    Player() = default;
    explicit Player(EnetBackend::Settings settings) : backend(std::move(settings)) {}

    EnetBackend backend;
    std::vector<NetworkEvent> events;

    void Poll() {
        for (NetworkEvent& e : backend.Poll()) events.push_back(std::move(e));
    }
    int Count(NetworkEvent::Kind kind) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.kind == kind; }));
    }
    // The pointer leads into `events` and may dangle after the next Poll, which can make the
    // vector grow.
    const NetworkEvent* Last(NetworkEvent::Kind kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
};

// Polls the players until the condition holds; false when it still does not after a generous while.
inline bool WaitUntil(const std::vector<Player*>& players, const std::function<bool()>& condition) {
    // Each turn polls before it tests, so a condition already true still costs one poll. 2000
    // turns with 5 ms of sleep give at least 10 seconds before failure.
    for (int turn = 0; turn < 2000; ++turn) {
        for (Player* p : players) p->Poll();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

inline const Lobby FreeRide{"FreeRide", LobbyKind::Sql};

// Connects, enters the lobby and joins a room at random, making one when none is open; as the game
// does it.
inline bool EnterRoom(Player& p, const ServerAddress& server, const std::string& nickname) {
    using Kind = NetworkEvent::Kind;
    if (!p.backend.Connect(server, nickname)) return false;
    if (!WaitUntil({&p}, [&] { return p.Count(Kind::ConnectedToMaster) > 0; })) return false;
    p.backend.JoinLobby(FreeRide);
    if (!WaitUntil({&p}, [&] { return p.Count(Kind::JoinedLobby) > 0; })) return false;
    p.backend.JoinRandomRoom();
    if (!WaitUntil({&p}, [&] { return p.Count(Kind::JoinedRoom) + p.Count(Kind::JoinRandomFailed) > 0; }))
        return false;
    if (p.Count(Kind::JoinedRoom) == 0) {
        p.backend.CreateRoom("", RoomOptions{});
        if (!WaitUntil({&p}, [&] { return p.Count(Kind::JoinedRoom) > 0; })) return false;
    }
    return true;
}

} // namespace rw::test
