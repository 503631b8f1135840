#include "Platform/Networking/Protocol/PlainText.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

#include <enet/enet.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <random>

namespace rw::test {
namespace {

using Kind = NetworkEvent::Kind;
using Clock = std::chrono::steady_clock;

NetworkedObject Car(const std::string& look) {
    NetworkedObject car;
    car.templateName = "car15";
    car.position = {1, 2, 3};
    car.data = look;
    return car;
}

const NetworkedObject* Created(const Player& p, NetworkViewId id) {
    for (const auto& e : p.events)
        if (e.kind == Kind::ObjectCreated && e.object.id == id) return &e.object;
    return nullptr;
}

bool Destroyed(const Player& p, NetworkViewId id) {
    return std::any_of(p.events.begin(), p.events.end(),
                       [&](const auto& e) { return e.kind == Kind::ObjectDestroyed && e.object.id == id; });
}

wire::Object Raw(std::uint32_t id) {
    wire::Object object;
    object.id = id;
    object.templateName = "car3";
    return object;
}

// A client that speaks raw packets: for what the game's own client never sends.
struct RawClient {
    ENetHost* host = enet_host_create(nullptr, 1, wire::ChannelCount, 0, 0);
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool disconnected = false;
    std::vector<std::vector<std::uint8_t>> received;

