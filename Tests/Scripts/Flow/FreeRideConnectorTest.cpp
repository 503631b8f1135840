#include "Scripts/Flow/FreeRideConnector.h"

#include "Platform/ColorPrefs.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "Platform/Vehicle/NetworkSync.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Scripts/Flow/Boundary.h"
#include "Scripts/Flow/CheckpointWithHide.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarLook.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"
#include "Tests/Platform/Networking/FakeRooms.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace rw;
using namespace rw::test;

namespace {

// The networked cars in the scene, the local player's first.
std::vector<NetworkView*> Cars() {
    std::vector<NetworkView*> cars;
    for (NetworkView* view : GameObject::FindObjectsOfType<NetworkView>())
        if (view->gameObject().GetComponent<VehicleController>()) cars.push_back(view);
    // Tests rely on this order: Cars()[0] is the local car and Cars()[1] the other player's. The
    // stable partition keeps the remaining cars in the order they were found.
    std::stable_partition(cars.begin(), cars.end(), [](const NetworkView* v) { return v->IsMine(); });
    return cars;
}

// A fake client whose server also says, with the next poll, what the test gives it.
struct TellingClient : FakeClient {
    using FakeClient::FakeClient;
    std::vector<NetworkEvent> more;
    std::vector<NetworkEvent> Poll() override {
        std::vector<NetworkEvent> events = FakeClient::Poll();
        events.insert(events.end(), more.begin(), more.end());
        more.clear();
        return events;
    }
};

// The game on one fake client of shared fake rooms; other players are fake clients the test drives.
struct FreeRideConnectorTest : ::testing::Test {
    // The content folder is a parameter so that a derived fixture can run the same set-up on the
    // game's own content. The service and the preferences are in place before a test opens the
    // scene, and a test may still change them until then.
    explicit FreeRideConnectorTest(const std::filesystem::path& content = FixtureContent()) : world(content) {
        NetworkService::Use(&me);
        PrefsStore::SetInt("isMultiplayer", 1);
        PrefsStore::SetInt("GameplayType", 2);
        PrefsStore::SetInt("currentSelectedCar", 3);
        PrefsStore::SetString("drivername", "Ana");
    }
    ~FreeRideConnectorTest() override { NetworkService::Use(nullptr); }

    // Two tenths of a second of frames are enough for the fakes to answer the whole chain, from
    // Connect to CreateObject, so tests can look at the result as soon as this returns.
    void OpenFreeRide() {
        world.engine.scenes().LoadScene("GameScene");
        world.engine.scenes().FrameEnd();
        StepFor(world.engine, 0.2);
    }
    // Another player in the lobby "FreeRide", in a room, with a car at a place.
    FakeClient& Player(const std::string& nickname, const std::string& look = {},
                       const std::string& templateName = "car3") {
        // Each client is held by pointer, so the reference returned here stays valid when more
        // players are added and the vector grows.
        auto& player = *others.emplace_back(std::make_unique<FakeClient>(rooms));
        player.JoinFreeRide(nickname);
        NetworkedObject car;
        car.templateName = templateName;
        car.position = {40, 0, 40};
        car.rotation = Quaternion::identity();
        car.data = look;
        player.CreateObject(car);
        return player;
    }

    FakeRooms rooms;
    TellingClient me{rooms};
    std::vector<std::unique_ptr<FakeClient>> others;
    World world;
    LogCapture log;
};

std::vector<std::string> InfoLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const LogEntry& e : log.entries())
        if (e.level == LogLevel::Info) lines.push_back(e.message);
    return lines;
}

