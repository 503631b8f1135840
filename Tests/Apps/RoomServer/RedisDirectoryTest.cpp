#include "Apps/RoomServer/RedisDirectory.h"
#include "Apps/RoomServer/LocalRoomDirectory.h"
#include "Tests/Apps/RoomServer/LocalRedis.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace rw::rooms {
namespace {

using namespace std::chrono_literals;
using test::LocalRedis;

TEST(RedisUrlTest, ReadsHostAndPort) {
    struct Case {
        const char* url;
        const char* host;
        int port;
    };
    // The last case has no port and gets 6379. The IPv6 host loses its brackets when parsed, and
    // Url() has to put them back.
    for (const Case& c :
         {Case{"redis://127.0.0.1:6380", "127.0.0.1", 6380},
          Case{"redis://directory.local:7000", "directory.local", 7000},
          Case{"redis://[::1]:6390", "::1", 6390}, Case{"redis://localhost", "localhost", 6379}}) {
        const RedisAddress address = ParseRedisUrl(c.url);
        EXPECT_EQ(address.host, c.host) << c.url;
        EXPECT_EQ(address.port, c.port) << c.url;
    }
    EXPECT_EQ(ParseRedisUrl("redis://[::1]:6390").Url(), "redis://[::1]:6390");
}

TEST(RedisUrlTest, RefusesAnythingElseClearly) {
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. "a:b:6379" has a second
    // colon without the brackets that would make it an IPv6 address.
    for (const char* url : {"", "127.0.0.1:6379", "http://host:6379", "redis://", "redis://:6379",
                            "redis://host:", "redis://host:port", "redis://host:0", "redis://host:65536",
                            "redis://host:6379/0", "redis://user@host:6379", "redis://a:b:6379",
                            "redis://[::1", "redis://[::1]6379", "redis://ho st:6379"}) {
        try {
            ParseRedisUrl(url);
            ADD_FAILURE() << "accepted " << url;
        } catch (const std::invalid_argument& error) {
            const std::string message = error.what();
            // The message has to quote the refused text, so that a wrong setting can be recognised
            // from the error alone.
            EXPECT_NE(message.find("\"" + std::string(url) + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("expected redis://HOST:PORT"), std::string::npos) << message;
        }
    }
}

TEST(RedisDirectoryTest, ARedisOutOfReachIsAClearErrorAtStart) {
    // The port was free a moment ago, so nothing is expected to listen there and the connection is
    // refused.
    const int port = test::FreeLoopbackPort();
    try {
        RedisDirectory directory({"127.0.0.1", port});
        ADD_FAILURE() << "connected to nothing";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("cannot reach the room directory at redis://127.0.0.1:" + std::to_string(port)),
                  std::string::npos)
            << error.what();
    }
}

TEST(RedisDirectoryTest, AnOutageLaterIsLoggedAndOutlived) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    std::vector<std::string> log;
    RedisDirectory directory(redis.address(), RoomDirectory::ServerTimeout,
                             [&](const std::string& line) { log.push_back(line); });
    const auto logged = [&](const std::string& start) {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    };
    directory.RefreshServer("a:1", 0);
    ASSERT_TRUE(directory.ClaimName("Room", "a:1"));
    directory.PutRoom({"Room", "FreeRide", "a:1", 3, 8});
    ASSERT_EQ(directory.LiveServers(), std::vector<std::string>{"a:1"});

    redis.Kill();
    // Meanwhile the directory answers from the server's own rooms.
    EXPECT_FALSE(directory.ClaimName("Room", "a:1"));
    EXPECT_TRUE(directory.ClaimName("Other", "a:1"));
    ASSERT_TRUE(directory.FindRoom("Room"));
    EXPECT_EQ(directory.FindRoom("Room")->players, 3);
    ASSERT_TRUE(directory.FindRandomRoom("FreeRide"));
    EXPECT_EQ(directory.FindRandomRoom("FreeRide")->name, "Room");
    EXPECT_EQ(directory.RoomsOf("FreeRide").size(), 1u);
    EXPECT_TRUE(directory.RoomsOf("").empty());
    EXPECT_EQ(directory.LiveServers(), std::vector<std::string>{"a:1"}) << "the servers Redis last named";
    EXPECT_TRUE(logged("room directory: lost Redis at " + redis.url()));
    EXPECT_EQ(log.size(), 1u) << "an outage is logged once";