    explicit RawClient(const ServerAddress& server) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, server.host.c_str());
        address.port = server.port;
        peer = enet_host_connect(host, &address, wire::ChannelCount, 0);
    }
    ~RawClient() {
        if (host) enet_host_destroy(host);
    }
    void Poll() {
        ENetEvent e;
        while (host && enet_host_service(host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                received.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
                enet_packet_destroy(e.packet);
            }
        }
    }
    bool Wait(const std::function<bool()>& condition) {
        return WaitUntil({}, [&] {
            Poll();
            return condition();
        });
    }
    void Send(const std::vector<std::uint8_t>& bytes, std::uint8_t channel = wire::ReliableChannel) {
        enet_peer_send(peer, channel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
    // The first message of that type that came.
    const std::vector<std::uint8_t>* First(wire::Type type) const {
        const auto it = std::find_if(received.begin(), received.end(), [&](const auto& b) {
            return !b.empty() && b[0] == static_cast<std::uint8_t>(type);
        });
        return it == received.end() ? nullptr : &*it;
    }
    bool Got(wire::Type type) const { return First(type) != nullptr; }
    // Vanishes without a word, as a client whose network went away.
    void Drop() {
        enet_host_destroy(host);
        host = nullptr;
    }
};

class RoomServerTest : public ::testing::Test {
protected:
    rooms::LocalRoomDirectory directory;
    LoopbackServer server{directory};
};

TEST_F(RoomServerTest, TheFirstPlayerMakesTheRoomAndTheSecondMeetsThereWithBothCarsAndLooks) {
    Player first, second;
    ASSERT_TRUE(EnterRoom(first, server.address(), "Ann"));
    EXPECT_EQ(first.Count(Kind::JoinRandomFailed), 1);
    EXPECT_EQ(first.Count(Kind::CreatedRoom), 1);
    const NetworkViewId firstCar = first.backend.CreateObject(Car("red"));

    ASSERT_TRUE(EnterRoom(second, server.address(), "Ben"));
    EXPECT_EQ(second.Count(Kind::JoinRandomFailed), 0);
    EXPECT_EQ(second.Last(Kind::JoinedRoom)->text, first.Last(Kind::JoinedRoom)->text);
    EXPECT_EQ(second.Last(Kind::JoinedRoom)->members.size(), 2u);
    const NetworkViewId secondCar = second.backend.CreateObject(Car("blue"));

    ASSERT_TRUE(WaitUntil({&first, &second}, [&] {
        return Created(first, secondCar) && Created(second, firstCar) && Created(second, secondCar);
    }));
    EXPECT_EQ(Created(second, firstCar)->data, "red");
    EXPECT_EQ(Created(second, firstCar)->ownerActor, first.backend.LocalActorNumber());
    EXPECT_EQ(Created(first, secondCar)->data, "blue");
    EXPECT_EQ(Created(first, secondCar)->templateName, "car15");
    EXPECT_EQ(first.Last(Kind::PlayerEntered)->member.nickname, "Ben");

    // States go to the others, not back to the owner.
    const std::vector<std::uint8_t> state{1, 2, 3, 4};
    ASSERT_TRUE(WaitUntil({&first, &second}, [&] {
        first.backend.SendState(firstCar, state);
        return second.Count(Kind::ObjectState) > 0;
    }));
    EXPECT_EQ(second.Last(Kind::ObjectState)->object.id, firstCar);
    EXPECT_EQ(second.Last(Kind::ObjectState)->state, state);
    EXPECT_EQ(first.Count(Kind::ObjectState), 0);
}

TEST(RoomServerBusyPolling, AServerThatNeverWaitsRelaysStatesAndStopsWhenAsked) {
    rooms::LocalRoomDirectory directory;
    auto settings = LoopbackServer::Settings();
    settings.idleWait = std::chrono::milliseconds(0);
    auto server = std::make_unique<LoopbackServer>(directory, settings);
    Player first, second;
    ASSERT_TRUE(EnterRoom(first, server->address(), "Ann"));
    ASSERT_TRUE(EnterRoom(second, server->address(), "Ben"));
    const NetworkViewId car = first.backend.CreateObject(Car("red"));
    ASSERT_TRUE(WaitUntil({&first, &second}, [&] {
        first.backend.SendState(car, {7});
        return second.Count(Kind::ObjectState) > 0;
    }));
    EXPECT_GT(server->thread.Stats().statesRelayed, 0u);
    // Every state relayed is counted in the bucket of its delay.
    EXPECT_TRUE(WaitUntil({&first, &second}, [&] {
        const rooms::ServerStats stats = server->thread.Stats();
        return std::accumulate(stats.relayDelays.begin(), stats.relayDelays.end(), std::uint64_t{0}) ==
               stats.statesRelayed;
    }));
    server.reset();
}

TEST_F(RoomServerTest, TheNinthPlayerGetsANewRoomAndNoRoomHoldsMoreThanItsMaximum) {
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 9; ++i) {
        players.push_back(std::make_unique<Player>());
        ASSERT_TRUE(EnterRoom(*players.back(), server.address(), "P" + std::to_string(i)));
    }
    const std::string firstRoom = players[0]->Last(Kind::JoinedRoom)->text;
    for (int i = 1; i < 8; ++i) EXPECT_EQ(players[i]->Last(Kind::JoinedRoom)->text, firstRoom);
    EXPECT_EQ(players[7]->Last(Kind::JoinedRoom)->members.size(), 8u);
    EXPECT_EQ(players[8]->Count(Kind::JoinRandomFailed), 1);
    EXPECT_NE(players[8]->Last(Kind::JoinedRoom)->text, firstRoom);

    Player late;
    ASSERT_TRUE(late.backend.Connect(server.address(), "Late"));
    ASSERT_TRUE(WaitUntil({&late}, [&] { return late.Count(Kind::ConnectedToMaster) > 0; }));
    late.backend.JoinRoom(firstRoom);
    ASSERT_TRUE(WaitUntil({&late}, [&] { return late.backend.State() != ClientState::Joining; }));
    EXPECT_EQ(late.backend.State(), ClientState::ConnectedToMaster);
    EXPECT_EQ(late.Count(Kind::JoinedRoom), 0);
}

TEST_F(RoomServerTest, APlayerWhoLeavesOrDropsTakesTheirCarWithThem) {
    Player stays, leaves;
    ASSERT_TRUE(EnterRoom(stays, server.address(), "Stays"));
    ASSERT_TRUE(EnterRoom(leaves, server.address(), "Leaves"));
    const NetworkViewId leaving = leaves.backend.CreateObject(Car(""));
    ASSERT_TRUE(WaitUntil({&stays, &leaves}, [&] { return Created(stays, leaving) != nullptr; }));

    // Leaving a room goes back to the master server, from where the client may join again.
    ASSERT_TRUE(leaves.backend.LeaveRoom(true));
    ASSERT_TRUE(WaitUntil({&stays, &leaves},
                          [&] { return Destroyed(stays, leaving) && leaves.Count(Kind::LeftRoom); }));
    EXPECT_EQ(stays.Last(Kind::PlayerLeft)->member.actorNumber, Created(stays, leaving)->ownerActor);
    EXPECT_EQ(leaves.events.back().kind, Kind::ConnectedToMaster);
    EXPECT_EQ(leaves.backend.State(), ClientState::ConnectedToMaster);
    leaves.backend.JoinLobby(FreeRide);
    ASSERT_TRUE(WaitUntil({&leaves}, [&] { return leaves.Count(Kind::JoinedLobby) == 2; }));
    leaves.backend.JoinRandomRoom();
    ASSERT_TRUE(WaitUntil({&stays, &leaves}, [&] { return leaves.Count(Kind::JoinedRoom) == 2; }));

    // A client that vanishes is dropped after the server's timeout, and its objects with it.
    RawClient raw(server.address());
    ASSERT_TRUE(raw.Wait([&] { return raw.connected; }));
    raw.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Gone"}));
    raw.Send(wire::Encode(wire::JoinRoom{stays.Last(Kind::JoinedRoom)->text}));
    ASSERT_TRUE(raw.Wait([&] { return raw.Got(wire::Type::RoomJoined); }));
    const auto joined = wire::Decode<wire::RoomJoined>(*raw.First(wire::Type::RoomJoined));
    ASSERT_TRUE(joined);
    const wire::Object car = Raw((static_cast<std::uint32_t>(joined->actor) << 16) | 1);
    raw.Send(wire::Encode(wire::CreateObject{car}));
    ASSERT_TRUE(WaitUntil({&stays}, [&] { return Created(stays, car.id) != nullptr; }));
    raw.Drop();
    ASSERT_TRUE(
        WaitUntil({&stays, &leaves}, [&] { return Destroyed(stays, car.id) && Destroyed(leaves, car.id); }));
    EXPECT_EQ(server.thread.Stats().clients, 2);
}

// When the last client has gone, by leaving or by dropping, the server says that it holds no room, no
// object and no lobby for anyone.
TEST(RoomServerCounts, TheLastClientToGoLeavesNothingBehind) {
    std::mutex logged;
    std::vector<std::string> lines;
    auto settings = LoopbackServer::Settings();
    settings.log = [&](const std::string& line) {
        std::lock_guard lock(logged);
        if (line.starts_with("no clients left")) lines.push_back(line);
    };
    auto said = [&] {
        std::lock_guard lock(logged);
        return lines;
    };
    rooms::LocalRoomDirectory directory;
    LoopbackServer server(directory, settings);
    Player inRoom, inLobby;
    ASSERT_TRUE(EnterRoom(inRoom, server.address(), "InRoom"));
    ASSERT_TRUE(EnterRoom(inLobby, server.address(), "InLobby"));
    inLobby.backend.LeaveRoom(true);
    ASSERT_TRUE(WaitUntil({&inLobby}, [&] { return inLobby.Count(Kind::LeftRoom) > 0; }));
    inLobby.backend.JoinLobby(FreeRide);
    inRoom.backend.CreateObject(Car(""));
    RawClient dropped(server.address());
    ASSERT_TRUE(dropped.Wait([&] { return dropped.connected; }));
    dropped.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Dropped"}));
    dropped.Send(wire::Encode(wire::JoinRoom{inRoom.Last(Kind::JoinedRoom)->text}));
    ASSERT_TRUE(dropped.Wait([&] { return dropped.Got(wire::Type::RoomJoined); }));
    const auto joined = wire::Decode<wire::RoomJoined>(
        *std::find_if(dropped.received.begin(), dropped.received.end(), [](const auto& bytes) {
            return bytes[0] == static_cast<std::uint8_t>(wire::Type::RoomJoined);
        }));
    ASSERT_TRUE(joined);
    dropped.Send(
        wire::Encode(wire::CreateObject{Raw((static_cast<std::uint32_t>(joined->actor) << 16) | 1)}));
    ASSERT_TRUE(WaitUntil({&inRoom, &inLobby}, [&] {
        return inRoom.Count(Kind::ObjectCreated) == 2 && inLobby.Count(Kind::JoinedLobby) == 2;
    }));

    inRoom.backend.Disconnect();
    inLobby.backend.Disconnect();
    ASSERT_TRUE(WaitUntil({&inRoom, &inLobby}, [&] { return server.thread.Stats().clients == 1; }));
    EXPECT_TRUE(said().empty()) << "one client is still there";
    dropped.Drop();
    ASSERT_TRUE(WaitUntil({}, [&] { return !said().empty(); }));
    EXPECT_EQ(said(), (std::vector<std::string>{"no clients left: 0 rooms, 0 objects, 0 lobbies followed"}));
    EXPECT_EQ(server.thread.Stats().rooms, 0);
}

// A client that sends what it should not: each message is refused and counted, nothing reaches the
// room, and the server goes on serving.
TEST_F(RoomServerTest, MalformedOversizedAndForbiddenMessagesAreRefusedAndCounted) {
    Player owner;
    ASSERT_TRUE(EnterRoom(owner, server.address(), "Owner"));
    const NetworkViewId ownersCar = owner.backend.CreateObject(Car(""));
    const std::string room = owner.Last(Kind::JoinedRoom)->text;

    RawClient raw(server.address());
    ASSERT_TRUE(raw.Wait([&] { return raw.connected; }));
    raw.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Mallory"}));
    raw.Send(wire::Encode(wire::JoinRoom{room}));
    ASSERT_TRUE(raw.Wait([&] { return raw.Got(wire::Type::RoomJoined); }));
    ASSERT_TRUE(WaitUntil({&owner}, [&] { return owner.Count(Kind::PlayerEntered) == 1; }));

    auto longName = wire::Encode(wire::JoinRoom{"x"});
    longName[1] = 40;
    longName.resize(2 + 40, 'x');
    auto theirState = wire::Encode(wire::SendState{ownersCar, 0, {1}});
    auto badTime = wire::Encode(wire::SendState{ownersCar, 0, {1}});
    badTime[12] = 0x7F, badTime[11] = 0xF0; // infinity
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint64_t rooms::ServerStats::*counter;
    } cases[] = {
        {"nothing", {}, &rooms::ServerStats::malformed},
        {"an unknown type", {200, 1, 2}, &rooms::ServerStats::malformed},
        {"a truncated message",
         {static_cast<std::uint8_t>(wire::Type::CreateRoom), 5, 'a'},
         &rooms::ServerStats::malformed},
        {"a name past the limit", longName, &rooms::ServerStats::malformed},
        {"a state with no time", badTime, &rooms::ServerStats::malformed},
        {"an oversized packet", std::vector<std::uint8_t>(wire::MaxClientMessage + 1, 6),
         &rooms::ServerStats::oversized},
        {"a state of another's car", theirState, &rooms::ServerStats::forbidden},
        {"a destroy of another's car", wire::Encode(wire::DestroyObject{ownersCar}),
         &rooms::ServerStats::forbidden},
        {"an object under another's id", wire::Encode(wire::CreateObject{Raw(ownersCar + 1)}),
         &rooms::ServerStats::forbidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = server.thread.Stats().*c.counter;
        raw.Send(c.bytes);
        ASSERT_TRUE(raw.Wait([&] { return server.thread.Stats().*c.counter == before + 1; }));
    }
    // A state of one of its own objects that came before the object goes nowhere and counts for
    // nothing: states travel unreliably and may overtake the creation.
    const auto joinedMessage = std::find_if(raw.received.begin(), raw.received.end(), [](const auto& m) {
        return !m.empty() && m[0] == static_cast<std::uint8_t>(wire::Type::RoomJoined);
    });
    ASSERT_NE(joinedMessage, raw.received.end());
    const auto joined = wire::Decode<wire::RoomJoined>(*joinedMessage);
    ASSERT_TRUE(joined);
    const std::uint32_t early = (static_cast<std::uint32_t>(joined->actor) << 16) | 1;
    const auto forbiddenBefore = server.thread.Stats().forbidden;
    raw.Send(wire::Encode(wire::SendState{early, 0, {1}}));
    raw.Send(wire::Encode(wire::CreateObject{Raw(early)}));
    ASSERT_TRUE(WaitUntil({&owner}, [&] { return Created(owner, early) != nullptr; }));
    EXPECT_EQ(server.thread.Stats().forbidden, forbiddenBefore);
    // The owner heard nothing of it, and its car is still there for the others.
    Player late;
    ASSERT_TRUE(EnterRoom(late, server.address(), "Late"));
    ASSERT_TRUE(WaitUntil({&owner, &late}, [&] { return Created(late, ownersCar) != nullptr; }));
    EXPECT_EQ(owner.Count(Kind::ObjectState) + owner.Count(Kind::ObjectDestroyed), 0);
    EXPECT_FALSE(raw.disconnected);

    // Keeping on sending them ends the connection.
    for (int i = 0; i < 16; ++i) raw.Send({200});
    ASSERT_TRUE(raw.Wait([&] { return raw.disconnected; }));
    EXPECT_EQ(server.thread.Stats().offendersDisconnected, 1u);
    ASSERT_TRUE(WaitUntil({&owner}, [&] { return owner.Count(Kind::PlayerLeft) == 1; }));
}

// One packet longer than any the server puts together lets its sender go at once, and its address is
// not answered for a while: it cannot come straight back for another round.
TEST(RoomServerTrust, APacketPastWhatTheServerAssemblesEndsTheConnectionAndTheAddressWaits) {
    rooms::LocalRoomDirectory directory;
    auto settings = LoopbackServer::Settings();
    settings.offenderCoolDown = std::chrono::milliseconds(1000);
    LoopbackServer server(directory, settings);
    RawClient raw(server.address());
    ASSERT_TRUE(raw.Wait([&] { return raw.connected; }));
    raw.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Mallory"}));
    ASSERT_TRUE(raw.Wait([&] { return raw.Got(wire::Type::Welcome); }));
    raw.Send(std::vector<std::uint8_t>(100 << 10, static_cast<std::uint8_t>(wire::Type::SendState)));
    ASSERT_TRUE(raw.Wait([&] { return raw.disconnected; }));
    EXPECT_EQ(server.thread.Stats().oversized, 1u);
    EXPECT_EQ(server.thread.Stats().offendersDisconnected, 1u);

    // The game's client asks again until it is answered.
    Player again;
    ASSERT_TRUE(again.backend.Connect(server.address(), "Again"));
    ASSERT_TRUE(WaitUntil({&again}, [&] { return again.Count(Kind::ConnectedToMaster) > 0; }));
    EXPECT_GT(server.thread.Stats().cooledRequests, 0u);
}

TEST_F(RoomServerTest, RandomBytesUnderEveryMessageTypeNeverStopTheServer) {
    Player owner;
    ASSERT_TRUE(EnterRoom(owner, server.address(), "Owner"));
    std::mt19937 random(7);
    for (int c = 0; c < 6; ++c) {
        RawClient raw(server.address());
        ASSERT_TRUE(raw.Wait([&] { return raw.connected; }));
        raw.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Fuzz"}));
        raw.Send(wire::Encode(wire::JoinRoom{owner.Last(Kind::JoinedRoom)->text}));
        for (int m = 0; m < 12; ++m) {
            std::vector<std::uint8_t> bytes(1 + random() % 80);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
            bytes[0] = static_cast<std::uint8_t>(1 + (c * 12 + m) % 12);
            raw.Send(bytes, static_cast<std::uint8_t>(m % 2));
        }
        raw.Wait([&] { return raw.disconnected || raw.Got(wire::Type::RoomJoined); });
    }
    Player late;
    ASSERT_TRUE(EnterRoom(late, server.address(), "Late"));
    EXPECT_EQ(late.Last(Kind::JoinedRoom)->text, owner.Last(Kind::JoinedRoom)->text);
}

TEST_F(RoomServerTest, JoinOrCreateMakesTheNamedRoomOnceAndAClosedRoomLetsNobodyIn) {
    Player first, second, third, fourth;
    for (Player* p : {&first, &second, &third, &fourth}) {
        ASSERT_TRUE(p->backend.Connect(server.address(), "P"));
        ASSERT_TRUE(WaitUntil({p}, [&] { return p->Count(Kind::ConnectedToMaster) > 0; }));
    }
    first.backend.JoinOrCreateRoom("New Room 5", RoomOptions{});
    ASSERT_TRUE(WaitUntil({&first}, [&] { return first.Count(Kind::JoinedRoom) > 0; }));
    second.backend.JoinOrCreateRoom("New Room 5", RoomOptions{});
    ASSERT_TRUE(WaitUntil({&second}, [&] { return second.Count(Kind::JoinedRoom) > 0; }));
    EXPECT_EQ(first.Count(Kind::CreatedRoom), 1);
    EXPECT_EQ(second.Count(Kind::CreatedRoom), 0);
    EXPECT_EQ(second.Last(Kind::JoinedRoom)->text, "New Room 5");

    third.backend.CreateRoom("Private", RoomOptions{false, false, 4});
    ASSERT_TRUE(WaitUntil({&third}, [&] { return third.Count(Kind::JoinedRoom) > 0; }));
    fourth.backend.JoinRoom("Private");
    ASSERT_TRUE(WaitUntil({&fourth}, [&] { return fourth.backend.State() != ClientState::Joining; }));
    EXPECT_EQ(fourth.Count(Kind::JoinedRoom), 0);
    // Nor is a hidden room found at random: the random join lands in the open one.
    fourth.backend.JoinRandomRoom();
    ASSERT_TRUE(WaitUntil({&fourth}, [&] { return fourth.backend.State() != ClientState::Joining; }));
    EXPECT_EQ(fourth.Count(Kind::JoinRandomFailed), 0);
    EXPECT_EQ(fourth.Last(Kind::JoinedRoom)->text, "New Room 5");
}

TEST_F(RoomServerTest, AClientOfAnotherProtocolVersionIsRefusedAndOneThatNeverGreetsIsLetGo) {
    RawClient old(server.address()), silent(server.address());
    ASSERT_TRUE(old.Wait([&] { return old.connected; }));
    old.Send(wire::Encode(wire::Hello{wire::ProtocolVersion + 1, "Old"}));
    ASSERT_TRUE(old.Wait([&] { return old.disconnected; }));
    EXPECT_TRUE(old.Got(wire::Type::Refused));
    EXPECT_FALSE(old.Got(wire::Type::Welcome));
    ASSERT_TRUE(silent.Wait([&] { return silent.disconnected; }));
    EXPECT_TRUE(silent.Wait([&] { return server.thread.Stats().clients == 0; }));
}

// A server that finds no name for a room it is to name says so; it does not claim a room of no name
// exists.
TEST(RoomServerNaming, ARoomThatCannotBeNamedIsRefusedWithWhy) {
    struct NoFreeNames : rooms::LocalRoomDirectory {
        bool ClaimName(const std::string&, const std::string&) override { return false; }
    } directory;
    LoopbackServer server{directory};
    Player ann;
    ASSERT_TRUE(ann.backend.Connect(server.address(), "Ann"));
    ASSERT_TRUE(WaitUntil({&ann}, [&] { return ann.Count(Kind::ConnectedToMaster) > 0; }));
    ann.backend.CreateRoom("", RoomOptions{});
    ASSERT_TRUE(WaitUntil({&ann}, [&] { return ann.Count(Kind::CreateRoomFailed) > 0; }));
    EXPECT_EQ(ann.Last(Kind::CreateRoomFailed)->text, "no free name for a new room was found; try again");
}

// A closing server takes no newcomer and waits for the players it told to go; one that stays holds it
// until the time to close is up, or until a second signal ends it at once.
TEST(RoomServerClosing, APlayerWhoStaysHoldsItUntilTheTimeIsUpOrASecondSignal) {
    for (const int second : {0, SIGTERM, SIGINT}) {
        SCOPED_TRACE(second == 0 ? "time up" : second == SIGTERM ? "second SIGTERM" : "then SIGINT");
        const TempDir logs;
        RoomServerProcess server(logs, "rooms", {"--drain-seconds", second == 0 ? "1" : "600"});
        RawClient stays(server.address());
        ASSERT_TRUE(stays.Wait([&] { return stays.connected; }));
        stays.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Stays"}));
        ASSERT_TRUE(stays.Wait([&] { return stays.Got(wire::Type::Welcome); }));

        server.process.Signal(SIGTERM);
        ASSERT_TRUE(stays.Wait([&] { return stays.Got(wire::Type::Closing); }));
        const auto closing = wire::Decode<wire::Closing>(*stays.First(wire::Type::Closing));
        ASSERT_TRUE(closing);
        EXPECT_EQ(closing->server, "") << "no other server to go on at";
        RawClient late(server.address());
        ASSERT_TRUE(late.Wait([&] { return late.connected; }));
        late.Send(wire::Encode(wire::Hello{wire::ProtocolVersion, "Late"}));
        ASSERT_TRUE(late.Wait([&] { return late.disconnected; }));
        const auto refused = wire::Decode<wire::Refused>(*late.First(wire::Type::Refused));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, "this server is closing");

        if (second != 0) server.process.Signal(second);
        const auto status = server.process.Wait(std::chrono::seconds(30));
        ASSERT_TRUE(status) << "the closing server did not end";
        EXPECT_EQ(*status, second == 0 ? 0 : 1);
        std::ifstream in(server.log);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(log.find(second == 0 ? "roomserver: stopped, the time to close up after 1."
                                       : "roomserver: stopped at once"),
                  std::string::npos)
            << log;
    }
}