TEST_F(FreeRideConnectorTest, FirstPlayerFindsNoRoomMakesOneAndSpawnsTheNetworkedCar) {
    OpenFreeRide();
    // The exact list also shows the fallback: JoinRandomRoom finds nothing in the empty lobby,
    // CreateRoom follows, and the car is created only once the player is in a room.
    EXPECT_EQ(me.requests(), (std::vector<std::string>{"Connect", "JoinLobby", "JoinRandomRoom", "CreateRoom",
                                                       "CreateObject"}));
    ASSERT_EQ(rooms.rooms().size(), 1u);
    const FakeRooms::Room& room = *rooms.rooms()[0];
    EXPECT_EQ(room.lobby, "FreeRide");
    EXPECT_TRUE(room.options.isOpen && room.options.isVisible);
    EXPECT_EQ(room.options.maxPlayers, 8);
    ASSERT_EQ(room.members.size(), 1u);
    EXPECT_EQ(room.members[0]->nickname(), "Ana");
    EXPECT_EQ(InfoLines(log), (std::vector<std::string>{"Connecting To Relay Server", "Connected to server",
                                                        "Entering to lobby", "Entered to lobby", room.name}));

    ASSERT_EQ(Cars().size(), 1u);
    EXPECT_EQ(&Cars()[0]->gameObject(), &SpawnLevel::instance->networkedVehicle()->gameObject());
    ASSERT_EQ(room.objects.size(), 1u);
    EXPECT_EQ(room.objects[0].templateName, "car3");
}

TEST_F(FreeRideConnectorTest, NinthPlayerFindsTheRoomFullAndMakesANewOne) {
    // The first of these makes the room and the other seven join it, which fills it to its limit
    // of 8, so the local player is the ninth.
    for (int i = 0; i < 8; ++i) Player("P" + std::to_string(i));
    ASSERT_EQ(rooms.rooms().size(), 1u);
    EXPECT_EQ(rooms.rooms()[0]->members.size(), 8u);
    OpenFreeRide();
    ASSERT_EQ(rooms.rooms().size(), 2u);
    EXPECT_EQ(me.room(), rooms.rooms()[1].get());
    EXPECT_EQ(Cars().size(), 1u); // the cars of the full room are not seen here
}

// Players of one room do not start inside each other: the second starts 7 m behind the first.
TEST_F(FreeRideConnectorTest, TheSecondPlayerOfARoomStartsBehindTheFirst) {
    Player("Bo");
    OpenFreeRide();
    ASSERT_EQ(me.LocalActorNumber(), 2);
    const Transform& car = SpawnLevel::instance->networkedVehicle()->transform();
    EXPECT_EQ(car.parent(), &GameObject::Find("SpawnPoint")->transform());
    EXPECT_NEAR(car.localPosition().x, 0, 1e-3);
    EXPECT_NEAR(car.localPosition().z, -7, 1e-3); // and falling from 3 m above the road
}

TEST_F(FreeRideConnectorTest, SecondPlayerJoinsTheRoomAndSeesBothCarsThatGoWithTheirPlayers) {
    FakeClient& bo = Player("Bo");
    OpenFreeRide();
    ASSERT_EQ(rooms.rooms().size(), 1u);
    EXPECT_EQ(me.room(), bo.room());
    const auto cars = Cars();
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_TRUE(cars[0]->IsMine());
    EXPECT_FALSE(cars[1]->IsMine());
    EXPECT_TRUE(cars[1]->gameObject().GetComponent<NetworkSync>()->isCopy());
    // Bo's list of objects is brought up to date by polling; without it the local car would be
    // missing from the count.
    bo.Poll();
    EXPECT_EQ(bo.objects().size(), 2u);

    // The local car's states reach Bo twenty times a second, and Bo's move Bo's car here.
    StepFor(world.engine, 1.0);
    // One state each 0.05 s makes 20 in the second just stepped; the tolerance of one allows for a
    // state that falls on either edge of it.
    const auto arrived = bo.Poll();
    EXPECT_NEAR(std::count_if(arrived.begin(), arrived.end(),
                              [&](const NetworkEvent& e) {
                                  return e.kind == NetworkEvent::Kind::ObjectState &&
                                         e.object.id == cars[0]->viewId;
                              }),
                20, 1);
    // An extra car, moved by hand, writes the bytes that Bo's device would send. They go out under
    // the view id of Bo's real car, so that is the one that must move.
    GameObject& onBosDevice = GameObject::Create("BosCar");
    auto& bosSync = onBosDevice.AddComponent<NetworkSync>();
    for (int i = 0; i < 10; ++i) {
        onBosDevice.transform().SetPosition({40.0f + static_cast<float>(i), 0, 40});
        // The view's framing: each observer's part after its length.
        std::vector<std::uint8_t> state{static_cast<std::uint8_t>(NetworkSync::StateSize), 0};
        // The two bytes already in `state` are the length, low byte first, so the size has to stay
        // below 256 here; WriteState adds the car's state behind them.
        bosSync.WriteState(state);
        bo.SendState(cars[1]->viewId, state);
        StepFor(world.engine, 0.05);
    }
    // The copy follows the states with a delay. The last one sent was x = 40 + 9 = 49, and these
    // frames give the copy time to come to rest there.
    StepFor(world.engine, 0.3);
    EXPECT_NEAR(cars[1]->transform().position().x, 49, 0.05);

    // A player whose connection drops is gone with their car; the local car stays.
    bo.Drop();
    StepFor(world.engine, 0.1);
    ASSERT_EQ(Cars().size(), 1u);
    EXPECT_TRUE(Cars()[0]->IsMine());
    EXPECT_EQ(NetworkService::CurrentRoomMembers().size(), 1u);
}

