#pragma once

// The messages between the game and the room server, shared by both; it stands on the standard
// library only, so the server needs nothing of the engine.
//
// Every message is one ENet packet: a type byte, then its fields in order, little-endian. Names are
// a length byte and at most MaxNameLength bytes of plain text (PlainText.h); free data is a 16-bit
// length and its bytes. A message decodes only when its type is known, every field is within
// its bounds and nothing is left over.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rw::wire {

// Raised whenever a message changes its form or a new one is added.
constexpr std::uint16_t ProtocolVersion = 3;
// The oldest version the server still serves: version 1 clients get each relayed state in a packet of
// its own (ObjectState), later ones several in one (ObjectStates); version 3 clients also hear of the
// other servers of the directory (Servers) and of their server closing (Closing).
constexpr std::uint16_t OldestProtocolVersion = 1;
// The first version that hears of the directory's other servers and of its server closing.
constexpr std::uint16_t ServersVersion = 3;

// Nicknames, lobby and room names, in bytes.
constexpr std::size_t MaxNameLength = 32;
constexpr std::size_t MaxTemplateLength = 64;
// What the owner sends with a new object (a car's saved look).
constexpr std::size_t MaxObjectData = 2048;
// One state of one object.
constexpr std::size_t MaxStateLength = 512;
// Anything a client sends is at most this long; the server drops longer packets unread.
constexpr std::size_t MaxClientMessage = 4096;
// Anything the server sends (a room list is the longest).
constexpr std::size_t MaxServerMessage = 1 << 20;
constexpr int MaxRoomPlayers = 64;
constexpr std::size_t MaxListedRooms = 4096;
// The other servers of a directory a client hears of at most.
constexpr std::size_t MaxListedServers = 16;
constexpr std::size_t MaxRoomMembers = MaxRoomPlayers;
// Free ride, the game's online mode, meets at most eight players in a room, each with the one car they
// drive: the server holds every room and member to these.
constexpr int MaxFreeRidePlayers = 8;
constexpr std::size_t MaxObjectsPerMember = 1;

// ENet channels: requests and answers in order, reliably; object states unreliably, the latest wins.
constexpr std::uint8_t ReliableChannel = 0;
constexpr std::uint8_t StateChannel = 1;
constexpr std::size_t ChannelCount = 2;
// How often, in milliseconds, either end asks after the other while nothing it sent awaits an answer
// (ENet's ping; its own default is 500). Every ping and its answer is a datagram of its own for the
// server, and a dead link is still noticed within the timeout.
constexpr std::uint32_t PingInterval = 1000;
// The ping interval of one link: within a quarter of PingInterval either side, picked from the link's
// connection id (both ends know it). Links opened together, as a crowd reconnecting after a restart,
// would otherwise ping together ever after, and a server's pings and their answers come in bursts of
// one datagram per link that hold up the states relayed meanwhile.
constexpr std::uint32_t PingIntervalOf(std::uint32_t connectId) {
    return PingInterval - PingInterval / 4 + connectId * 2654435761u % (PingInterval / 2 + 1);
}

enum class Type : std::uint8_t {
    // From the game.
    Hello = 1,
    SetNickname,
    JoinLobby,
    LeaveLobby,
    CreateRoom,
    JoinRoom,
    JoinRandomRoom,
    JoinOrCreateRoom,
    LeaveRoom,
    CreateObject,
    SendState,
    DestroyObject,
    // From the server.
    Welcome = 64,
    Refused,
    LobbyJoined,
    LobbyLeft,
    RoomList,
    RoomJoined,
    JoinFailed,
    Redirect,
    RoomLeft,
    PlayerEntered,
    PlayerLeft,
    ObjectCreated,
    ObjectState,
    ObjectDestroyed,
    RoomClock,
    ObjectStates,
    Servers,
    Closing,
};

// Which request a join answer or a redirect belongs to.
enum class JoinKind : std::uint8_t { Create, ByName, Random, ByNameOrCreate };