    redis.Restart();
    EXPECT_TRUE(test::WaitUntil({}, [&] {
        directory.RefreshServer("a:1", 0);
        return logged("room directory: Redis at " + redis.url() + " answers again");
    }));
    // The restarted Redis lost everything; the server's room is listed again.
    const auto room = directory.FindRoom("Room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->players, 3);
    EXPECT_TRUE(logged("room directory: listing 1 room of a:1 again"));
}

TEST(RedisDirectoryTest, ARoomInRedisThatIsNotOneOfOursIsReportedAndSkipped) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    std::vector<std::string> log;
    RedisDirectory directory(redis.address(), RoomDirectory::ServerTimeout,
                             [&](const std::string& line) { log.push_back(line); });
    directory.RefreshServer("a:1", 0);
    ASSERT_TRUE(directory.ClaimName("odd", "a:1"));
    directory.PutRoom({"odd", "FreeRide", "a:1", 2, 8});
    // Written past the directory, which stores player counts as numbers, to get a field that
    // cannot be read as one.
    redis.Run({"HSET", "roadwise:room:odd", "players", "many"});

    EXPECT_FALSE(directory.FindRoom("odd"));
    EXPECT_FALSE(directory.FindRandomRoom("FreeRide"));
    EXPECT_TRUE(directory.RoomsOf("FreeRide").empty());
    ASSERT_FALSE(log.empty());
    // Just the first line is compared, because the three lookups above may each report the room.
    EXPECT_EQ(log.front(),
              "room directory: the room \"odd\" in Redis has no readable player counts; it is skipped");
}

// A name no client may give (here bytes that are no UTF-8 and a right-to-left override), stored in the
// Redis by someone else, never reaches a room list: the room is skipped, and the log escapes its name.
TEST(RedisDirectoryTest, ARoomWhoseNameIsNotPlainTextIsSkippedAndLoggedEscaped) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    std::vector<std::string> log;
    RedisDirectory directory(redis.address(), RoomDirectory::ServerTimeout,
                             [&](const std::string& line) { log.push_back(line); });
    directory.RefreshServer("a:1", 0);
    const std::string odd = "\xff\xe2\x80\xae"
                            "odd";
    ASSERT_TRUE(directory.ClaimName(odd, "a:1"));
    directory.PutRoom({odd, "FreeRide", "a:1", 2, 8});
    ASSERT_TRUE(directory.ClaimName("fine", "a:1"));
    directory.PutRoom({"fine", "FreeRide", "a:1", 1, 8});

    const auto rooms = directory.RoomsOf("FreeRide");
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].name, "fine");
    EXPECT_FALSE(directory.FindRoom(odd));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(
        log.front(),
        "room directory: the room \"\\xFF\\u202Eodd\" in Redis has a name no client may give; it is skipped");
}

TEST(RedisDirectoryTest, JoinRandomLooksPastTheManyFullerRoomsOfASilentServer) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    // Both use the same Redis, but the entry of "a:1" expires after 200 ms without a refresh,
    // while "b:1" has the default timeout.
    RedisDirectory silent(redis.address(), 200ms), live(redis.address());
    silent.RefreshServer("a:1", 0);
    live.RefreshServer("b:1", 0);
    // With 7 of 8 players these 40 rooms all rank above "quiet" with 1, so a search that gave up
    // after a few stale candidates would never reach it.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "full soon " + std::to_string(i);
        ASSERT_TRUE(silent.ClaimName(name, "a:1"));
        silent.PutRoom({name, "FreeRide", "a:1", 7, 8});
    }
    ASSERT_TRUE(live.ClaimName("quiet", "b:1"));
    live.PutRoom({"quiet", "FreeRide", "b:1", 1, 8});
    // Nobody refreshes, so the silent server's rooms stay in Redis after its entry expires.
    EXPECT_TRUE(test::WaitUntil({}, [&] {
        // Until the silent server's entry expires this still finds one of its fuller rooms, so the
        // search is repeated.
        const auto found = live.FindRandomRoom("FreeRide");
        return found && found->name == "quiet";
    }));
    // Heard from again, the silent server lists its rooms once more.
    silent.RefreshServer("a:1", 0);
    // The rooms never left Redis, so a single refresh brings them back, and a room with 7 players
    // wins again.
    EXPECT_EQ(live.FindRandomRoom("FreeRide")->server, "a:1");
}

TEST(RedisDirectoryTest, TwoServersClaimingTheSameNamesAtOnceNeverBothGetOne) {
    ROADWISE_SKIP_WITHOUT_REDIS();
    LocalRedis redis;
    constexpr int Names = 200;
    std::vector<int> wins(Names, 0);
    std::mutex winsMutex;
    const auto claimAll = [&](const std::string& server) {
        // Each thread opens its own connection, so the claims compete inside Redis and not in a
        // shared object.
        RedisDirectory directory(redis.address());
        directory.RefreshServer(server, 0);
        for (int i = 0; i < Names; ++i)
            if (directory.ClaimName("Room " + std::to_string(i), server)) {
                // Guards the counters, which both threads may increment; the joins below make the
                // final read safe without it.
                std::lock_guard lock(winsMutex);
                ++wins[i];
            }
    };
    std::thread first(claimAll, "a:1"), second(claimAll, "b:1");
    first.join();
    second.join();
    // Exactly one win for all 200 names rules out both a name given twice and a name given to
    // nobody.
    EXPECT_EQ(std::count(wins.begin(), wins.end(), 1), Names);
}