TEST_F(FreeRideConnectorTest, AnotherPlayersCarCountsForNoGateAndNoEdgeOfTheLocalLevel) {
    Player("Bo");
    OpenFreeRide();
    auto& zone = GameObject::Create("Finish");
    LevelFinish& finish = zone.AddComponent<LevelFinish>();
    for (int i = 0; i < 2; ++i) finish.Checkpoints.push_back(&GameObject::Create("Gate" + std::to_string(i)));
    auto& gate = finish.Checkpoints[0]->AddComponent<CheckpointWithHide>();
    finish.Checkpoints[1]->AddComponent<CheckpointWithHide>();
    // The components must have started before the first gate is shown and the triggers are called.
    StepFor(world.engine, 0.1);
    finish.ShowFirstCheckpoint();
    GameObject& mine = Cars()[0]->gameObject();
    GameObject& theirs = Cars()[1]->gameObject();

    // The triggers are called directly, so no car has to drive. The other player's car goes first:
    // the count stays 0, and the same gate must still count the local car afterwards.
    gate.OnTriggerEnter(theirs);
    EXPECT_EQ(finish.checkpointsCollected, 0);
    GameObject::Find("Edge")->GetComponent<Boundary>()->OnTriggerEnter(theirs);
    EXPECT_FALSE(SpawnLevel::instance->repositioningCar);

    gate.OnTriggerEnter(mine);
    EXPECT_EQ(finish.checkpointsCollected, 1);
}

TEST_F(FreeRideConnectorTest, ConnectorStartedInsideARoomLeavesItThenConnectsAgain) {
    NetworkService::ConnectUsingSettings();
    // The steps let each reply arrive before the next request: the client has to be connected
    // before it can ask for a room, and joined before the scene opens.
    StepFor(world.engine, 0.05);
    NetworkService::JoinOrCreateRoom("Old", RoomOptions{}, Lobby{});
    StepFor(world.engine, 0.05);
    ASSERT_EQ(NetworkService::State(), ClientState::Joined);
    // Another member stays behind in "Old", so the room is still there afterwards and its member
    // count shows that the local player has left.
    auto& stayer = *others.emplace_back(std::make_unique<FakeClient>(rooms));
    stayer.Connect({}, "Cy");
    stayer.Poll();
    stayer.JoinRoom("Old");
    stayer.Poll();

    OpenFreeRide();
    const auto& asked = me.requests();
    const auto leave = std::find(asked.begin(), asked.end(), "LeaveRoom");
    ASSERT_NE(leave, asked.end());
    // The search begins at LeaveRoom, so a JoinLobby counts only if it came after the leaving.
    EXPECT_NE(std::find(leave, asked.end(), "JoinLobby"), asked.end());
    ASSERT_NE(rooms.Find("Old"), nullptr);
    EXPECT_EQ(rooms.Find("Old")->members.size(), 1u);
    ASSERT_NE(me.room(), nullptr);
    EXPECT_EQ(me.room()->lobby, "FreeRide");
    EXPECT_EQ(Cars().size(), 1u);
}

