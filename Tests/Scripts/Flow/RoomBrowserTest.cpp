/*
 * Checks the online room browser against fake clients that share one set of fake rooms, so no
 * server takes part. A test asks the browser or the network service for something, steps the world
 * so that the answers come in, then reads the client's request list, its room, the log and the
 * number of networked cars. The fixture stores the game mode and car number before the scene
 * loads, because a joined room spawns a car from them. Two short tests at the end cover the chat
 * line and the online vehicle list, which need a world but no client.
 */
#include "Scripts/Flow/RoomBrowser.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/PrefsStore.h"
#include "Platform/Resources.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/ChatLine.h"
#include "Scripts/Flow/OnlineVehicleList.h"
#include "Scripts/Flow/RoomListEntry.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Tests/Platform/Networking/FakeRooms.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

using namespace rw;
using namespace rw::test;

namespace {

// A browser with its status text and name field, on a fake client of shared fake rooms, in an offline
// free ride of the test content (a spawner that can make a networked car).
struct RoomBrowserTest : ::testing::Test {
    // The client is in place and the settings are stored before the scene loads and the browser is
    // added. The status text and name field are handed over before the first step, in which the
    // browser starts and fills them in.
    RoomBrowserTest() {
        NetworkService::Use(&me);
        PrefsStore::SetInt("GameplayType", 2);
        PrefsStore::SetInt("currentSelectedCar", 3);
        PrefsStore::SetString("drivername", "Ana");
        world.engine.scenes().LoadScene("GameScene");
        world.engine.scenes().FrameEnd();
        GameObject& ui = GameObject::Create("Browser");
        statusText = &GameObject::Create("Status", &ui.transform()).AddComponent<Text>();
        nick = &GameObject::Create("Nick", &ui.transform()).AddComponent<InputField>();
        browser = &ui.AddComponent<RoomBrowser>();
        browser->status = statusText;
        browser->nickPanel = nick;
        Step();
    }
    // The service holds a plain pointer to `me`, so it is taken back here, before the members are
    // destroyed.
    ~RoomBrowserTest() override { NetworkService::Use(nullptr); }
    void Step() { StepFor(world.engine, 0.1); }
    static std::size_t NetworkedCars() { return GameObject::FindObjectsOfType<NetworkView>().size(); }