TEST_F(RoomServerTest, LobbyMembersHearOfRoomsAsTheyFillAndClose) {
    Player browsing, playing;
    ASSERT_TRUE(browsing.backend.Connect(server.address(), "Browser"));
    ASSERT_TRUE(WaitUntil({&browsing}, [&] { return browsing.Count(Kind::ConnectedToMaster) > 0; }));
    browsing.backend.JoinLobby(FreeRide);
    ASSERT_TRUE(EnterRoom(playing, server.address(), "Player"));
    const std::string room = playing.Last(Kind::JoinedRoom)->text;
    const auto listed = [&](bool removed) {
        for (const auto& e : browsing.events)
            if (e.kind == Kind::RoomListUpdate)
                for (const RoomInfo& r : e.rooms)
                    if (r.name == room && r.removedFromList == removed && (removed || r.playerCount == 1))
                        return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil({&browsing, &playing}, [&] { return listed(false); }));
    // A newcomer to the lobby hears of the rooms already there.
    Player newcomer;
    ASSERT_TRUE(newcomer.backend.Connect(server.address(), "Newcomer"));
    ASSERT_TRUE(WaitUntil({&newcomer}, [&] { return newcomer.Count(Kind::ConnectedToMaster) > 0; }));
    newcomer.backend.JoinLobby(FreeRide);
    ASSERT_TRUE(WaitUntil({&newcomer}, [&] { return newcomer.Count(Kind::RoomListUpdate) > 0; }));
    EXPECT_EQ(newcomer.Last(Kind::RoomListUpdate)->rooms.at(0).name, room);
    playing.backend.Disconnect();
    ASSERT_TRUE(WaitUntil({&browsing, &playing}, [&] { return listed(true); }));
    EXPECT_EQ(playing.Last(Kind::Disconnected)->text, "disconnected by the client");
}