TEST_F(FreeRideConnectorTest, LeavingTheSceneLeavesTheRoomAndDisconnects) {
    FakeClient& bo = Player("Bo");
    OpenFreeRide();
    bo.Poll();
    ASSERT_EQ(bo.objects().size(), 2u);
    world.engine.scenes().LoadScene("Drive");
    StepFor(world.engine, 0.1);
    EXPECT_TRUE(log.Contains("disconnecting & leaving room..."));
    EXPECT_EQ(NetworkService::State(), ClientState::Disconnected);
    // Only the end of the list matters here, and its order: the room is left before the connection
    // is closed. Opening the free ride has already made more than two requests, so stepping back
    // two is within the list.
    const std::vector<std::string> ending(me.requests().end() - 2, me.requests().end());
    EXPECT_EQ(ending, (std::vector<std::string>{"LeaveRoom", "Disconnect"}));
    bo.Poll();
    EXPECT_EQ(bo.objects().size(), 1u);
    EXPECT_EQ(bo.room()->members.size(), 1u);
}

TEST_F(FreeRideConnectorTest, OfflineFreeRideLeavesTheServiceAlone) {
    // This overrides the fixture's 1 and has to come before the scene opens.
    PrefsStore::SetInt("isMultiplayer", 0);
    OpenFreeRide();
    world.engine.scenes().LoadScene("Drive");
    StepFor(world.engine, 0.1);
    EXPECT_TRUE(me.requests().empty());
    EXPECT_FALSE(log.Contains("disconnecting & leaving room..."));
}

// The same in the game's own city with its own cars, each dressed by its applier.
struct OnlineLookTest : FreeRideConnectorTest {
    OnlineLookTest() : FreeRideConnectorTest(GameContent()) {}
    static Color Paint(const NetworkView* car) {
        return car->gameObject().GetComponent<CarCustomization>()->PaintMaterial()->color();
    }
};

TEST_F(OnlineLookTest, EveryCarWearsItsOwnersLookOnEveryDevice) {
    constexpr Color Blue{0, 0, 1, 1}, Red{1, 0, 0, 1};
    CarLook theirs;
    theirs.paint = Vector3{1, 0, 0};
    theirs.spoiler = 0;
    // Bo's car is the same model as the local player's, whose own saved paint is blue.
    FakeClient& bo = Player("Bo", theirs.ToText(), "car15");
    PrefsStore::SetInt("currentSelectedCar", 15);
    ColorPrefs::SetColor("CarColor_15", Blue);
    OpenFreeRide();

    const auto cars = Cars();
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(Paint(cars[0]), Blue);
    EXPECT_EQ(Paint(cars[1]), Red);
    const auto& spoilers = cars[1]->gameObject().GetComponent<CarCustomization>()->Spoilers;
    ASSERT_FALSE(spoilers.empty());
    EXPECT_TRUE(spoilers[0]->activeSelf());

    // What reached Bo with the local car is the look saved here.
    bo.Poll();
    // Both sides know the car by the same view id; at() throws, and so fails the test, if the car
    // never reached Bo.
    const NetworkedObject& mine = bo.objects().at(cars[0]->viewId);
    std::string error;
    const auto look = CarLook::FromText(mine.data, error);
    ASSERT_TRUE(look) << error;
    ASSERT_TRUE(look->paint);
    EXPECT_EQ(*look->paint, (Vector3{0, 0, 1}));
}