    // Order matters: `me` is built on `rooms`, and members are destroyed in reverse, so the world
    // goes first while the client and its rooms still exist.
    FakeRooms rooms;
    FakeClient me{rooms};
    World world;
    LogCapture log;
    RoomBrowser* browser = nullptr;
    Text* statusText = nullptr;
    InputField* nick = nullptr;
};

TEST_F(RoomBrowserTest, OneBrowserLivesThroughScenesAndASecondGoes) {
    EXPECT_EQ(RoomBrowser::Instance, browser);
    EXPECT_EQ(statusText->text, "Ready to connect");
    const std::string name = nick->text();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(name.rfind("New Player ", 0), 0u);
    // "New Player " is 11 characters long, so the digits start at index 11.
    const int number = std::stoi(name.substr(11));
    EXPECT_TRUE(number >= 0 && number <= 99998);

    // The second browser arrives while the first one lives, and the scene change follows. One
    // browser must be left, and it must be the first, so the pointer in the fixture stays valid.
    GameObject::Create("Another").AddComponent<RoomBrowser>();
    world.engine.scenes().LoadScene("Drive");
    Step();
    EXPECT_EQ(RoomBrowser::Instance, browser);
    EXPECT_EQ(GameObject::FindObjectsOfType<RoomBrowser>().size(), 1u);
}

TEST_F(RoomBrowserTest, ConnectEntersTheDefaultLobbyAndAMadeRoomSpawnsTheCar) {
    browser->Connect();
    Step();
    // The test asked only for the connection; the lobby request is the browser's own answer to
    // being connected.
    EXPECT_EQ(me.requests(), (std::vector<std::string>{"Connect", "JoinLobby"}));
    EXPECT_EQ(me.nickname(), "Ana");
    browser->Connect(); // connected already: nothing
    EXPECT_EQ(me.requests().size(), 2u);

    browser->CreateRoom();
    Step();
    ASSERT_NE(me.room(), nullptr);
    // An empty lobby name is the default lobby.
    EXPECT_EQ(me.room()->lobby, "");
    EXPECT_EQ(me.room()->name.rfind("New Room ", 0), 0u);
    EXPECT_EQ(me.room()->options.maxPlayers, 8);
    // The car is counted by its NetworkView, so one view means that one networked car was spawned.
    EXPECT_EQ(NetworkedCars(), 1u);

    browser->ExitRoom();
    Step();
    EXPECT_EQ(NetworkedCars(), 0u);
    browser->ExitLobby(); // back on the server it enters the lobby again
    Step();
    NetworkService::Disconnect();
    Step();
    for (const char* line :
         {"Connecting To Relay Server", "Connected to server", "Entering to lobby", "Entered to lobby",
          "Created room", "Joined room", "Exited room", "Exited to lobby", "Disconnected"})
        EXPECT_TRUE(log.Contains(LogLevel::Info, line)) << line;
}

TEST_F(RoomBrowserTest, ARowJoinsTheRoomItShows) {
    // A second player on the same rooms. This client is not the one the service uses, so stepping
    // the world does not stand in for its polls: each of its requests is followed by one made by
    // hand.
    FakeClient bo(rooms);
    bo.Connect({}, "Bo");
    bo.Poll();
    bo.JoinOrCreateRoom("Bo's", RoomOptions{});
    bo.Poll();
    browser->Connect();
    Step();

    GameObject& row = GameObject::Create("Row");
    auto& entry = row.AddComponent<RoomListEntry>();
    entry.roomName = &GameObject::Create("Name", &row.transform()).AddComponent<Text>();
    entry.maxPlayers = &GameObject::Create("Max", &row.transform()).AddComponent<Text>();
    entry.Check("Bo's", "8");
    EXPECT_EQ(entry.roomNameString, "Bo's");
    EXPECT_EQ(entry.maxPlayers->text, "8");
    entry.JoinRoom();
    Step();
    // Both clients point at the same room object in the shared rooms, so comparing pointers shows
    // they are in one room and not in two of the same name.
    EXPECT_EQ(me.room(), bo.room());
    EXPECT_EQ(NetworkedCars(), 1u);
}

TEST_F(RoomBrowserTest, TheRoomCacheKeepsTheOpenVisibleListedRooms) {
    browser->UpdateCachedRoomList(
        {{"A", 1, 8}, {"B", 8, 8}, {"Closed", 1, 8, false}, {"Hidden", 1, 8, true, false}});
    // The last flag takes B off the list, while A comes again with two players instead of one.
    // Only A is left, with the newer count, so a repeated name replaces its entry.
    browser->UpdateCachedRoomList({{"B", 0, 8, true, true, true}, {"A", 2, 8}});
    ASSERT_EQ(browser->cachedRoomList.size(), 1u);
    EXPECT_EQ(browser->cachedRoomList.at("A").playerCount, 2);

    // The service's own updates reach it too.
    FakeClient bo(rooms);
    browser->Connect();
    Step();
    bo.Connect({}, "Bo");
    bo.Poll();
    bo.JoinOrCreateRoom("Bo's", RoomOptions{});
    bo.Poll();
    Step();
    EXPECT_EQ(browser->cachedRoomList.count("Bo's"), 1u);
}

// The browser answers only for a session it connected itself: the free-ride connector's stays its own.
TEST_F(RoomBrowserTest, ASessionTheBrowserDidNotStartIsNotItsToSteer) {
    // The connection is made through the service, past the browser. With no "JoinLobby" in the
    // requests and no car after the room is joined, the browser has left the callbacks alone.
    NetworkService::ConnectUsingSettings();
    Step();
    NetworkService::JoinOrCreateRoom("Theirs", RoomOptions{}, Lobby{});
    Step();
    EXPECT_EQ(me.requests(), (std::vector<std::string>{"Connect", "JoinOrCreateRoom"}));
    EXPECT_EQ(NetworkedCars(), 0u);
}

TEST(ChatLineTest, ALineIsWrittenOnItsOwnText) {
    World world;
    GameObject& line = GameObject::Create("Line");
    auto& text = line.AddComponent<Text>();
    auto& chat = line.AddComponent<ChatLine>();
    // No frame has run yet, so the line finds the Text on its own object as it is added. The Text
    // therefore has to be there first.
    EXPECT_EQ(chat.text, &text);
    chat.Line("Bo: hi");
    EXPECT_EQ(text.text, "Bo: hi");
}

TEST(OnlineVehicleListTest, TheGamesListNamesItsCarsAndIsLoadedOnce) {
    World world{GameContent()};
    OnlineVehicleList* list = OnlineVehicleList::Load();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(OnlineVehicleList::Load(), list);
    ASSERT_FALSE(list->vehicles.empty());
    // Each listed name has to be a resource that exists, or there would be nothing to load for
    // that car.
    for (const std::string& name : list->vehicles) EXPECT_TRUE(world.engine.resources().Exists(name)) << name;
}

} // namespace
