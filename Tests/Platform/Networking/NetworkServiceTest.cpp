#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkView.h"
#include "Tests/Apps/RoomServer/RoomTestSupport.h"
#include "Tests/Platform/Networking/FakeRooms.h"
#include "Tests/TestSupport.h"

#include <cstdlib>

namespace rw::test {
namespace {

using Kind = NetworkEvent::Kind;

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied because a later setenv or unsetenv may overwrite what getenv
        // returned. A variable that was not set leaves old_ without a value, and the destructor
        // then unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, and the first restore would come while the
    // other object is still in use.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// Records callbacks in the order they come. Entries are never removed, so Saw stays true once a
// word has come and cannot be used to wait for a second "master".
struct Calls : NetworkCallbacks {
    std::vector<std::string> seen;
    void OnConnectedToMaster() override { seen.push_back("master"); }
    void OnJoinedLobby() override { seen.push_back("lobby"); }
    void OnJoinRandomFailed(int, const std::string&) override { seen.push_back("random failed"); }
    void OnCreatedRoom() override { seen.push_back("created"); }
    void OnJoinedRoom() override { seen.push_back("joined"); }
    void OnLeftRoom() override { seen.push_back("left"); }
    void OnDisconnected(const std::string&) override { seen.push_back("disconnected"); }
    void OnPlayerEnteredRoom(const RoomMember& m) override { seen.push_back("entered " + m.nickname); }
    void OnPlayerLeftRoom(const RoomMember&) override { seen.push_back("player left"); }
    bool Saw(const std::string& what) const {
        return std::find(seen.begin(), seen.end(), what) != seen.end();
    }
};

// Writes a fixed state and keeps the last state it read.
class Observer : public Component, public NetworkObserver {
public:
    std::vector<std::uint8_t> written{7, 8, 9};
    std::vector<std::uint8_t> read;
    // Needs a NetworkView on the same object by the time Start runs, so the test adds this
    // component only to objects that already have one.
    void Start() override { gameObject().GetComponent<NetworkView>()->AddObserver(this); }
    void WriteState(std::vector<std::uint8_t>& state) override { state = written; }
    void ReadState(const std::vector<std::uint8_t>& state, double) override { read = state; }
};

class NetworkServiceTest : public ::testing::Test {
protected:
    NetworkServiceTest() {
        NetworkService::Use(&backend);
        NetworkService::AddCallbackTarget(&calls);
    }
    // This body runs before the members are destroyed, so the service lets go of calls and backend
    // while both still exist.
    ~NetworkServiceTest() override {
        NetworkService::RemoveCallbackTarget(&calls);
        NetworkService::Use(nullptr);
    }
    // Steps the game and polls the other players until the condition holds.
    bool Until(std::vector<Player*> others, const std::function<bool()>& condition) {
        // Each check first advances the game by one frame, so the condition sees what that frame
        // changed.
        return WaitUntil(others, [&] {
            world.engine.Step(1.0f / 60.0f);
            return condition();
        });
    }
    // Searches anew at each call, so nullptr also tells that an object is gone without touching an
    // old pointer to it.
    NetworkView* CopyOf(NetworkViewId id) {
        for (NetworkView* v : GameObject::FindObjectsOfType<NetworkView>(true))
            if (v->viewId == id) return v;
        return nullptr;
    }