// When the connection is lost in a room, the player reads it on screen, with free ride offline a tap
// away, and keeps the car; the game connects again at once, the room is joined again by its name and
// takes the same car in. A connection that cannot be made is tried again after a wait.
struct FreeRideInTheCityTest : OnlineLookTest {
    const Text* Status() const {
        const GameObject* canvas = GameObject::Find("OnlineCanvas");
        const Transform* label = canvas ? canvas->transform().Find("StatusCard/Status") : nullptr;
        return label ? label->gameObject().GetComponent<Text>() : nullptr;
    }
    // Whether the status's card shows, which it does while there is something to read.
    bool StatusShows() const {
        const Text* status = Status();
        return status && status->gameObject().activeInHierarchy();
    }
    const GameObject* OfflineButton() const {
        const GameObject* canvas = GameObject::Find("OnlineCanvas");
        const Transform* button = canvas ? canvas->transform().Find("PlayOfflineButton") : nullptr;
        return button ? &button->gameObject() : nullptr;
    }
};

TEST_F(FreeRideInTheCityTest, ALostConnectionKeepsTheCarSaysSoAndJoinsTheRoomAgain) {
    OpenFreeRide();
    const Text* status = Status();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(OfflineButton(), nullptr);
    EXPECT_EQ(status->text, "");
    EXPECT_FALSE(StatusShows());
    EXPECT_FALSE(OfflineButton()->activeSelf());
    const std::string room = NetworkService::CurrentRoomName();
    ASSERT_EQ(Cars().size(), 1u);
    GameObject* car = &Cars()[0]->gameObject();

    me.Lose("the connection to 127.0.0.1:7780 was lost");
    world.engine.Step(1.0f / 60.0f);
    const std::string told = "Connection lost, reconnecting: the connection to 127.0.0.1:7780 was lost.";
    EXPECT_EQ(status->text, told);
    EXPECT_TRUE(StatusShows());
    EXPECT_TRUE(log.Contains(told));
    EXPECT_TRUE(OfflineButton()->activeSelf());
    ASSERT_EQ(Cars().size(), 1u) << "the player's car stays under the player";
    EXPECT_EQ(&Cars()[0]->gameObject(), car);
    EXPECT_TRUE(Cars()[0]->IsMine());

    StepFor(world.engine, 0.2);
    EXPECT_EQ(NetworkService::State(), ClientState::Joined);
    EXPECT_EQ(NetworkService::CurrentRoomName(), room);
    EXPECT_EQ(status->text, "");
    EXPECT_FALSE(StatusShows());
    EXPECT_FALSE(OfflineButton()->activeSelf());
    ASSERT_EQ(Cars().size(), 1u);
    EXPECT_EQ(&Cars()[0]->gameObject(), car) << "the same car, taken into the room";
    const FakeRooms::Room* rejoined = rooms.Find(room);
    ASSERT_NE(rejoined, nullptr);
    ASSERT_EQ(rejoined->objects.size(), 1u);
    EXPECT_EQ(rejoined->objects[0].id, Cars()[0]->viewId);
    EXPECT_EQ(rejoined->objects[0].ownerActor, me.LocalActorNumber());
}

// Back in the room before the server has let the lost connection go, the player meets their former
// self there, whose car is the player's own: it is not shown as another's.
TEST_F(FreeRideInTheCityTest, TheRoomJoinedAgainShowsNoCarOfThePlayersFormerSelf) {
    Player("Bo", {}, "car15");
    OpenFreeRide();
    ASSERT_EQ(Cars().size(), 2u);
    const int former = me.LocalActorNumber();
    const NetworkViewId formerCar = Cars().at(0)->viewId;
    me.Lose("the connection to 127.0.0.1:7780 was lost");
    StepFor(world.engine, 0.2);
    ASSERT_EQ(NetworkService::State(), ClientState::Joined);
    ASSERT_NE(me.LocalActorNumber(), former);
    NetworkEvent stillThere;
    stillThere.kind = NetworkEvent::Kind::ObjectCreated;
    stillThere.object = {formerCar, former, "car15", {0, 0, 0}, Quaternion::identity(), 0, {}};
    me.more.push_back(stillThere);
    StepFor(world.engine, 0.1);
    EXPECT_EQ(Cars().size(), 2u) << "the player's and Bo's";
}