// Two servers sharing one directory: a join on either finds the room the other holds, and the client
// follows the server's redirect by itself.
TEST(RoomServersSharingADirectory, PlayersOnEitherServerMeetInOneRoom) {
    rooms::LocalRoomDirectory directory;
    LoopbackServer first(directory), second(directory);
    Player ann, ben, cid;
    ASSERT_TRUE(EnterRoom(ann, first.address(), "Ann"));
    const std::string room = ann.Last(Kind::JoinedRoom)->text;
    const NetworkViewId car = ann.backend.CreateObject(Car("green"));

    ASSERT_TRUE(EnterRoom(ben, second.address(), "Ben"));
    EXPECT_EQ(ben.Last(Kind::JoinedRoom)->text, room);
    EXPECT_EQ(ben.backend.Server().port, first.address().port);
    EXPECT_EQ(ben.Count(Kind::ConnectedToMaster), 1);

    ASSERT_TRUE(cid.backend.Connect(second.address(), "Cid"));
    ASSERT_TRUE(WaitUntil({&cid}, [&] { return cid.Count(Kind::ConnectedToMaster) > 0; }));
    cid.backend.JoinRoom(room);
    ASSERT_TRUE(
        WaitUntil({&ann, &ben, &cid}, [&] { return cid.Count(Kind::JoinedRoom) && Created(cid, car); }));
    EXPECT_EQ(Created(cid, car)->data, "green");
    EXPECT_EQ(cid.Last(Kind::JoinedRoom)->members.size(), 3u);
    ASSERT_TRUE(WaitUntil({&ann}, [&] { return ann.Count(Kind::PlayerEntered) == 2; }));

    // Join-or-create finds the room on the other server too, rather than making a second of its name.
    Player eve;
    ASSERT_TRUE(eve.backend.Connect(second.address(), "Eve"));
    ASSERT_TRUE(WaitUntil({&eve}, [&] { return eve.Count(Kind::ConnectedToMaster) > 0; }));
    eve.backend.JoinOrCreateRoom(room, RoomOptions{});
    ASSERT_TRUE(WaitUntil({&ann, &ben, &cid, &eve}, [&] { return eve.Count(Kind::JoinedRoom) > 0; }));
    EXPECT_EQ(eve.Count(Kind::CreatedRoom), 0);
    EXPECT_EQ(eve.Last(Kind::JoinedRoom)->members.size(), 4u);

    // Names stay unique across the servers.
    Player dan;
    ASSERT_TRUE(dan.backend.Connect(second.address(), "Dan"));
    ASSERT_TRUE(WaitUntil({&dan}, [&] { return dan.Count(Kind::ConnectedToMaster) > 0; }));
    dan.backend.CreateRoom(room, RoomOptions{});
    ASSERT_TRUE(WaitUntil({&dan}, [&] { return dan.backend.State() != ClientState::Joining; }));
    EXPECT_EQ(dan.Count(Kind::JoinedRoom), 0);
}