    // The order of these members matters: the server needs the directory, and the setting needs
    // the port the server got. They are destroyed in reverse, so the variable is restored before
    // the server goes.
    rooms::LocalRoomDirectory directory;
    LoopbackServer server{directory};
    ScopedEnv serverSetting{"ROADWISE_SERVER", "127.0.0.1:" + std::to_string(server.thread.Port())};
    World world;
    EnetBackend backend;
    Calls calls;
};

TEST_F(NetworkServiceTest, TheServiceMeetsAnotherPlayerAndCarriesTheirObjectsOnTheFrameLoop) {
    EXPECT_EQ(NetworkService::ConfiguredServer().port, server.thread.Port());
    EXPECT_EQ(NetworkService::Instantiate("Box", {}, {}), nullptr); // outside a room
    NetworkService::SetNickName("Ann");
    ASSERT_TRUE(NetworkService::ConnectUsingSettings());
    ASSERT_TRUE(Until({}, [&] { return calls.Saw("master"); }));
    ASSERT_TRUE(NetworkService::IsConnectedAndReady());
    NetworkService::JoinLobby({"FreeRide", LobbyKind::Sql});
    ASSERT_TRUE(Until({}, [&] { return calls.Saw("lobby"); }));
    // The fixture's server has no room yet, so the random join fails and the test makes a room
    // itself.
    NetworkService::JoinRandomRoom();
    ASSERT_TRUE(Until({}, [&] { return calls.Saw("random failed"); }));
    NetworkService::CreateRoom("", RoomOptions{});
    ASSERT_TRUE(Until({}, [&] { return calls.Saw("joined"); }));
    // The whole list is compared, so an extra, missing or misplaced callback fails here, such as
    // "joined" before "created".
    EXPECT_EQ(calls.seen,
              (std::vector<std::string>{"master", "lobby", "random failed", "created", "joined"}));
    EXPECT_EQ(NetworkService::State(), ClientState::Joined);
    const std::string room = NetworkService::CurrentRoomName();
    EXPECT_FALSE(room.empty());

    {
        LogCapture log;
        EXPECT_EQ(NetworkService::Instantiate("NoSuchTemplate", {}, {}), nullptr);
        EXPECT_EQ(NetworkService::Instantiate("Box", {}, {}, 0, std::string(5000, 'x')), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not be sent"));
    }
    GameObject* mine = NetworkService::Instantiate("Box", {4, 0, 2}, Quaternion::identity(), 0, "red");
    ASSERT_NE(mine, nullptr);
    mine->AddComponent<Observer>();
    NetworkView* myView = mine->GetComponent<NetworkView>();
    EXPECT_TRUE(myView->IsMine());
    EXPECT_EQ(myView->instantiationData, "red");

    Player ben;
    ASSERT_TRUE(ben.backend.Connect(server.address(), "Ben"));
    ASSERT_TRUE(Until({&ben}, [&] { return ben.Count(Kind::ConnectedToMaster) > 0; }));
    ben.backend.JoinRoom(room);
    // Waits for both sides: Ben's own join and the news of it in the game.
    ASSERT_TRUE(Until({&ben}, [&] { return ben.Count(Kind::JoinedRoom) > 0 && calls.Saw("entered Ben"); }));
    NetworkedObject car;
    car.templateName = "Box";
    car.position = {-3, 0, 1};
    car.data = "blue";
    // The id is known before the car has appeared in the game, and it is the same on both sides,
    // so CopyOf can look for it.
    const NetworkViewId bens = ben.backend.CreateObject(car);

    // Ben's car appears here, not ours to move; ours reaches Ben with its look, and its state follows.
    ASSERT_TRUE(Until({&ben}, [&] { return CopyOf(bens) != nullptr; }));
    NetworkView* bensCopy = CopyOf(bens);
    EXPECT_FALSE(bensCopy->IsMine());
    EXPECT_EQ(bensCopy->instantiationData, "blue");
    EXPECT_EQ(bensCopy->ownerActor, ben.backend.LocalActorNumber());
    EXPECT_FLOAT_EQ(bensCopy->transform().position().x, -3);
    auto& bensReads = bensCopy->gameObject().AddComponent<Observer>();
    const auto fromMine = [&] {
        for (const auto& e : ben.events)
            if (e.kind == Kind::ObjectState && e.object.id == myView->viewId) return true;
        return false;
    };
    ASSERT_TRUE(Until({&ben}, fromMine));
    // An observer's part follows its length in two bytes, low byte first: 3, 0 and then the three
    // bytes 7, 8, 9 that Observer wrote.
    EXPECT_EQ(ben.Last(Kind::ObjectState)->state, (std::vector<std::uint8_t>{3, 0, 7, 8, 9}));
    // Ben sends his state again at each check, so the wait does not hang on a single one arriving.
    // The length 2, 0 is taken off before the observer reads 5, 6.
    ASSERT_TRUE(Until({&ben}, [&] {
        ben.backend.SendState(bens, {2, 0, 5, 6});
        return !bensReads.read.empty();
    }));
    EXPECT_EQ(bensReads.read, (std::vector<std::uint8_t>{5, 6}));

    // When Ben leaves, his car goes; when we leave, every networked object of the room goes here.
    ben.backend.LeaveRoom(true);
    // Ben left with becomeInactive set, and his car is still expected to go.
    ASSERT_TRUE(Until({&ben}, [&] { return calls.Saw("player left") && CopyOf(bens) == nullptr; }));
    // Our car goes with the room: only its id is kept to look for it.
    const NetworkViewId myId = myView->viewId;
    ASSERT_TRUE(NetworkService::LeaveRoom());
    ASSERT_TRUE(Until({}, [&] { return calls.Saw("left") && CopyOf(myId) == nullptr; }));
    // Leaving a room leads back to the master, so a second "master" follows "left" as the latest
    // entry.
    EXPECT_EQ(calls.seen.back(), "master");
    NetworkService::Disconnect();
    ASSERT_TRUE(Until({}, [&] { return calls.Saw("disconnected"); }));
    EXPECT_FALSE(NetworkService::IsConnected());
}

// Counts the states it reads.
class StateCounter : public Component, public NetworkObserver {
public:
    int read = 0;
    void Start() override { gameObject().GetComponent<NetworkView>()->AddObserver(this); }
    void WriteState(std::vector<std::uint8_t>&) override {}
    void ReadState(const std::vector<std::uint8_t>&, double) override { ++read; }
};

// A room that holds more than the game's rooms do: the local player and `members` others, each with
// `objectsEach` objects.
struct NetworkServiceCopiesTest : ::testing::Test {
    NetworkServiceCopiesTest() { NetworkService::Use(&me); }
    ~NetworkServiceCopiesTest() override { NetworkService::Use(nullptr); }

    // The first object of each other member.
    std::vector<NetworkViewId> Crowd(int members, int objectsEach) {
        NetworkService::ConnectUsingSettings();
        world.engine.Step(0.02f);
        NetworkService::JoinOrCreateRoom("Crowd", RoomOptions{true, true, members + 1}, {});
        world.engine.Step(0.02f);
        EXPECT_EQ(NetworkService::State(), ClientState::Joined);
        std::vector<NetworkViewId> firsts;
        for (int i = 0; i < members; ++i) {
            FakeClient& other = *others.emplace_back(std::make_unique<FakeClient>(rooms));
            other.Connect({}, "P" + std::to_string(i));
            other.Poll();
            other.JoinRoom("Crowd");
            other.Poll();
            NetworkedObject car;
            car.templateName = "Box";
            firsts.push_back(other.CreateObject(car));
            for (int more = 1; more < objectsEach; ++more) other.CreateObject(car);
        }
        world.engine.Step(0.02f);
        return firsts;
    }
    static std::vector<NetworkView*> Copies() {
        std::vector<NetworkView*> copies;
        for (NetworkView* view : GameObject::FindObjectsOfType<NetworkView>())
            if (!view->IsMine()) copies.push_back(view);
        return copies;
    }

    World world;
    FakeRooms rooms;
    FakeClient me{rooms};
    std::vector<std::unique_ptr<FakeClient>> others;
};

// Of twelve other members with two objects each, the client keeps the first object of the seven that
// came first, and says once that it shows no more.
TEST_F(NetworkServiceCopiesTest, AClientKeepsOneObjectOfEachOfTheFirstSevenMembers) {
    LogCapture log;
    const std::vector<NetworkViewId> firsts = Crowd(12, 2);
    const std::vector<NetworkView*> copies = Copies();
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(MaxCopiedMembers * MaxCopiesPerMember));
    for (int i = 0; i < MaxCopiedMembers; ++i) {
        EXPECT_EQ(copies[i]->viewId, firsts[i]);
        EXPECT_EQ(copies[i]->ownerActor, others[i]->LocalActorNumber());
    }
    EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                            [](const LogEntry& e) {
                                return e.message.find("the others are not shown") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(NetworkService::CurrentRoomMembers().size(), 13u);
}

// A member who floods the room with a thousand states in one frame, and again a second later, has a
// second's share of them taken each time.
TEST_F(NetworkServiceCopiesTest, ACopyTakesASecondsShareOfAFloodOfStates) {
    const std::vector<NetworkViewId> firsts = Crowd(1, 1);
    ASSERT_EQ(Copies().size(), 1u);
    auto& counter = Copies()[0]->gameObject().AddComponent<StateCounter>();
    world.engine.Step(0.02f);
    for (int burst = 1; burst <= 2; ++burst) {
        for (int i = 0; i < 1000; ++i) others[0]->SendState(firsts[0], {0, 0});
        world.engine.Step(0.02f);
        EXPECT_EQ(counter.read, burst * static_cast<int>(NetworkView::StatesTakenPerSecond)) << burst;
        StepFor(world.engine, 1.0, 0.02f);
    }
}

} // namespace
} // namespace rw::test
