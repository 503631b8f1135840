/*
 * Checks the wire format of the room messages by encoding them, sometimes changing the bytes, and
 * decoding them again. Good messages must come back with the same fields, while cut, padded or
 * out-of-range ones must give no value. It also covers packing several states into one packet and
 * the spread of ping intervals over connection ids. The tests share no state but the sample object
 * that Car builds afresh at each call.
 */
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace rw::wire {
namespace {

// The id holds the owner's number 3 in its upper sixteen bits and 1 in the lower, which makes
// 196609. The 300 bytes of data are more than a one-byte length could count.
Object Car() {
    Object car;
    car.id = (3u << 16) | 1;
    car.owner = 3;
    car.templateName = "car15";
    car.position = {1.5f, -2, 3};
    car.rotation = {0, 0.7071f, 0, 0.7071f};
    car.data = std::string(300, 'L');
    return car;
}

TEST(RoomProtocolTest, MessagesReadBackAsTheyWereWritten) {
    const auto created = Decode<ObjectCreated>(Encode(ObjectCreated{Car()}));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->object.id, Car().id);
    EXPECT_EQ(created->object.owner, 3);
    EXPECT_EQ(created->object.rotation, Car().rotation);
    EXPECT_EQ(created->object.data, Car().data);

    const auto joined = Decode<RoomJoined>(Encode(RoomJoined{true, "Room 1", 2, {{1, "Ann"}, {2, "Ben"}}}));
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->created);
    EXPECT_EQ(joined->members[1].nickname, "Ben");

    const auto made = Decode<CreateRoom>(Encode(CreateRoom{"", {false, true, 8}, {"FreeRide", true}}));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->options.visible);
    EXPECT_EQ(LobbyKey(made->lobby), "sql/FreeRide");

    // A state is relayed by its type byte alone.
    auto state = Encode(SendState{Car().id, 12.25, {1, 2, 3}});
    // This works only while both messages lay out their fields alike after the first byte, so a
    // change to one must be made to the other.
    state[0] = static_cast<std::uint8_t>(Type::ObjectState);
    const auto relayed = Decode<ObjectState>(state);
    ASSERT_TRUE(relayed);
    EXPECT_EQ(relayed->sentAt, 12.25);
    EXPECT_EQ(relayed->state, (std::vector<std::uint8_t>{1, 2, 3}));
}

// States relayed together are read back as the owners sent them; a packet holds only as many as
// fit one datagram.
TEST(RoomProtocolTest, StatesAppendedFromTheirPacketsReadBackTogether) {
    std::vector<std::uint8_t> batch;
    BeginStates(batch);
    // AppendState takes the packet as its owner encoded it. The times 1.5 and 2.25 are exact in
    // binary, so they can be compared for equality below.
    ASSERT_TRUE(AppendState(batch, Encode(SendState{Car().id, 1.5, {1, 2, 3}})));
    ASSERT_TRUE(AppendState(batch, Encode(SendState{7, 2.25, {}})));
    const auto states = Decode<ObjectStates>(batch);
    ASSERT_TRUE(states);
    ASSERT_EQ(states->states.size(), 2u);
    EXPECT_EQ(states->states[0].id, Car().id);
    EXPECT_EQ(states->states[0].sentAt, 1.5);
    EXPECT_EQ(states->states[0].state, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(states->states[1].sentAt, 2.25);
    EXPECT_TRUE(states->states[1].state.empty());
    // Appending packets and encoding the decoded list must give the same bytes, which ties the two
    // ways of writing a batch together.
    EXPECT_EQ(Encode(*states), batch);
    // One of these cuts falls exactly between the two states, so a batch that lost its end is not
    // taken for a shorter one.
    for (std::size_t size = 0; size < batch.size(); ++size)
        EXPECT_FALSE(Decode<ObjectStates>(std::span(batch).first(size)));
    auto padded = batch;
    padded.push_back(0);
    EXPECT_FALSE(Decode<ObjectStates>(padded));

    const auto big = Encode(SendState{1, 0, std::vector<std::uint8_t>(MaxStateLength, 9)});
    // Starting again drops the two states already in the buffer, as the count of two at the end
    // shows.
    BeginStates(batch);
    int fitted = 0;
    while (AppendState(batch, big)) ++fitted;
    // The third append is refused and leaves the batch readable with the two states it had.
    EXPECT_EQ(fitted, 2);
    EXPECT_LE(batch.size(), MaxStatesPacket);
    EXPECT_EQ(Decode<ObjectStates>(batch)->states.size(), 2u);
}

TEST(RoomProtocolTest, TheRoomClockReadsBackAndRefusesCutsAndPadding) {
    const auto whole = Encode(RoomClock{50000, 1234});
    const auto clock = Decode<RoomClock>(whole);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->period, 50000u);
    EXPECT_EQ(clock->untilNext, 1234u);
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(Decode<RoomClock>(std::span(whole).first(size)));
    auto padded = whole;
    padded.push_back(0);
    EXPECT_FALSE(Decode<RoomClock>(padded));
}

