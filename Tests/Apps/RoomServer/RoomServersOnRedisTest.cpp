#include "Apps/RoomServer/RedisDirectory.h"
#include "Tests/Apps/RoomServer/LocalRedis.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

namespace rw::test {
namespace {

using Kind = NetworkEvent::Kind;

bool Connect(Player& p, const ServerAddress& server, const std::string& nickname) {
    return p.backend.Connect(server, nickname) &&
           WaitUntil({&p}, [&] { return p.Count(Kind::ConnectedToMaster) > 0; });
}

bool EnterFreeRide(Player& p, const ServerAddress& server, const std::string& nickname) {
    if (!Connect(p, server, nickname)) return false;
    p.backend.JoinLobby({"FreeRide", LobbyKind::Sql});
    return WaitUntil({&p}, [&] { return p.Count(Kind::JoinedLobby) > 0; });
}

TEST(RoomServersOnRedis, PlayersOfTwoServersMeetAndAKilledServersRoomsLeaveTheDirectory) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    TempDir logs;
    // Two roomserver programs listing their rooms in that Redis.
    RoomServerProcess first(logs, "first", {"--directory", redis.url()}),
        second(logs, "second", {"--directory", redis.url()});

    Player ann, ben, cid;
    ASSERT_TRUE(EnterFreeRide(ann, first.address(), "Ann"));
    ann.backend.JoinRandomRoom();
    ASSERT_TRUE(WaitUntil({&ann}, [&] { return ann.Count(Kind::JoinRandomFailed) > 0; }));
    ann.backend.CreateRoom("", RoomOptions{});
    ASSERT_TRUE(WaitUntil({&ann}, [&] { return ann.Count(Kind::JoinedRoom) > 0; }));
    const std::string room = ann.Last(Kind::JoinedRoom)->text;

    // At random and by name on the second server: both are sent to the first.
    ASSERT_TRUE(EnterFreeRide(ben, second.address(), "Ben"));
    ben.backend.JoinRandomRoom();
    ASSERT_TRUE(WaitUntil({&ann, &ben}, [&] { return ben.Count(Kind::JoinedRoom) > 0; }));
    EXPECT_EQ(ben.Last(Kind::JoinedRoom)->text, room);
    EXPECT_EQ(ben.backend.Server().port, first.port);

    ASSERT_TRUE(Connect(cid, second.address(), "Cid"));
    cid.backend.JoinRoom(room);
    ASSERT_TRUE(WaitUntil({&ann, &ben, &cid}, [&] {
        return cid.Count(Kind::JoinedRoom) > 0 && ann.Count(Kind::PlayerEntered) == 2;
    }));
    EXPECT_EQ(cid.Last(Kind::JoinedRoom)->text, room);
    EXPECT_EQ(cid.Last(Kind::JoinedRoom)->members.size(), 3u);

    rooms::RedisDirectory directory(redis.address());
    const auto listed = directory.FindRoom(room);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->server, "127.0.0.1:" + std::to_string(first.port));

    first.process.Kill(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntil({}, [&] { return !directory.FindRoom(room); }));
    ::testing::Test::RecordProperty(
        "secondsUntilTheKilledServersRoomIsGone",
        std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count()));
    EXPECT_TRUE(directory.RoomsOf(listed->lobby).empty());

    // The second server no longer sends anyone there.
    Player dan;
    ASSERT_TRUE(EnterFreeRide(dan, second.address(), "Dan"));
    dan.backend.JoinRandomRoom();
    EXPECT_TRUE(WaitUntil({&dan}, [&] { return dan.Count(Kind::JoinRandomFailed) > 0; }));
}

// Redis goes away under a server: its room is still found and joined, and a new room is still made
// there; once Redis is back, the server lists both rooms again.
TEST(RoomServersOnRedis, AServerThatCannotReachRedisServesItsOwnRoomsAndListsThemWhenRedisReturns) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    TempDir logs;
    RoomServerProcess server(logs, "rooms", {"--directory", redis.url()});
    Player ann, ben, cid;
    ASSERT_TRUE(EnterRoom(ann, server.address(), "Ann"));
    const std::string room = ann.Last(Kind::JoinedRoom)->text;

    redis.Kill();
    ASSERT_TRUE(EnterFreeRide(ben, server.address(), "Ben"));
    ben.backend.JoinRandomRoom();
    ASSERT_TRUE(WaitUntil({&ann, &ben}, [&] { return ben.backend.State() != ClientState::Joining; }));
    ASSERT_EQ(ben.Count(Kind::JoinedRoom), 1) << "the server's own open room is not joined";
    EXPECT_EQ(ben.Last(Kind::JoinedRoom)->text, room);
    ASSERT_TRUE(EnterFreeRide(cid, server.address(), "Cid"));
    cid.backend.CreateRoom("", RoomOptions{});
    ASSERT_TRUE(WaitUntil({&ann, &ben, &cid}, [&] { return cid.backend.State() != ClientState::Joining; }));
    ASSERT_EQ(cid.Count(Kind::JoinedRoom), 1)
        << (cid.Last(Kind::CreateRoomFailed) ? cid.Last(Kind::CreateRoomFailed)->text : "");
    const std::string made = cid.Last(Kind::JoinedRoom)->text;

    redis.Restart();
    rooms::RedisDirectory directory(redis.address());
    ASSERT_TRUE(WaitUntil({&ann, &ben, &cid}, [&] {
        return directory.FindRoom(room) && directory.FindRoom(made);
    })) << "the rooms are not listed again";
    EXPECT_EQ(directory.FindRoom(room)->players, 2);
    EXPECT_EQ(directory.FindRoom(made)->server, "127.0.0.1:" + std::to_string(server.port));
}

} // namespace
} // namespace rw::test