// Answer codes of a failed join.
enum class JoinError : std::int16_t {
    NoMatch = 32760,    // no open room to join at random
    NameTaken = 32766,  // a room of that name exists
    NotFound = 32758,   // no room of that name
    Full = 32765,       // the room holds its maximum
    Closed = 32764,     // the room is not open
    BadRequest = 32762, // not allowed in the client's state
};

struct LobbyRef {
    std::string name;
    bool sql = false;
};
// The name rooms are listed under: the name, kept apart by kind ("sql/FreeRide").
std::string LobbyKey(const LobbyRef& lobby);

struct Options {
    bool visible = true;
    bool open = true;
    std::uint8_t maxPlayers = 8;
};

// Whether a name is within MaxNameLength and plain text.
bool IsValidName(std::string_view name);

// The messages. Each lists its fields once, for writing and for reading.
struct Hello {
    static constexpr Type type = Type::Hello;
    std::uint16_t version = ProtocolVersion;
    std::string nickname;
    template <class IO> bool Fields(IO& io) { return io.U16(version) && io.Name(nickname); }
};
struct SetNickname {
    static constexpr Type type = Type::SetNickname;
    std::string nickname;
    template <class IO> bool Fields(IO& io) { return io.Name(nickname); }
};
struct JoinLobby {
    static constexpr Type type = Type::JoinLobby;
    LobbyRef lobby;
    template <class IO> bool Fields(IO& io) { return io.Lobby(lobby); }
};
struct LeaveLobby {
    static constexpr Type type = Type::LeaveLobby;
    template <class IO> bool Fields(IO&) { return true; }
};
struct CreateRoom {
    static constexpr Type type = Type::CreateRoom;
    std::string name; // empty: the server names it
    Options options;
    LobbyRef lobby;
    template <class IO> bool Fields(IO& io) {
        return io.Name(name) && io.Options(options) && io.Lobby(lobby);
    }
};
struct JoinRoom {
    static constexpr Type type = Type::JoinRoom;
    std::string name;
    template <class IO> bool Fields(IO& io) { return io.Name(name); }
};
struct JoinRandomRoom {
    static constexpr Type type = Type::JoinRandomRoom;
    LobbyRef lobby;
    template <class IO> bool Fields(IO& io) { return io.Lobby(lobby); }
};
struct JoinOrCreateRoom {
    static constexpr Type type = Type::JoinOrCreateRoom;
    std::string name;
    Options options;
    LobbyRef lobby;
    template <class IO> bool Fields(IO& io) {
        return io.Name(name) && io.Options(options) && io.Lobby(lobby);
    }
};
struct LeaveRoom {
    static constexpr Type type = Type::LeaveRoom;
    template <class IO> bool Fields(IO&) { return true; }
};

// A networked object: its id carries its owner's actor number in the upper 16 bits.
struct Object {
    std::uint32_t id = 0;
    std::int32_t owner = 0;
    std::string templateName;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::uint8_t group = 0;
    std::string data;
};
constexpr std::int32_t OwnerOf(std::uint32_t objectId) {
    return static_cast<std::int32_t>(objectId >> 16);
}

struct CreateObject {
    static constexpr Type type = Type::CreateObject;
    Object object; // its owner is the sender
    template <class IO> bool Fields(IO& io) { return io.ObjectBody(object); }
};
// SendState and ObjectState share one layout, so that the server relays a state by changing its type
// byte: type, object id (32 bits), the owner's clock in seconds (64-bit float), the state to the end.
constexpr std::size_t StateHeader = 1 + 4 + 8;
struct SendState {
    static constexpr Type type = Type::SendState;
    std::uint32_t id = 0;
    double sentAt = 0;
    std::vector<std::uint8_t> state;
    template <class IO> bool Fields(IO& io) {
        return io.U32(id) && io.F64(sentAt) && io.Rest(state, MaxStateLength);
    }
};
struct DestroyObject {
    static constexpr Type type = Type::DestroyObject;
    std::uint32_t id = 0;
    template <class IO> bool Fields(IO& io) { return io.U32(id); }
};