// The server gives each room a phase on its send clock, spread over the period, and tells every
// member on joining; the members of one room agree on it.
TEST(RoomClockTest, EveryMemberHearsItsRoomsPhaseAndRoomsGetPhasesApart) {
    rooms::LocalRoomDirectory directory;
    auto settings = LoopbackServer::Settings();
    // A long period, so that the phases are far apart next to how long a message takes here.
    settings.statePeriod = std::chrono::seconds(1);
    LoopbackServer server(directory, settings);
    Player ann, ben, cid;
    const std::vector<std::pair<Player*, const char*>> joins{{&ann, "A"}, {&ben, "A"}, {&cid, "B"}};
    for (const auto& [joining, room] : joins) {
        Player* player = joining;
        ASSERT_TRUE(player->backend.Connect(server.address(), "P"));
        ASSERT_TRUE(WaitUntil({player}, [&] { return player->Count(Kind::ConnectedToMaster) > 0; }));
        EXPECT_FALSE(player->backend.SendPhase());
        player->backend.JoinOrCreateRoom(room, RoomOptions{});
    }
    // Each phase as a moment of this test's clock, taken when it arrived.
    std::map<Player*, double> moments;
    const auto clock = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    ASSERT_TRUE(WaitUntil({&ann, &ben, &cid}, [&] {
        for (const auto& [player, room] : joins)
            if (const auto phase = player->backend.SendPhase(); phase && !moments.contains(player))
                moments[player] = clock() + (*phase - player->backend.SendClock());
        return moments.size() == joins.size();
    }));
    const auto apart = [&](Player* a, Player* b) {
        const double d = std::fmod(std::abs(moments[a] - moments[b]), 1.0);
        return std::min(d, 1 - d);
    };
    EXPECT_LT(apart(&ann, &ben), 0.15);
    EXPECT_GT(apart(&ann, &cid), 0.35); // the second room sends half a period after the first

    // Out of the room there is no clock to keep.
    ann.backend.LeaveRoom(false);
    ASSERT_TRUE(WaitUntil({&ann}, [&] { return ann.Count(Kind::LeftRoom) > 0; }));
    EXPECT_FALSE(ann.backend.SendPhase());
}