TEST_F(FreeRideInTheCityTest, AGameWithNoRoomServiceSaysSo) {
    NetworkService::Use(nullptr);
    OpenFreeRide();
    ASSERT_NE(Status(), nullptr);
    EXPECT_EQ(Status()->text,
              "Cannot reach the server: this game has no room service. Trying again in 1 second.");
    EXPECT_TRUE(OfflineButton()->activeSelf());
}

TEST_F(FreeRideInTheCityTest, AServerThatCannotBeReachedIsTriedAgainAndOfflineIsATapAway) {
    // The first try fails: the game says so and waits before the next.
    world.engine.scenes().LoadScene("GameScene");
    world.engine.scenes().FrameEnd();
    world.engine.Step(1.0f / 60.0f);
    me.Lose("no answer from 127.0.0.1:7780");
    world.engine.Step(1.0f / 60.0f);
    const std::string told =
        "Cannot reach the server: no answer from 127.0.0.1:7780. Trying again in 1 second.";
    ASSERT_NE(Status(), nullptr);
    EXPECT_EQ(Status()->text, told);
    EXPECT_TRUE(OfflineButton()->activeSelf());
    const auto connects = [&] { return std::count(me.requests().begin(), me.requests().end(), "Connect"); };
    EXPECT_EQ(connects(), 1);
    StepFor(world.engine, 0.9);
    EXPECT_EQ(connects(), 1);
    StepFor(world.engine, 0.3);
    EXPECT_EQ(connects(), 2);
    EXPECT_EQ(NetworkService::State(), ClientState::Joined);
    EXPECT_EQ(Cars().size(), 1u);

    // The offline button: the city again, with a car of the player's own and no service.
    me.Lose("no answer from 127.0.0.1:7780");
    world.engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(OfflineButton()->activeSelf());
    OfflineButton()->GetComponent<Button>()->Press();
    StepFor(world.engine, 2.0);
    EXPECT_EQ(world.engine.scenes().activeScene(), "GameScene");
    EXPECT_EQ(PrefsStore::GetInt("isMultiplayer"), 0);
    EXPECT_NE(SpawnLevel::instance->carContainer(), nullptr);
    EXPECT_TRUE(Cars().empty());
    EXPECT_EQ(connects(), 2);
}

// The game against the room server itself on loopback; another player on an ENet client of its own.
struct FreeRideOnLoopbackTest : ::testing::Test {
    // The server is a member and already has its port when this body runs, so the address can be
    // put in the environment before the game connects.
    FreeRideOnLoopbackTest() {
        ::setenv("ROADWISE_SERVER", ("127.0.0.1:" + std::to_string(server.thread.Port())).c_str(), 1);
        NetworkService::Use(&backend);
        PrefsStore::SetInt("isMultiplayer", 1);
        PrefsStore::SetInt("GameplayType", 2);
        PrefsStore::SetInt("currentSelectedCar", 3);
    }
    ~FreeRideOnLoopbackTest() override {
        NetworkService::Use(nullptr);
        ::unsetenv("ROADWISE_SERVER");
    }
    // Steps the game and polls the other players until the condition holds.
    bool Until(const std::vector<Player*>& others, const std::function<bool()>& condition) {
        // The frame is stepped inside the condition, so the game and the other players advance in
        // turn within one loop, and the condition is tested after each frame.
        return WaitUntil(others, [&] {
            world.engine.Step(1.0f / 60.0f);
            return condition();
        });
    }

    // The server uses the directory, so the directory is declared before it and outlives it.
    rooms::LocalRoomDirectory directory;
    LoopbackServer server{directory};
    World world;
    EnetBackend backend;
};