struct Welcome {
    static constexpr Type type = Type::Welcome;
    std::uint16_t version = ProtocolVersion;
    template <class IO> bool Fields(IO& io) { return io.U16(version); }
};
struct Refused {
    static constexpr Type type = Type::Refused;
    std::string reason;
    template <class IO> bool Fields(IO& io) { return io.Text(reason); }
};
struct LobbyJoined {
    static constexpr Type type = Type::LobbyJoined;
    template <class IO> bool Fields(IO&) { return true; }
};
struct LobbyLeft {
    static constexpr Type type = Type::LobbyLeft;
    template <class IO> bool Fields(IO&) { return true; }
};
struct ListedRoom {
    std::string name;
    std::uint8_t players = 0;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool removed = false;
};
struct RoomList {
    static constexpr Type type = Type::RoomList;
    std::vector<ListedRoom> rooms;
    template <class IO> bool Fields(IO& io) { return io.Rooms(rooms); }
};
struct Member {
    std::int32_t actor = 0;
    std::string nickname;
};
struct RoomJoined {
    static constexpr Type type = Type::RoomJoined;
    bool created = false;
    std::string name;
    std::int32_t actor = 0; // the joining client's own
    std::vector<Member> members;
    template <class IO> bool Fields(IO& io) {
        return io.Bool(created) && io.Name(name) && io.I32(actor) && io.Members(members);
    }
};
struct JoinFailed {
    static constexpr Type type = Type::JoinFailed;
    JoinKind kind = JoinKind::ByName;
    std::int16_t code = 0;
    std::string reason;
    template <class IO> bool Fields(IO& io) { return io.Kind(kind) && io.I16(code) && io.Text(reason); }
};
// The room is held by another server: ask there.
struct Redirect {
    static constexpr Type type = Type::Redirect;
    JoinKind kind = JoinKind::ByName;
    std::string server; // host:port
    std::string room;
    Options options;
    LobbyRef lobby;
    template <class IO> bool Fields(IO& io) {
        return io.Kind(kind) && io.Text(server) && io.Name(room) && io.Options(options) && io.Lobby(lobby);
    }
};
struct RoomLeft {
    static constexpr Type type = Type::RoomLeft;
    template <class IO> bool Fields(IO&) { return true; }
};
struct PlayerEntered {
    static constexpr Type type = Type::PlayerEntered;
    Member member;
    template <class IO> bool Fields(IO& io) { return io.I32(member.actor) && io.Name(member.nickname); }
};
struct PlayerLeft {
    static constexpr Type type = Type::PlayerLeft;
    std::int32_t actor = 0;
    template <class IO> bool Fields(IO& io) { return io.I32(actor); }
};
struct ObjectCreated {
    static constexpr Type type = Type::ObjectCreated;
    Object object;
    template <class IO> bool Fields(IO& io) { return io.I32(object.owner) && io.ObjectBody(object); }
};
struct ObjectState {
    static constexpr Type type = Type::ObjectState;
    std::uint32_t id = 0;
    double sentAt = 0;
    std::vector<std::uint8_t> state;
    template <class IO> bool Fields(IO& io) {
        return io.U32(id) && io.F64(sentAt) && io.Rest(state, MaxStateLength);
    }
};
struct ObjectDestroyed {
    static constexpr Type type = Type::ObjectDestroyed;
    std::uint32_t id = 0;
    template <class IO> bool Fields(IO& io) { return io.U32(id); }
};

// The room's send clock, sent on joining and now and then after: the members send their objects'
// states `untilNext` microseconds after the server sent this and every `period` microseconds from
// then on, so that a room's states reach the server together and go on to each member in one
// datagram. A client that ignores it sends on a clock of its own and is served all the same.
struct RoomClock {
    static constexpr Type type = Type::RoomClock;
    std::uint32_t period = 0;
    std::uint32_t untilNext = 0;
    template <class IO> bool Fields(IO& io) { return io.U32(period) && io.U32(untilNext); }
};