// The states of a room are gathered and relayed together; every member gets every state of the
// others once, and none of its own, also when a member sends twice within one gathering.
TEST(RoomClockTest, GatheredStatesReachEveryOtherMemberExactlyOnce) {
    rooms::LocalRoomDirectory directory;
    auto settings = LoopbackServer::Settings();
    settings.gatherWindow = std::chrono::milliseconds(200);
    LoopbackServer server(directory, settings);
    std::vector<std::unique_ptr<Player>> players;
    std::vector<Player*> all;
    std::vector<NetworkViewId> cars;
    for (int i = 0; i < 4; ++i) {
        players.push_back(std::make_unique<Player>());
        all.push_back(players.back().get());
        ASSERT_TRUE(EnterRoom(*players.back(), server.address(), "P" + std::to_string(i)));
        cars.push_back(players.back()->backend.CreateObject(Car("")));
    }
    ASSERT_TRUE(WaitUntil(all, [&] {
        return std::all_of(cars.begin(), cars.end(),
                           [&](NetworkViewId car) { return Created(*all[0], car); });
    }));
    // Rounds of one state from each, then two from the first in a row.
    constexpr int Rounds = 5;
    int sent = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t i = 0; i < all.size(); ++i, ++sent)
            all[i]->backend.SendState(cars[i],
                                      {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(round)});
        ASSERT_TRUE(WaitUntil(all, [] { return true; }));
    }
    for (int extra = Rounds; extra < Rounds + 2; ++extra, ++sent)
        all[0]->backend.SendState(cars[0], {0, static_cast<std::uint8_t>(extra)});

    const auto statesOf = [](const Player& p) {
        std::map<std::pair<NetworkViewId, std::vector<std::uint8_t>>, int> got;
        for (const auto& e : p.events)
            if (e.kind == Kind::ObjectState) ++got[{e.object.id, e.state}];
        return got;
    };
    const auto expectedOf = [&](std::size_t member) {
        std::map<std::pair<NetworkViewId, std::vector<std::uint8_t>>, int> want;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (int round = 0; round < Rounds + (i == 0 ? 2 : 0); ++round)
                if (i != member)
                    want[{cars[i], {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(round)}}] = 1;
        return want;
    };
    ASSERT_TRUE(WaitUntil(
        all, [&] { return server.thread.Stats().statesRelayed == static_cast<std::uint64_t>(sent); }));
    // Whatever was relayed has had time to arrive twice over.
    WaitUntil(all,
              [&, until = Clock::now() + std::chrono::milliseconds(300)] { return Clock::now() > until; });
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(statesOf(*all[i]), expectedOf(i)) << "member " << i;
    EXPECT_LT(server.thread.Stats().relays, static_cast<std::uint64_t>(sent));
}