TEST_F(FreeRideOnLoopbackTest, TwoPlayersMeetInOneRoomAndAPlayerWhoGoesTakesTheirCar) {
    using Kind = NetworkEvent::Kind;
    world.engine.scenes().LoadScene("GameScene");
    world.engine.scenes().FrameEnd();
    ASSERT_TRUE(Until({}, [] { return SpawnLevel::instance->networkedVehicle() != nullptr; }));
    const std::string room = NetworkService::CurrentRoomName();

    auto bo = std::make_unique<Player>();
    ASSERT_TRUE(bo->backend.Connect(server.address(), "Bo"));
    // Replies take real time here, so each request waits for the event that answers the one
    // before: connected, then in the lobby, then in the room with the local player's car received.
    ASSERT_TRUE(Until({bo.get()}, [&] { return bo->Count(Kind::ConnectedToMaster) > 0; }));
    bo->backend.JoinLobby({"FreeRide", LobbyKind::Sql});
    ASSERT_TRUE(Until({bo.get()}, [&] { return bo->Count(Kind::JoinedLobby) > 0; }));
    bo->backend.JoinRandomRoom();
    ASSERT_TRUE(Until({bo.get()}, [&] { return bo->Count(Kind::ObjectCreated) > 0; }));
    EXPECT_EQ(bo->Last(Kind::JoinedRoom)->text, room);
    std::string error;
    EXPECT_TRUE(CarLook::FromText(bo->Last(Kind::ObjectCreated)->object.data, error)) << error;

    NetworkedObject car;
    car.templateName = "car3";
    car.position = {40, 0, 40};
    bo->backend.CreateObject(car);
    ASSERT_TRUE(Until({bo.get()}, [] { return Cars().size() == 2; }));
    EXPECT_FALSE(Cars()[1]->IsMine());

    // Destroying the client ends Bo's connection, and the game must then remove the car. The list
    // of players to poll is empty because Bo no longer exists.
    bo.reset();
    ASSERT_TRUE(Until({}, [] { return Cars().size() == 1; }));
    EXPECT_TRUE(Cars()[0]->IsMine());
}

// A server that cannot make the player a room (no name can be claimed for it) is asked again after a
// wait, as long as it takes: the player reads why, and drives in a room once the server can make one.
TEST(FreeRideNoRoomYet, APlayerTheServerCannotMakeARoomForTriesAgainUntilItCan) {
    struct NamesTaken : rooms::LocalRoomDirectory {
        std::atomic<bool> taken{true};
        bool ClaimName(const std::string& name, const std::string& server) override {
            return !taken && LocalRoomDirectory::ClaimName(name, server);
        }
    } directory;
    LoopbackServer server{directory};
    ::setenv("ROADWISE_SERVER", ("127.0.0.1:" + std::to_string(server.thread.Port())).c_str(), 1);
    World world{GameContent()};
    EnetBackend backend;
    NetworkService::Use(&backend);
    PrefsStore::SetInt("isMultiplayer", 1);
    PrefsStore::SetInt("GameplayType", 2);
    LogCapture log;
    world.engine.scenes().LoadScene("GameScene");
    world.engine.scenes().FrameEnd();
    const auto until = [&](const std::function<bool()>& condition) {
        return WaitUntil({}, [&] {
            world.engine.Step(1.0f / 60.0f);
            return condition();
        });
    };
    const std::string told =
        "Cannot make a room: no free name for a new room was found; try again. Trying again in ";
    EXPECT_TRUE(until([&] { return log.Contains(told + "1 second."); }));
    EXPECT_TRUE(until([&] { return log.Contains(told + "2 seconds."); })) << "not asked again";
    directory.taken = false;
    EXPECT_TRUE(until([] { return SpawnLevel::instance->networkedVehicle() != nullptr; }));
    EXPECT_EQ(NetworkService::State(), ClientState::Joined);
    NetworkService::Use(nullptr);
    ::unsetenv("ROADWISE_SERVER");
}

} // namespace