// Several states relayed at once, from version 2 on: a count (16 bits), then for each its object id,
// the owner's clock, its length (16 bits) and its bytes. A relay keeps each such packet within one
// datagram (MaxStatesPacket bytes) and sends more than one when the states do not fit.
constexpr std::size_t MaxStatesPacket = 1200;
constexpr std::size_t MaxStatesPerPacket = MaxStatesPacket / (4 + 8 + 2);
struct RelayedState {
    std::uint32_t id = 0;
    double sentAt = 0;
    std::vector<std::uint8_t> state;
};
struct ObjectStates {
    static constexpr Type type = Type::ObjectStates;
    std::vector<RelayedState> states;
    template <class IO> bool Fields(IO& io) { return io.States(states); }
};
// The other room servers of the directory this server shares ("host:port" each), where its players go
// when it is lost: told after the welcome and whenever they change.
struct Servers {
    static constexpr Type type = Type::Servers;
    std::vector<std::string> servers;
    template <class IO> bool Fields(IO& io) { return io.Addresses(servers); }
};
// The server closes: its players go on at `server` ("host:port"), or, when it is empty, wait for it to
// come back.
struct Closing {
    static constexpr Type type = Type::Closing;
    std::string server;
    template <class IO> bool Fields(IO& io) { return io.Text(server); }
};
// An ObjectStates packet with no state yet, and one more state for it, taken from a SendState (or
// ObjectState) packet as it came; AppendState is false when it would not fit in MaxStatesPacket.
void BeginStates(std::vector<std::uint8_t>& out);
bool AppendState(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> statePacket);

// Writes fields after the type byte.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    bool U8(std::uint8_t v);
    bool Bool(bool v) { return U8(v ? 1 : 0); }
    bool U16(std::uint16_t v);
    bool I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
    bool U32(std::uint32_t v);
    bool I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    bool F32(float v);
    bool F64(double v);
    bool Name(const std::string& v);
    bool Text(const std::string& v);
    bool Kind(JoinKind v) { return U8(static_cast<std::uint8_t>(v)); }
    bool Lobby(const LobbyRef& v);
    bool Options(const wire::Options& v);
    bool ObjectBody(const Object& v);
    bool Rest(const std::vector<std::uint8_t>& v, std::size_t max);
    bool Rooms(const std::vector<ListedRoom>& v);
    bool Members(const std::vector<Member>& v);
    bool States(const std::vector<RelayedState>& v);
    bool Addresses(const std::vector<std::string>& v);

private:
    bool Bytes(const void* data, std::size_t size);
    std::vector<std::uint8_t>& out_;
};

// Reads fields after the type byte; every read fails once one has.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool U8(std::uint8_t& v);
    bool Bool(bool& v);
    bool U16(std::uint16_t& v);
    bool I16(std::int16_t& v);
    bool U32(std::uint32_t& v);
    bool I32(std::int32_t& v);
    bool F32(float& v);
    bool F64(double& v);
    bool Name(std::string& v);
    bool Text(std::string& v);
    bool Kind(JoinKind& v);
    bool Lobby(LobbyRef& v);
    bool Options(wire::Options& v);
    bool ObjectBody(Object& v);
    bool Rest(std::vector<std::uint8_t>& v, std::size_t max);
    bool Rooms(std::vector<ListedRoom>& v);
    bool Members(std::vector<Member>& v);
    bool States(std::vector<RelayedState>& v);
    bool Addresses(std::vector<std::string>& v);
    bool AtEnd() const { return !failed_ && at_ == data_.size(); }

private:
    bool Take(std::size_t size, const std::uint8_t*& at);
    bool String(std::string& v, std::size_t max);
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The whole packet of a message.
template <class M> std::vector<std::uint8_t> Encode(M message) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(M::type));
    Writer writer(out);
    message.Fields(writer);
    return out;
}

// The type byte of a packet, when it has one.
std::optional<Type> TypeOf(std::span<const std::uint8_t> packet);

// A packet read as a message of the type its first byte names; nullopt when it is not well formed.
template <class M> std::optional<M> Decode(std::span<const std::uint8_t> packet) {
    if (packet.empty() || packet[0] != static_cast<std::uint8_t>(M::type)) return std::nullopt;
    Reader reader(packet.subspan(1));
    M message;
    if (!message.Fields(reader) || !reader.AtEnd()) return std::nullopt;
    return message;
}

} // namespace rw::wire
