/*
 * Runs the ENet client backend against real sockets on the loopback address, with the test driving
 * the client by waiting on the events it has counted. One test covers a connect that gets no
 * answer, with and without a fallback server. The other covers requests the backend must turn down
 * at once by returning false or 0.
 */
#include "Platform/Networking/NetworkSettings.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

#include <enet/enet.h>

namespace rw::test {
namespace {

using Kind = NetworkEvent::Kind;

// A port that takes packets and never answers.
struct SilentPort {
    // Port 0 asks the system for a free port. ENet replies only while its host is serviced, which
    // nothing here does, so a connect to it can only time out.
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetHost* host = enet_host_create(&any, 1, 1, 0, 0);
    ~SilentPort() { enet_host_destroy(host); }
    ServerAddress address() const { return {"127.0.0.1", host->address.port}; }
};

TEST(EnetBackendTest, WhenNoServerAnswersTheClientTurnsOnceToTheServerItIsGiven) {
    SilentPort silent;
    ASSERT_NE(silent.host, nullptr);
    rooms::LocalRoomDirectory directory;
    // Both outlive the player, which is declared later and so destroyed first; the callback refers
    // to them.
    std::unique_ptr<LoopbackServer> started;
    int asked = 0;
    EnetBackend::Settings settings;
    settings.connectTimeout = std::chrono::milliseconds(200);
    settings.whenNoAnswer = [&](const ServerAddress& tried) -> std::optional<ServerAddress> {
        ++asked;
        EXPECT_EQ(tried.port, silent.address().port);
        // The server starts only inside the callback, so reaching it proves that the client used
        // the returned address.
        started = std::make_unique<LoopbackServer>(directory);
        return started->address();
    };
    Player player(settings);
    ASSERT_TRUE(player.backend.Connect(silent.address(), "Solo"));
    EXPECT_EQ(player.backend.State(), ClientState::Connecting);
    ASSERT_TRUE(WaitUntil({&player}, [&] { return player.Count(Kind::ConnectedToMaster) > 0; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(player.backend.Server().port, started->address().port);

    // Without anywhere to turn, the client gives up and says why.
    EnetBackend::Settings quick;
    quick.connectTimeout = std::chrono::milliseconds(200);
    Player lonely(quick);
    ASSERT_TRUE(lonely.backend.Connect(silent.address(), "Lonely"));
    ASSERT_TRUE(WaitUntil({&lonely}, [&] { return lonely.Count(Kind::Disconnected) > 0; }));
    EXPECT_EQ(lonely.Last(Kind::Disconnected)->text, "no answer from " + ToString(silent.address()));
    EXPECT_EQ(lonely.backend.State(), ClientState::Disconnected);
}

TEST(EnetBackendTest, RequestsThatDoNotFitTheStateOrTheLimitsAreNotSent) {
    EnetBackend backend;
    EXPECT_FALSE(backend.JoinRandomRoom());
    EXPECT_FALSE(backend.LeaveRoom(true));
    EXPECT_EQ(backend.CreateObject({}), 0u);

    rooms::LocalRoomDirectory directory;
    LoopbackServer server(directory);
    Player p;
    ASSERT_TRUE(p.backend.Connect(server.address(), std::string(100, 'n')));
    EXPECT_FALSE(p.backend.Connect(server.address(), "again"));
    ASSERT_TRUE(WaitUntil({&p}, [&] { return p.Count(Kind::ConnectedToMaster) > 0; }));
    // These refusals must leave the client on the master server, or the valid CreateRoom below
    // would fail too.
    EXPECT_FALSE(p.backend.CreateRoom(std::string(33, 'r'), RoomOptions{}));
    EXPECT_FALSE(p.backend.CreateRoom("r", RoomOptions{true, true, 0}));
    EXPECT_FALSE(p.backend.JoinRoom(""));
    ASSERT_TRUE(p.backend.CreateRoom("r", RoomOptions{}));
    ASSERT_TRUE(WaitUntil({&p}, [&] { return p.Count(Kind::JoinedRoom) > 0; }));
    // The long nickname was cut to the server's limit rather than refused.
    EXPECT_EQ(p.Last(Kind::JoinedRoom)->members.at(0).nickname, std::string(32, 'n'));
}

} // namespace
} // namespace rw::test