// A client of the first protocol version is still served: each state comes in a packet of its own.
TEST(RoomClockTest, AFirstVersionClientGetsEachStateInAPacketOfItsOwn) {
    rooms::LocalRoomDirectory directory;
    LoopbackServer server(directory);
    Player ann, ben;
    ASSERT_TRUE(EnterRoom(ann, server.address(), "Ann"));
    ASSERT_TRUE(EnterRoom(ben, server.address(), "Ben"));
    RawClient old(server.address());
    ASSERT_TRUE(old.Wait([&] { return old.connected; }));
    old.Send(wire::Encode(wire::Hello{1, "Old"}));
    old.Send(wire::Encode(wire::JoinRoom{ann.Last(Kind::JoinedRoom)->text}));
    ASSERT_TRUE(old.Wait([&] { return old.Got(wire::Type::RoomJoined); }));
    const NetworkViewId anns = ann.backend.CreateObject(Car("")), bens = ben.backend.CreateObject(Car(""));
    ASSERT_TRUE(WaitUntil({&ann, &ben}, [&] {
        old.Poll();
        return Created(ann, bens) && Created(ben, anns);
    }));
    const auto states = [&](wire::Type type) {
        return std::count_if(old.received.begin(), old.received.end(),
                             [&](const auto& b) { return b[0] == static_cast<std::uint8_t>(type); });
    };
    ASSERT_TRUE(WaitUntil({&ann, &ben}, [&] {
        ann.backend.SendState(anns, {1});
        ben.backend.SendState(bens, {2});
        old.Poll();
        return states(wire::Type::ObjectState) >= 4 && ben.Count(Kind::ObjectState) >= 2;
    }));
    EXPECT_EQ(states(wire::Type::ObjectStates), 0);
    for (const auto& b : old.received)
        if (b[0] == static_cast<std::uint8_t>(wire::Type::ObjectState)) {
            EXPECT_TRUE(wire::Decode<wire::ObjectState>(b));
        }
}

// Without a socket (as the fuzz target drives it) the server judges what a connection sends as it
// judges what comes over the network, relays between such connections, and forgets a client that goes.
TEST(RoomServerUnwired, MessagesOfConnectionsWithoutASocketAreHandledAsThoseFromTheNetwork) {
    rooms::LocalRoomDirectory directory;
    rooms::RoomServer server(LoopbackServer::Settings(), directory);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const int ann = server.ConnectUnwired(), ben = server.ConnectUnwired();
    ASSERT_GE(ann, 0);
    ASSERT_GE(ben, 0);
    server.ReceiveUnwired(ben, wire::Encode(wire::JoinRoom{"Room A"}));
    EXPECT_EQ(server.Stats().malformed, 1u) << "a message before the greeting";

    server.ReceiveUnwired(ann, wire::Encode(wire::Hello{wire::ProtocolVersion, "Ann"}));
    server.ReceiveUnwired(ann, wire::Encode(wire::CreateRoom{"Room A", {}, {}}));
    server.ReceiveUnwired(ben, wire::Encode(wire::Hello{wire::ProtocolVersion, "Ben"}));
    server.ReceiveUnwired(ben, wire::Encode(wire::JoinRoom{"Room A"}));
    const std::uint32_t car = (1u << 16) | 1;
    server.ReceiveUnwired(ann, wire::Encode(wire::CreateObject{Raw(car)}));
    server.ReceiveUnwired(ann, wire::Encode(wire::SendState{car, 1.0, {1, 2}}));
    server.ReceiveUnwired(ben, wire::Encode(wire::SendState{car, 1.0, {3}}));
    const auto stats = server.Stats();
    EXPECT_EQ(stats.clients, 2);
    EXPECT_EQ(stats.rooms, 1);
    EXPECT_EQ(stats.statesRelayed, 1u);
    EXPECT_EQ(stats.forbidden, 1u) << "a state of another's car";

    server.DisconnectUnwired(ann);
    server.DisconnectUnwired(ben);
    EXPECT_EQ(server.Stats().clients, 0);
    EXPECT_EQ(server.Stats().rooms, 0);
}