TEST(RoomProtocolTest, EveryCutOrPaddedMessageIsRefused) {
    const std::vector<std::vector<std::uint8_t>> messages = {
        Encode(CreateObject{Car()}), Encode(Hello{ProtocolVersion, "Ann"}),
        Encode(JoinOrCreateRoom{"New Room 5", {}, {}}), Encode(DestroyObject{7})};
    for (const auto& whole : messages) {
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const std::vector<std::uint8_t> cut(whole.begin(),
                                                whole.begin() + static_cast<std::ptrdiff_t>(size));
            // Each cut is tried as all four types, so a shortened message must not pass as another
            // kind either. Size 0 covers the empty packet.
            EXPECT_FALSE(Decode<CreateObject>(cut) || Decode<Hello>(cut) || Decode<JoinOrCreateRoom>(cut) ||
                         Decode<DestroyObject>(cut))
                << "type " << int(whole[0]) << " cut to " << size;
        }
        auto padded = whole;
        padded.push_back(0);
        EXPECT_FALSE(Decode<CreateObject>(padded) || Decode<Hello>(padded) ||
                     Decode<JoinOrCreateRoom>(padded) || Decode<DestroyObject>(padded));
    }
}

TEST(RoomProtocolTest, FieldsOutsideTheirBoundsAreRefused) {
    // Most cases spoil one field in an encoded packet, so they depend on its layout. Here byte 0
    // is the type, byte 1 the name's length, byte 2 the "r", byte 3 the two flags and byte 4 the
    // player limit.
    auto badOptions = Encode(CreateRoom{"r", {true, true, 8}, {}});
    badOptions[4] = MaxRoomPlayers + 1; // maxPlayers
    auto noPlayers = badOptions;
    noPlayers[4] = 0;
    auto controlName = Encode(JoinRoom{"ab"});
    controlName[2] = '\n';
    auto pathTemplate = Car();
    pathTemplate.templateName = "../car15";
    auto nanPosition = Encode(CreateObject{Car()});
    // The first float of the position starts at byte 11: 5 bytes come before the template name, 1
    // holds its length and 5 hold "car15". Four bytes of 0xFF make that float a NaN.
    nanPosition[5 + 1 + 5] = 0xFF, nanPosition[5 + 1 + 5 + 1] = 0xFF, nanPosition[5 + 1 + 5 + 2] = 0xFF,
                        nanPosition[5 + 1 + 5 + 3] = 0xFF;
    auto slashLobby = Encode(JoinLobby{{"a", false}});
    slashLobby[2] = '/';
    const std::vector<std::uint8_t> longState =
        Encode(SendState{1, 0, std::vector<std::uint8_t>(MaxStateLength, 1)});
    auto tooLong = longState;
    tooLong.push_back(1);

    EXPECT_FALSE(Decode<CreateRoom>(badOptions));
    EXPECT_FALSE(Decode<CreateRoom>(noPlayers));
    EXPECT_FALSE(Decode<JoinRoom>(controlName));
    EXPECT_FALSE(Decode<CreateObject>(Encode(CreateObject{pathTemplate})));
    EXPECT_FALSE(Decode<CreateObject>(nanPosition));
    EXPECT_FALSE(Decode<JoinLobby>(slashLobby));
    // A state of exactly MaxStateLength is still accepted, and one more byte is refused.
    EXPECT_TRUE(Decode<SendState>(longState));
    EXPECT_FALSE(Decode<SendState>(tooLong));
    EXPECT_FALSE(IsValidName(std::string(MaxNameLength + 1, 'n')));
    // In UTF-8 the "ü" takes two bytes above 127, which must not count as control characters.
    EXPECT_TRUE(IsValidName("Führerschein 7"));
}

// A host numbers its connections one after another; links opened together still ping at intervals
// spread over the whole range, so their pings drift apart.
TEST(RoomProtocolTest, LinksOpenedTogetherPingAtIntervalsSpreadOverTheRange) {
    // The range reaches a quarter of PingInterval to either side, with both ends allowed.
    constexpr std::uint32_t lowest = PingInterval - PingInterval / 4,
                            highest = PingInterval + PingInterval / 4;
    for (const std::uint32_t id : {0u, 1u, 0xffffffffu}) {
        EXPECT_GE(PingIntervalOf(id), lowest) << id;
        EXPECT_LE(PingIntervalOf(id), highest) << id;
    }
    std::array<int, 10> tenths{};
    for (std::uint32_t id = 0x7f4a7c15; id != 0x7f4a7c15 + 1000; ++id) {
        const std::uint32_t interval = PingIntervalOf(id);
        ASSERT_GE(interval, lowest);
        ASSERT_LE(interval, highest);
        // Multiplying before dividing keeps the integer result from falling to 0 for nearly every
        // interval. One halfway up the range lands in slot 5, and one equal to highest would give
        // 10, so it is held to the last slot, 9.
        ++tenths[std::min<std::size_t>((interval - lowest) * 10 / (highest - lowest), 9)];
    }
    for (int count : tenths) EXPECT_GT(count, 60); // a tenth of the range each is 100
}

} // namespace
} // namespace rw::wire