// Two room servers' views of one directory, each through its own connection where there is one.
struct SharedDirectory {
    // Needed because the fixture destroys the derived struct through a pointer to this base.
    virtual ~SharedDirectory() = default;
    RoomDirectory* a = nullptr;
    RoomDirectory* b = nullptr;
};

struct RedisShared : SharedDirectory {
    explicit RedisShared(std::chrono::milliseconds timeout)
        : first(redis.address(), timeout), second(redis.address(), timeout) {
        a = &first;
        b = &second;
    }
    // Declared before the directories so that it is running when they connect in the initializer
    // list, and is destroyed after them.
    LocalRedis redis;
    RedisDirectory first, second;
};

struct LocalShared : SharedDirectory {
    // Both views point to one object, since an in-process directory has no connections to keep
    // apart.
    explicit LocalShared(std::chrono::milliseconds timeout) : directory(timeout) { a = b = &directory; }
    LocalRoomDirectory directory;
};

struct DirectoryKind {
    const char* name;
    bool needsRedis;
    // A factory rather than a ready object, so that no redis-server starts before a test runs and
    // each test gets an empty directory.
    std::function<std::unique_ptr<SharedDirectory>(std::chrono::milliseconds serverTimeout)> make;
};
void PrintTo(const DirectoryKind& kind, std::ostream* out) {
    *out << kind.name;
}

const char* const A = "10.0.0.1:7777";
const char* const B = "10.0.0.2:7777";

class RoomDirectoryTest : public ::testing::TestWithParam<DirectoryKind> {
protected:
    void SetUp() override {
        if (GetParam().needsRedis) {
            // Skipping returns from SetUp and the test body is not run, so the null `shared` is
            // never used.
            ROADWISE_SKIP_WITHOUT_REDIS();
        }
        Start(RoomDirectory::ServerTimeout);
    }

    // Both servers registered with a directory that drops a server after `serverTimeout` of silence.
    void Start(std::chrono::milliseconds serverTimeout) {
        // May be called again from a test to shorten the timeout; the earlier directory and its
        // rooms are then discarded.
        shared = GetParam().make(serverTimeout);
        shared->a->RefreshServer(A, 0);
        shared->b->RefreshServer(B, 0);
    }

    // Claims and lists each room through its own server's view.
    void Put(std::initializer_list<ListedRoom> rooms) {
        for (const ListedRoom& room : rooms) {
            RoomDirectory& mine = Of(room.server);
            // A failed assertion leaves this helper but not the calling test, which goes on with
            // the remaining rooms unlisted.
            ASSERT_TRUE(mine.ClaimName(room.name, room.server)) << room.name;
            mine.PutRoom(room);
        }
    }
    RoomDirectory& Of(const std::string& server) { return server == A ? *shared->a : *shared->b; }

    // One room of each kind in "FreeRide", one in the default lobby.
    void PutTheLobby() {
        // "closed" and "hidden" have 7 players and "full" has 8, more than the 6 of "most", so a
        // search that ignored one of those conditions would return the wrong room.
        Put({{"few", "FreeRide", A, 2, 8},
             {"most", "FreeRide", B, 6, 8},
             {"full", "FreeRide", A, 8, 8},
             {"closed", "FreeRide", B, 7, 8, false},
             {"hidden", "FreeRide", A, 7, 8, true, false},
             {"elsewhere", "", A, 7, 8}});
    }

    static std::vector<std::string> Names(const std::vector<ListedRoom>& rooms) {
        std::vector<std::string> names;
        for (const ListedRoom& room : rooms) names.push_back(room.name);
        // Sorted because the tests check which rooms are listed, not their order.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<SharedDirectory> shared;
};

TEST_P(RoomDirectoryTest, NamesStayUniqueAcrossServers) {
    EXPECT_TRUE(shared->a->ClaimName("Room", A));
    EXPECT_FALSE(shared->b->ClaimName("Room", B));
    // Even the server that holds the name cannot claim it a second time.
    EXPECT_FALSE(shared->a->ClaimName("Room", A));
    shared->a->RemoveRoom("Room");
    EXPECT_TRUE(shared->b->ClaimName("Room", B));
}

TEST_P(RoomDirectoryTest, JoinRandomFindsTheFullestJoinableRoomOfTheLobby) {
    PutTheLobby();
    const auto found = shared->a->FindRandomRoom("FreeRide");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "most");
    EXPECT_EQ(found->server, B);