// Free ride meets at most eight players in a room, each with the one car they drive: a room asked for
// more players and a member's second car are refused and counted as every message that is not the
// sender's to send, and a line of the log says so.
TEST(RoomServerUnwired, ARoomIsHeldToEightPlayersAndAMemberToItsOneCar) {
    std::vector<std::string> lines;
    auto settings = LoopbackServer::Settings();
    settings.log = [&](const std::string& line) { lines.push_back(line); };
    rooms::LocalRoomDirectory directory;
    rooms::RoomServer server(settings, directory);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const int ann = server.ConnectUnwired(), ben = server.ConnectUnwired();
    server.ReceiveUnwired(ann, wire::Encode(wire::Hello{wire::ProtocolVersion, "Ann"}));
    server.ReceiveUnwired(ben, wire::Encode(wire::Hello{wire::ProtocolVersion, "Ben"}));
    server.ReceiveUnwired(ann, wire::Encode(wire::CreateRoom{"Crowded", {true, true, 64}, {}}));
    server.ReceiveUnwired(ann, wire::Encode(wire::JoinOrCreateRoom{"Crowded", {true, true, 9}, {}}));
    EXPECT_EQ(server.Stats().rooms, 0);
    EXPECT_EQ(server.Stats().forbidden, 2u);

    server.ReceiveUnwired(ann, wire::Encode(wire::CreateRoom{"Free ride", {true, true, 8}, {}}));
    server.ReceiveUnwired(ben, wire::Encode(wire::JoinRoom{"Free ride"}));
    ASSERT_EQ(server.Stats().rooms, 1);
    const std::uint32_t car = (1u << 16) | 1, second = (1u << 16) | 2;
    server.ReceiveUnwired(ann, wire::Encode(wire::CreateObject{Raw(car)}));
    server.ReceiveUnwired(ann, wire::Encode(wire::CreateObject{Raw(second)}));
    EXPECT_EQ(server.Stats().forbidden, 3u);
    // The second car is nowhere: its states go to no one.
    server.ReceiveUnwired(ann, wire::Encode(wire::SendState{second, 1.0, {1}}));
    server.ReceiveUnwired(ann, wire::Encode(wire::SendState{car, 1.0, {2}}));
    EXPECT_EQ(server.Stats().statesRelayed, 1u);
    const auto said = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(said("refused a room of more than 8 players from "));
    EXPECT_TRUE(said("refused an object past the one a member drives from "));
}

// Names are plain text: a message that names a player, a lobby or a room with bytes that are no UTF-8,
// a control character or a character that turns the text's direction is refused as malformed; and the
// log escapes the names it quotes, so that none passes for more of the line.
TEST(RoomServerUnwired, NamesThatAreNotPlainTextAreRefusedAndTheLogEscapesTheNamesItQuotes) {
    std::vector<std::string> lines;
    auto settings = LoopbackServer::Settings();
    settings.log = [&](const std::string& line) { lines.push_back(line); };
    rooms::LocalRoomDirectory directory;
    rooms::RoomServer server(settings, directory);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const std::string notPlain[] = {std::string(32, '\xff'), "\xc0\xaf",
                                    "Ann\xe2\x80\xae"
                                    "evil",
                                    "x\xe2\x81\xa6", "x\xe2\x80\x8f"};
    std::uint64_t refused = 0;
    for (const std::string& name : notPlain) {
        SCOPED_TRACE(wire::Escaped(name));
        const int c = server.ConnectUnwired();
        ASSERT_GE(c, 0);
        server.ReceiveUnwired(c, wire::Encode(wire::Hello{wire::ProtocolVersion, name}));
        EXPECT_EQ(server.Stats().malformed, ++refused) << "a greeting";
        server.ReceiveUnwired(c, wire::Encode(wire::Hello{wire::ProtocolVersion, "Fine"}));
        for (const auto& message :
             {wire::Encode(wire::SetNickname{name}), wire::Encode(wire::JoinLobby{{name, true}}),
              wire::Encode(wire::CreateRoom{name, {}, {}}), wire::Encode(wire::JoinRoom{name}),
              wire::Encode(wire::JoinOrCreateRoom{name, {}, {}})}) {
            server.ReceiveUnwired(c, message);
            EXPECT_EQ(server.Stats().malformed, ++refused) << "message type " << int{message[0]};
        }
        server.DisconnectUnwired(c);
    }
    EXPECT_EQ(server.Stats().rooms, 0);

    const int quoting = server.ConnectUnwired();
    server.ReceiveUnwired(quoting, wire::Encode(wire::Hello{wire::ProtocolVersion, "O'Brien \\"}));
    server.ReceiveUnwired(quoting, wire::Encode(wire::CreateRoom{"It's \"ours\"", {}, {"Free'", true}}));
    const auto said = [&](const std::string& start, const std::string& end) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with(start) && line.find(end) != std::string::npos;
        });
    };
    EXPECT_TRUE(said("'O\\'Brien \\\\' (", ") greeted"));
    EXPECT_TRUE(
        said("room 'It\\'s \\\"ours\\\"' created in lobby sql/Free\\' by 'O\\'Brien \\\\' (", "at most 8"));
}

} // namespace
} // namespace rw::test