    // Putting a listed room again updates it: at 8 of 8 "most" drops out, and "few" with 2 players
    // is the best one left.
    shared->b->PutRoom({"most", "FreeRide", B, 8, 8});
    EXPECT_EQ(shared->b->FindRandomRoom("FreeRide")->name, "few");
    shared->a->RemoveRoom("few");
    EXPECT_FALSE(shared->b->FindRandomRoom("FreeRide"));
    EXPECT_EQ(shared->b->FindRandomRoom("")->name, "elsewhere");
    EXPECT_FALSE(shared->a->FindRandomRoom("Nowhere"));
}

TEST_P(RoomDirectoryTest, ListsTheVisibleRoomsOfEachLobby) {
    PutTheLobby();
    // Listing is wider than random joining: "closed" and "full" appear although nobody can join
    // them, and just "hidden" is left out.
    EXPECT_EQ(Names(shared->b->RoomsOf("FreeRide")),
              (std::vector<std::string>{"closed", "few", "full", "most"}));
    EXPECT_EQ(Names(shared->b->RoomsOf("")), std::vector<std::string>{"elsewhere"});
    EXPECT_TRUE(shared->b->RoomsOf("Nowhere").empty());

    shared->b->PutRoom({"closed", "FreeRide", B, 3, 4, true, false});
    EXPECT_EQ(Names(shared->a->RoomsOf("FreeRide")), (std::vector<std::string>{"few", "full", "most"}));
}

TEST_P(RoomDirectoryTest, FindsAnyListedRoomByName) {
    PutTheLobby();
    const auto hidden = shared->b->FindRoom("hidden");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->lobby, "FreeRide");
    EXPECT_EQ(hidden->server, A);
    EXPECT_EQ(hidden->players, 7);
    EXPECT_EQ(hidden->maxPlayers, 8);
    EXPECT_TRUE(hidden->isOpen);
    EXPECT_FALSE(hidden->isVisible);
    EXPECT_FALSE(shared->b->FindRoom("closed")->isOpen);

    EXPECT_FALSE(shared->b->FindRoom("nobody's"));
    // A claim reserves the name without listing a room; FindRoom sees nothing until PutRoom.
    ASSERT_TRUE(shared->a->ClaimName("claimed only", A));
    EXPECT_FALSE(shared->b->FindRoom("claimed only"));
    shared->a->RemoveRoom("hidden");
    EXPECT_FALSE(shared->b->FindRoom("hidden"));
}

TEST_P(RoomDirectoryTest, AServerThatLeavesTakesItsRoomsAlong) {
    PutTheLobby();
    const auto sorted = [](std::vector<std::string> servers) {
        std::sort(servers.begin(), servers.end());
        return servers;
    };
    EXPECT_EQ(sorted(shared->b->LiveServers()), (std::vector<std::string>{A, B}));
    shared->a->RemoveServer(A);
    EXPECT_EQ(shared->b->LiveServers(), std::vector<std::string>{B});
    EXPECT_EQ(Names(shared->b->RoomsOf("FreeRide")), (std::vector<std::string>{"closed", "most"}));
    EXPECT_FALSE(shared->b->FindRoom("hidden"));
    EXPECT_EQ(shared->b->FindRandomRoom("FreeRide")->name, "most");
    EXPECT_TRUE(shared->b->ClaimName("few", B));
}

TEST_P(RoomDirectoryTest, AServerThatStopsRefreshingIsDropped) {
    Start(300ms);
    PutTheLobby();
    ASSERT_TRUE(test::WaitUntil({}, [&] {
        shared->b->RefreshServer(B, 1);
        return !shared->b->FindRoom("few");
    })) << "the silent server's rooms were still listed";
    EXPECT_EQ(shared->b->LiveServers(), std::vector<std::string>{B});
    EXPECT_EQ(Names(shared->b->RoomsOf("FreeRide")), (std::vector<std::string>{"closed", "most"}));
    EXPECT_FALSE(shared->b->FindRandomRoom(""));
    EXPECT_TRUE(shared->b->ClaimName("few", B));
}

template <class Shared> DirectoryKind Kind(const char* name, bool needsRedis) {
    // The lambda captures nothing but the type, so one template serves every kind whose
    // constructor takes a timeout.
    return {name, needsRedis,
            [](std::chrono::milliseconds timeout) { return std::make_unique<Shared>(timeout); }};
}

INSTANTIATE_TEST_SUITE_P(Directories, RoomDirectoryTest,
                         ::testing::Values(Kind<LocalShared>("InProcess", false),
                                           Kind<RedisShared>("Redis", true)),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rw::rooms
