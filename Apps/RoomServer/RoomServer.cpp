#include "Apps/RoomServer/RoomServer.h"

#include "Apps/RoomServer/RefusalLog.h"
#include "Apps/RoomServer/SocketBatch.h"

#include "Platform/Networking/Protocol/PlainText.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

#include <poll.h>

namespace rw::rooms {
namespace {

using Clock = std::chrono::steady_clock;
using wire::JoinError;
using wire::JoinKind;

// How often the server refreshes its directory entry and the room lists of its lobbies.
constexpr std::chrono::milliseconds RefreshPeriod{1000};
// Attempts at a free name for a room the server names.
constexpr int NamingAttempts = 16;
constexpr int SocketBuffer = 4 << 20;
// ENet puts together no longer packet from its fragments (longer ones are dropped as they come).
constexpr std::size_t MaxAssembledPacket = 64 << 10;
// The socket reads of one turn at most (each takes in up to 256 datagrams).
constexpr int MaxReadsPerTurn = 64;
// The room clock's phases: the period is cut into slots this long, and a new room takes a slot that
// fewest rooms send in, the slots taken in an order that keeps the rooms spread over the period
// (first its start, then its middle, then its quarters, ...).
constexpr std::chrono::microseconds SlotLength{1000};
// How often a room's members are told its clock again, so that their clocks do not drift off it, and
// how many rooms are told in one turn at most: rooms made together (a crowd arriving at once) would
// otherwise all be told in the same turn, a datagram to every member, and hold up the states.
constexpr std::chrono::seconds ClockRefresh{10};
constexpr int ClockRefreshesPerTurn = 2;

std::string PeerName(const ENetPeer* peer) {
    char host[64] = "?";
    enet_address_get_host_ip(&peer->address, host, sizeof host);
    return std::string(host) + ":" + std::to_string(peer->address.port);
}

struct Room;

struct Client {
    ENetPeer* peer = nullptr;
    std::string address;
    std::string nickname;
    bool welcomed = false;
    bool closing = false;
    // The protocol version it speaks.
    std::uint16_t version = 0;
    Clock::time_point connectedAt = Clock::now();
    int offences = 0;
    // What the client may still send now, in messages, and when that was last topped up (ENet's
    // clock, in milliseconds).
    double allowance = 0;
    enet_uint32 toppedUp = 0;
    // The lobby whose room list the client receives; none while in a room.
    std::optional<std::string> lobby;
    Room* room = nullptr;
    std::int32_t actor = 0;
};

struct RoomObject {
    wire::Object object;
    Client* owner = nullptr;
    // Whether it has sent a state (a gathering waits for the objects that send), and in which of the
    // room's sends it last did.
    bool sends = false;
    std::uint64_t lastSend = 0;
};

// A state waiting to be relayed with the others of its send.
struct Gathered {
    ENetPacket* packet = nullptr;
    const Client* sender = nullptr;
};

struct Room {
    std::string name;
    std::string lobby;
    wire::Options options;
    std::vector<Client*> members;
    std::int32_t nextActor = 1;
    std::vector<RoomObject> objects;
    // Its phase on the room clock.
    std::size_t slot = 0;
    Clock::time_point clockSent{};
    // The states of the current send, and the count of gatherings begun (a deadline names the one it
    // closes, so that it is known stale once that one has gone).
    std::vector<Gathered> gathered;
    std::uint64_t gathering = 0;
    // The room's current send: its number and when its first state came.
    std::uint64_t send = 0;
    Clock::time_point sendStart{};

    RoomObject* Find(std::uint32_t id) {
        for (RoomObject& o : objects)
            if (o.object.id == id) return &o;
        return nullptr;
    }
};

// When a room's gathering is relayed at the latest.
struct Deadline {
    Clock::time_point at;
    Room* room = nullptr;
    std::uint64_t gathering = 0;
};

// What a lobby's members were last told about its rooms.
struct LobbyView {
    std::set<Client*> members;
    std::map<std::string, wire::ListedRoom> listed;
    bool dirty = false;
};

bool SameListing(const wire::ListedRoom& a, const wire::ListedRoom& b) {
    return a.players == b.players && a.maxPlayers == b.maxPlayers && a.open == b.open &&
           a.visible == b.visible;
}

wire::ListedRoom ToWire(const ListedRoom& r) {
    return {r.name,
            static_cast<std::uint8_t>(std::clamp(r.players, 0, 255)),
            static_cast<std::uint8_t>(std::clamp(r.maxPlayers, 0, 255)),
            r.isOpen,
            r.isVisible,
            false};
}

// Names in the log, escaped: what a client or the directory named cannot pass for more of the line.
std::string Quoted(const std::string& name) {
    return "'" + wire::Escaped(name) + "'";
}

std::string Shown(const std::string& lobby) {
    return lobby.empty() ? "(default)" : wire::Escaped(lobby);
}

} // namespace

struct RoomServer::Impl {
    ServerSettings settings;
    RoomDirectory& directory;
    ENetHost* host = nullptr;
    // The host's datagrams, sent and read a batch a turn.
    std::unique_ptr<SocketBatch> socketBatch;
    std::string address;
    std::unordered_map<ENetPeer*, std::unique_ptr<Client>> clients;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    std::map<std::string, LobbyView> lobbies;
    Clock::time_point lastRefresh{};
    std::mt19937 random{std::random_device{}()};
    // The room clock: its slots and how many rooms send in each; the deadlines of open gatherings, in
    // the order they were opened (and so fall due).
    const Clock::time_point clockStart = Clock::now();
    std::vector<int> slotRooms;
    std::vector<std::size_t> slotOrder;
    std::deque<Deadline> deadlines;
    // The rooms in the order their members were last told their clocks.
    std::deque<Room*> clockOrder;
    std::vector<std::uint8_t> batch;
    bool relayedThisTurn = false;

    std::atomic<std::uint64_t> malformed{0}, oversized{0}, forbidden{0}, offendersDisconnected{0}, relayed{0},
        relays{0};
    std::atomic<std::uint64_t> flooding{0}, silentLetGo{0}, versionsRefused{0}, handshakesRefused{0},
        cooledRequests{0}, crowdedRequests{0}, madeWay{0};
    // The addresses of offenders let go, until they may connect again.
    std::unordered_map<enet_uint32, Clock::time_point> coolingDown;
    RefusalLog refusals{[this](const std::string& line) { Write(line); }};
    std::atomic<int> clientCount{0}, roomCount{0};

    Impl(ServerSettings s, RoomDirectory& d)
        : settings(std::move(s)), directory(d),
          slotRooms(static_cast<std::size_t>(std::max<std::int64_t>(1, settings.statePeriod / SlotLength))) {
        // The slots by their numbers' bits reversed.
        int bits = 0;
        while ((std::size_t{1} << bits) < slotRooms.size()) ++bits;
        for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
            std::size_t reversed = 0;
            for (int b = 0; b < bits; ++b)
                if (i & (std::size_t{1} << b)) reversed |= std::size_t{1} << (bits - 1 - b);
            if (reversed < slotRooms.size()) slotOrder.push_back(reversed);
        }
    }

    ~Impl() {
        for (auto& [name, room] : rooms) Drop(room->gathered);
        if (!host) return;
        for (auto& [peer, client] : clients) enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host);
        enet_host_destroy(host);
        directory.RemoveServer(address);
    }

    // The lines of connection and room events: the first of each second are written, the rest counted.
    void Log(const std::string& line) { refusals.Event(line); }

    void Write(const std::string& line) {
        if (settings.log)
            settings.log(line);
        else
            std::cerr << "roomserver: " << line << std::endl;
    }

    // Sending.
    void SendBytes(Client& to, const std::vector<std::uint8_t>& bytes) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(to.peer, wire::ReliableChannel, packet) != 0) enet_packet_destroy(packet);
    }
    template <class M> void Send(Client& to, const M& message) { SendBytes(to, wire::Encode(message)); }
    // To every member of the room but `except` (nullptr: to all).
    template <class M> void SendToMembers(Room& room, const Client* except, const M& message) {
        const auto bytes = wire::Encode(message);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        for (Client* member : room.members)
            if (member != except) enet_peer_send(member->peer, wire::ReliableChannel, packet);
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    // Trust: a refused message is counted, and a client that keeps sending them is let go; with
    // `flagrant`, one that sent what no game sends is let go at once.
    void Offence(Client& client, std::atomic<std::uint64_t>& counter, const char* what,
                 bool flagrant = false) {
        ++counter;
        const Refusal kind = &counter == &malformed   ? Refusal::Malformed
                             : &counter == &oversized ? Refusal::Oversized
                             : &counter == &flooding  ? Refusal::Flooding
                                                      : Refusal::Forbidden;
        refusals.Refused(kind, [&] { return "refused " + std::string(what) + " from " + client.address; });
        if ((++client.offences < settings.offenceLimit && !flagrant) || client.closing) return;
        ++offendersDisconnected;
        // Its address may not come straight back for another round.
        coolingDown[client.peer->address.host] = Clock::now() + settings.offenderCoolDown;
        refusals.Refused(Refusal::Offender, [&] {
            return "disconnecting " + client.address + " after " + std::to_string(client.offences) +
                   " refused messages (last: " + what + ")";
        });
        client.closing = true;
        Forget(client);
        enet_peer_disconnect_later(client.peer, 0);
    }

    // Directory.
    ListedRoom Listing(const Room& room) const {
        ListedRoom r;
        r.name = room.name;
        r.lobby = room.lobby;
        r.server = address;
        r.players = static_cast<int>(room.members.size());
        r.maxPlayers = room.options.maxPlayers;
        r.isOpen = room.options.open;
        r.isVisible = room.options.visible;
        return r;
    }

    void Listed(const Room& room) {
        directory.PutRoom(Listing(room));
        lobbies[room.lobby].dirty = true;
    }

    // The rooms a lobby's members have not heard of yet, and those gone since.
    void RefreshLobby(const std::string& key, LobbyView& view, bool force) {
        if (!force && !view.dirty) return;
        view.dirty = false;
        std::map<std::string, wire::ListedRoom> now;
        for (const ListedRoom& r : directory.RoomsOf(key)) now.emplace(r.name, ToWire(r));
        wire::RoomList changes;
        for (const auto& [name, room] : now)
            if (auto it = view.listed.find(name); it == view.listed.end() || !SameListing(it->second, room))
                changes.rooms.push_back(room);
        for (const auto& [name, room] : view.listed)
            if (!now.contains(name)) {
                wire::ListedRoom gone = room;
                gone.removed = true;
                changes.rooms.push_back(gone);
            }
        view.listed = std::move(now);
        if (changes.rooms.empty() || view.members.empty()) return;
        const auto bytes = wire::Encode(changes);
        for (Client* member : view.members) SendBytes(*member, bytes);
    }

    void EnterLobby(Client& client, const std::string& key) {
        LeaveLobby(client);
        LobbyView& view = lobbies[key];
        // The members already there hear what changed; the newcomer hears of every room.
        RefreshLobby(key, view, true);
        client.lobby = key;
        view.members.insert(&client);
        Send(client, wire::LobbyJoined{});
        wire::RoomList all;
        for (const auto& [name, room] : view.listed) all.rooms.push_back(room);
        if (!all.rooms.empty()) Send(client, all);
    }

    void LeaveLobby(Client& client) {
        if (!client.lobby) return;
        if (auto it = lobbies.find(*client.lobby); it != lobbies.end()) it->second.members.erase(&client);
        client.lobby.reset();
    }

    // The room clock.
    wire::RoomClock ClockOf(const Room& room, Clock::time_point now) const {
        using std::chrono::microseconds;
        const std::int64_t period = std::max<std::int64_t>(1, settings.statePeriod.count());
        const std::int64_t phase =
            period * static_cast<std::int64_t>(room.slot) / static_cast<std::int64_t>(slotRooms.size());
        const std::int64_t since = std::chrono::duration_cast<microseconds>(now - clockStart).count();
        const std::int64_t until = ((phase - since) % period + period) % period;
        return {static_cast<std::uint32_t>(period), static_cast<std::uint32_t>(until)};
    }

    void TellClock(Room& room, Client* only) {
        const auto now = Clock::now();
        const auto clock = ClockOf(room, now);
        if (only) return Send(*only, clock);
        room.clockSent = now;
        SendToMembers(room, nullptr, clock);
    }

    std::size_t TakeSlot() {
        std::size_t best = slotOrder.front();
        for (const std::size_t slot : slotOrder)
            if (slotRooms[slot] < slotRooms[best]) best = slot;
        ++slotRooms[best];
        return best;
    }

    static void Drop(std::vector<Gathered>& gathered) {
        for (const Gathered& g : gathered)
            if (g.packet->referenceCount == 0) enet_packet_destroy(g.packet);
        gathered.clear();
    }

    // Sends a room's gathered states on: each member gets those of the others in one packet (as many as
    // fit a datagram), or, speaking the first version, each in a packet of its own, queued together so
    // that they leave in one datagram too.
    void Relay(Room& room) {
        if (room.gathered.empty()) return;
        for (Client* member : room.members) {
            if (member->version < 2) {
                for (const Gathered& g : room.gathered)
                    if (g.sender != member) enet_peer_send(member->peer, wire::StateChannel, g.packet);
                continue;
            }
            wire::BeginStates(batch);
            for (const Gathered& g : room.gathered) {
                if (g.sender == member) continue;
                const std::span<const std::uint8_t> state(g.packet->data, g.packet->dataLength);
                if (wire::AppendState(batch, state)) continue;
                SendStates(*member);
                wire::BeginStates(batch);
                wire::AppendState(batch, state);
            }
            if (batch.size() > 3) SendStates(*member);
        }
        relayed += room.gathered.size();
        ++relays;
        relayedThisTurn = true;
        Drop(room.gathered);
        ++room.gathering;
    }

    void SendStates(Client& to) {
        ENetPacket* packet = enet_packet_create(batch.data(), batch.size(), 0);
        if (enet_peer_send(to.peer, wire::StateChannel, packet) != 0) enet_packet_destroy(packet);
    }

    // A send of the room lasts half a period from its first state, or until an object that has sent
    // in it sends again; a gathering waits for the objects that send and have not sent in it yet, so
    // that a state that comes after its send's gathering went goes on by itself without waiting.
    void Gather(Room& room, const Client& sender, RoomObject& object, ENetPacket* packet) {
        const auto now = Clock::now();
        if (now - room.sendStart >= settings.statePeriod / 2 || object.lastSend == room.send) {
            Relay(room);
            ++room.send;
            room.sendStart = now;
        }
        object.sends = true;
        object.lastSend = room.send;
        if (room.gathered.empty() && settings.gatherWindow.count() > 0)
            deadlines.push_back({now + settings.gatherWindow, &room, room.gathering});
        room.gathered.push_back({packet, &sender});
        const bool waiting = std::any_of(room.objects.begin(), room.objects.end(), [&](const RoomObject& o) {
            return o.sends && o.lastSend != room.send;
        });
        if (!waiting || settings.gatherWindow.count() <= 0) Relay(room);
    }

    // Relays the gatherings whose time is up.
    void RelayDue(Clock::time_point now) {
        while (!deadlines.empty() && deadlines.front().at <= now) {
            const Deadline due = deadlines.front();
            deadlines.pop_front();
            if (due.room->gathering == due.gathering) Relay(*due.room);
        }
    }

    // Rooms.
    void Join(Client& client, Room& room, bool created) {
        LeaveLobby(client);
        client.room = &room;
        client.actor = room.nextActor++;
        room.members.push_back(&client);
        wire::RoomJoined joined{created, room.name, client.actor, {}};
        for (const Client* member : room.members) joined.members.push_back({member->actor, member->nickname});
        Send(client, joined);
        TellClock(room, &client);
        SendToMembers(room, &client, wire::PlayerEntered{{client.actor, client.nickname}});
        for (const RoomObject& o : room.objects) Send(client, wire::ObjectCreated{o.object});
        Listed(room);
        Log(Quoted(client.nickname) + " (" + client.address + ") joined room " + Quoted(room.name) + " (" +
            std::to_string(room.members.size()) + "/" + std::to_string(room.options.maxPlayers) + ")");
    }

    // Takes the client out of its room: the others see it leave and its objects go.
    void Depart(Client& client) {
        Room* room = client.room;
        if (!room) return;
        std::erase(room->members, &client);
        client.room = nullptr;
        // Its states still gathered go nowhere: its objects go with it.
        std::erase_if(room->gathered, [&](const Gathered& g) {
            if (g.sender != &client) return false;
            enet_packet_destroy(g.packet);
            return true;
        });
        SendToMembers(*room, &client, wire::PlayerLeft{client.actor});
        for (const RoomObject& o : room->objects)
            if (o.owner == &client) SendToMembers(*room, &client, wire::ObjectDestroyed{o.object.id});
        std::erase_if(room->objects, [&](const RoomObject& o) { return o.owner == &client; });
        Log(Quoted(client.nickname) + " (" + client.address + ") left room " + Quoted(room->name) + " (" +
            std::to_string(room->members.size()) + "/" + std::to_string(room->options.maxPlayers) + ")");
        client.actor = 0;
        if (room->members.empty()) {
            const std::string name = room->name, lobby = room->lobby;
            Drop(room->gathered);
            std::erase_if(deadlines, [&](const Deadline& d) { return d.room == room; });
            std::erase(clockOrder, room);
            --slotRooms[room->slot];
            directory.RemoveRoom(name);
            rooms.erase(name);
            roomCount = static_cast<int>(rooms.size());
            lobbies[lobby].dirty = true;
            Log("room " + Quoted(name) + " closed");
        } else {
            Listed(*room);
        }
    }

    void Forget(Client& client) {
        Depart(client);
        LeaveLobby(client);
    }

    std::string FreshName() {
        std::uniform_int_distribution<int> digits(0, 0xFFFFFF);
        char name[16];
        std::snprintf(name, sizeof name, "Room %06X", digits(random));
        return name;
    }

    Room* Make(Client& client, std::string name, const wire::Options& options, const std::string& lobby) {
        if (name.empty()) {
            for (int attempt = 0; attempt < NamingAttempts && name.empty(); ++attempt) {
                name = FreshName();
                if (!directory.ClaimName(name, address)) name.clear();
            }
            if (name.empty()) return nullptr;
        } else if (!directory.ClaimName(name, address)) {
            return nullptr;
        }
        auto room = std::make_unique<Room>();
        room->name = name;
        room->lobby = lobby;
        room->options = options;
        room->slot = TakeSlot();
        room->clockSent = Clock::now();
        Room& made = *room;
        clockOrder.push_back(&made);
        rooms.emplace(name, std::move(room));
        roomCount = static_cast<int>(rooms.size());
        Log("room " + Quoted(name) + " created in lobby " + Shown(lobby) + " by " + Quoted(client.nickname) +
            " (at most " + std::to_string(options.maxPlayers) + ", " + (options.open ? "open" : "closed") +
            ", " + (options.visible ? "visible" : "hidden") + ")");
        return &made;
    }

    Room* Local(const std::string& name) {
        const auto it = rooms.find(name);
        return it == rooms.end() ? nullptr : it->second.get();
    }

    void Fail(Client& client, JoinKind kind, JoinError code, const std::string& reason) {
        Send(client, wire::JoinFailed{kind, static_cast<std::int16_t>(code), reason});
    }

    // A join of a room this server holds, when the room lets the client in.
    void JoinHere(Client& client, Room& room, JoinKind kind) {
        if (!room.options.open)
            Fail(client, kind, JoinError::Closed, "the room '" + room.name + "' is closed");
        else if (room.members.size() >= room.options.maxPlayers)
            Fail(client, kind, JoinError::Full, "the room '" + room.name + "' is full");
        else
            Join(client, room, false);
    }

    void SendElsewhere(Client& client, JoinKind kind, const ListedRoom& held, const wire::Options& options,
                       const wire::LobbyRef& lobby) {
        Log("sending " + Quoted(client.nickname) + " (" + client.address + ") to " +
            wire::Escaped(held.server) + " for room " + Quoted(held.name));
        Send(client, wire::Redirect{kind, held.server, held.name, options, lobby});
    }

    bool ReadyToJoin(Client& client, JoinKind kind) {
        if (!client.room) return true;
        Offence(client, forbidden, "a join from inside a room");
        if (!client.closing) Fail(client, kind, JoinError::BadRequest, "already in a room");
        return false;
    }

    // A room that may be made here meets no more players than free ride does.
    bool ReadyToMake(Client& client, JoinKind kind, const wire::Options& options) {
        if (!ReadyToJoin(client, kind)) return false;
        if (options.maxPlayers <= wire::MaxFreeRidePlayers) return true;
        const std::string most = std::to_string(wire::MaxFreeRidePlayers);
        const std::string what = "a room of more than " + most + " players";
        Offence(client, forbidden, what.c_str());
        if (!client.closing)
            Fail(client, kind, JoinError::BadRequest, "a room holds at most " + most + " players");
        return false;
    }

    void OnCreate(Client& client, const wire::CreateRoom& m) {
        if (!ReadyToMake(client, JoinKind::Create, m.options)) return;
        Room* room = Make(client, m.name, m.options, wire::LobbyKey(m.lobby));
        if (!room) {
            Fail(client, JoinKind::Create, JoinError::NameTaken, "a room named '" + m.name + "' exists");
            return;
        }
        Join(client, *room, true);
    }

    void OnJoin(Client& client, const wire::JoinRoom& m) {
        if (!ReadyToJoin(client, JoinKind::ByName)) return;
        if (Room* room = Local(m.name)) return JoinHere(client, *room, JoinKind::ByName);
        if (const auto held = directory.FindRoom(m.name); held && held->server != address)
            return SendElsewhere(client, JoinKind::ByName, *held, {}, {});
        Fail(client, JoinKind::ByName, JoinError::NotFound, "no room named '" + m.name + "'");
    }

    void OnJoinRandom(Client& client, const wire::JoinRandomRoom& m) {
        if (!ReadyToJoin(client, JoinKind::Random)) return;
        const std::string lobby = wire::LobbyKey(m.lobby);
        if (const auto found = directory.FindRandomRoom(lobby)) {
            if (found->server != address) return SendElsewhere(client, JoinKind::Random, *found, {}, m.lobby);
            if (Room* room = Local(found->name);
                room && room->options.open && room->members.size() < room->options.maxPlayers)
                return Join(client, *room, false);
        }
        Log("no open room in lobby " + Shown(lobby) + " for " + Quoted(client.nickname) + " (" +
            client.address + ")");
        Fail(client, JoinKind::Random, JoinError::NoMatch, "No match found");
    }

    void OnJoinOrCreate(Client& client, const wire::JoinOrCreateRoom& m) {
        if (!ReadyToMake(client, JoinKind::ByNameOrCreate, m.options)) return;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (Room* room = Local(m.name)) return JoinHere(client, *room, JoinKind::ByNameOrCreate);
            if (const auto held = directory.FindRoom(m.name); held && held->server != address)
                return SendElsewhere(client, JoinKind::ByNameOrCreate, *held, m.options, m.lobby);
            if (Room* room = Make(client, m.name, m.options, wire::LobbyKey(m.lobby)))
                return Join(client, *room, true);
            // Another server took the name meanwhile: ask the directory again.
        }
        Fail(client, JoinKind::ByNameOrCreate, JoinError::NameTaken,
             "the room '" + m.name + "' cannot be reached");
    }

    void OnLeaveRoom(Client& client) {
        if (!client.room) return Offence(client, forbidden, "a leave outside a room");
        Depart(client);
        Send(client, wire::RoomLeft{});
    }

    void OnCreateObject(Client& client, wire::CreateObject m) {
        Room* room = client.room;
        if (!room) return Offence(client, forbidden, "an object outside a room");
        const std::size_t owned = std::count_if(room->objects.begin(), room->objects.end(),
                                                [&](const RoomObject& o) { return o.owner == &client; });
        if (wire::OwnerOf(m.object.id) != client.actor || (m.object.id & 0xFFFF) == 0 ||
            room->Find(m.object.id))
            return Offence(client, forbidden, "an object with another's or a used id");
        if (owned >= wire::MaxObjectsPerMember)
            return Offence(client, forbidden, "an object past the one a member drives");
        m.object.owner = client.actor;
        room->objects.push_back({m.object, &client});
        // The owner hears of it too: the room's confirmation.
        SendToMembers(*room, nullptr, wire::ObjectCreated{m.object});
    }

    void OnDestroyObject(Client& client, const wire::DestroyObject& m) {
        Room* room = client.room;
        RoomObject* object = room ? room->Find(m.id) : nullptr;
        if (!object || object->owner != &client)
            return Offence(client, forbidden, "a destroy of another's object");
        std::erase_if(room->objects, [&](const RoomObject& o) { return o.object.id == m.id; });
        SendToMembers(*room, &client, wire::ObjectDestroyed{m.id});
    }

    // The relay: the received packet goes on to the other members as it came, its type changed, with
    // the other states of its send. Returns whether the packet was kept (and so is no longer the
    // caller's to free).
    bool OnState(Client& client, ENetPacket* packet) {
        if (packet->dataLength < wire::StateHeader) {
            Offence(client, malformed, "a short state");
            return false;
        }
        if (packet->dataLength > wire::StateHeader + wire::MaxStateLength) {
            Offence(client, oversized, "a long state");
            return false;
        }
        wire::Reader header(std::span<const std::uint8_t>(packet->data + 1, wire::StateHeader - 1));
        std::uint32_t id = 0;
        double sentAt = 0;
        header.U32(id);
        if (!header.F64(sentAt)) {
            Offence(client, malformed, "a state with no time");
            return false;
        }
        Room* room = client.room;
        RoomObject* object = room ? room->Find(id) : nullptr;
        // States travel unreliably: one of the sender's own objects may be overtaken by its creation
        // or come after its destruction. Those go nowhere.
        if (!object && wire::OwnerOf(id) == client.actor) return false;
        if (!object || object->owner != &client) {
            Offence(client, forbidden, "a state of another's object");
            return false;
        }
        packet->data[0] = static_cast<std::uint8_t>(wire::Type::ObjectState);
        packet->flags = 0;
        Gather(*room, client, *object, packet);
        return true;
    }

    void OnHello(Client& client, std::span<const std::uint8_t> bytes) {
        std::uint16_t version = wire::ProtocolVersion;
        if (wire::TypeOf(bytes) == wire::Type::Hello && wire::Reader(bytes.subspan(1)).U16(version)) {
            if (version < wire::OldestProtocolVersion || version > wire::ProtocolVersion) {
                ++versionsRefused;
                const std::string versions = std::to_string(wire::OldestProtocolVersion) + " to " +
                                             std::to_string(wire::ProtocolVersion);
                refusals.Refused(Refusal::Version, [&] {
                    return "refusing " + client.address + ": protocol version " + std::to_string(version) +
                           ", not " + versions;
                });
                Send(client, wire::Refused{"this server speaks protocol versions " + versions +
                                           ", the client " + std::to_string(version)});
                client.closing = true;
                enet_peer_disconnect_later(client.peer, 0);
                return;
            }
        }
        const auto hello = wire::Decode<wire::Hello>(bytes);
        if (!hello) return Offence(client, malformed, "a message before the greeting");
        client.welcomed = true;
        client.version = hello->version;
        client.nickname = hello->nickname;
        Log(Quoted(client.nickname) + " (" + client.address + ") greeted");
        Send(client, wire::Welcome{});
    }

    // Handles one message; returns whether the packet was kept (handed on by the relay).
    bool Received(Client& client, ENetPacket* packet) {
        if (client.closing || !WithinRate(client)) return false;
        if (packet->dataLength > wire::MaxClientMessage) {
            Offence(client, oversized, "an oversized message");
            return false;
        }
        const std::span<const std::uint8_t> bytes(packet->data, packet->dataLength);
        if (!client.welcomed) {
            OnHello(client, bytes);
            return false;
        }
        const auto type = wire::TypeOf(bytes);
        if (type == wire::Type::SendState) return OnState(client, packet);
        if (!type || !Dispatch(client, *type, bytes)) Offence(client, malformed, "a malformed message");
        return false;
    }

    // Whether the client may send another message now: each second tops its allowance up by the rate,
    // to at most a quarter of a second's worth. One that comes past it is refused.
    bool WithinRate(Client& client) {
        const enet_uint32 now = host->serviceTime;
        const double rate = settings.messageRate;
        client.allowance = std::min(
            rate / 4, client.allowance + rate * static_cast<enet_uint32>(now - client.toppedUp) / 1000.0);
        client.toppedUp = now;
        if (client.allowance >= 1) {
            client.allowance -= 1;
            return true;
        }
        Offence(client, flooding, "messages past the rate");
        return false;
    }

    template <class M, class F> bool With(std::span<const std::uint8_t> bytes, F&& handle) {
        auto m = wire::Decode<M>(bytes);
        if (!m) return false;
        handle(std::move(*m));
        return true;
    }

    // False when the message is not well formed (or not one a client sends).
    bool Dispatch(Client& c, wire::Type type, std::span<const std::uint8_t> b) {
        using T = wire::Type;
        switch (type) {
        case T::Hello:
            return With<wire::Hello>(b, [&](auto&&) { Offence(c, forbidden, "a second greeting"); });
        case T::SetNickname:
            return With<wire::SetNickname>(b, [&](auto&& m) { c.nickname = m.nickname; });
        case T::JoinLobby:
            return With<wire::JoinLobby>(b, [&](auto&& m) {
                if (c.room) return Offence(c, forbidden, "a lobby from inside a room");
                EnterLobby(c, wire::LobbyKey(m.lobby));
            });
        case T::LeaveLobby:
            return With<wire::LeaveLobby>(b, [&](auto&&) {
                if (!c.lobby) return Offence(c, forbidden, "a leave outside a lobby");
                LeaveLobby(c);
                Send(c, wire::LobbyLeft{});
            });
        case T::CreateRoom:
            return With<wire::CreateRoom>(b, [&](auto&& m) { OnCreate(c, m); });
        case T::JoinRoom:
            return With<wire::JoinRoom>(b, [&](auto&& m) {
                if (m.name.empty()) return Offence(c, malformed, "a join with no name");
                OnJoin(c, m);
            });
        case T::JoinRandomRoom:
            return With<wire::JoinRandomRoom>(b, [&](auto&& m) { OnJoinRandom(c, m); });
        case T::JoinOrCreateRoom:
            return With<wire::JoinOrCreateRoom>(b, [&](auto&& m) {
                if (m.name.empty()) return Offence(c, malformed, "a join with no name");
                OnJoinOrCreate(c, m);
            });
        case T::LeaveRoom:
            return With<wire::LeaveRoom>(b, [&](auto&&) { OnLeaveRoom(c); });
        case T::CreateObject:
            return With<wire::CreateObject>(b, [&](auto&& m) { OnCreateObject(c, std::move(m)); });
        case T::DestroyObject:
            return With<wire::DestroyObject>(b, [&](auto&& m) { OnDestroyObject(c, m); });
        default:
            return false;
        }
    }

    void Connected(ENetPeer* peer) {
        auto client = std::make_unique<Client>();
        client->peer = peer;
        client->allowance = settings.messageRate / 4.0;
        client->toppedUp = host->serviceTime;
        client->address = PeerName(peer);
        enet_peer_ping_interval(peer, wire::PingIntervalOf(peer->connectID));
        enet_peer_timeout(peer, 0, static_cast<enet_uint32>(settings.peerTimeout.count()),
                          static_cast<enet_uint32>(settings.peerTimeout.count()));
        // States are small and the latest wins: none is held back to ease a link whose round trips vary.
        enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        peer->data = client.get();
        WaitingSince(*peer, client->connectedAt);
        clients.emplace(peer, std::move(client));
        clientCount = static_cast<int>(clients.size());
        Log("connection from " + PeerName(peer));
    }

    void Disconnected(ENetPeer* peer) {
        const auto it = clients.find(peer);
        if (it == clients.end()) return;
        Client& client = *it->second;
        Forget(client);
        Log(Quoted(client.nickname) + " (" + client.address + ") disconnected");
        peer->data = nullptr;
        clients.erase(it);
        clientCount = static_cast<int>(clients.size());
        if (clients.empty()) LogWhatIsLeft();
    }

    // Once the last client has gone: what the server still holds for clients, which is nothing when
    // every leave and drop was cleaned up.
    void LogWhatIsLeft() {
        std::size_t objects = 0;
        for (const auto& [name, room] : rooms) objects += room->objects.size();
        const auto followed = std::count_if(lobbies.begin(), lobbies.end(),
                                            [](const auto& lobby) { return !lobby.second.members.empty(); });
        Log("no clients left: " + std::to_string(rooms.size()) + " rooms, " + std::to_string(objects) +
            " objects, " + std::to_string(followed) + " lobbies followed");
    }

    void Handle(ENetEvent& event) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            Connected(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            Disconnected(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            auto* client = static_cast<Client*>(event.peer->data);
            const bool kept = client && Received(*client, event.packet);
            if (!kept) enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // The server being serviced on this thread, for Screen.
    static inline thread_local Impl* serving = nullptr;

    // Sees every datagram before ENet reads it: a connection request past the cap of connections
    // not yet greeted from its address goes unanswered, before ENet gives it a place; a fragment of a
    // packet longer than ENet puts together is dropped, and counts against its sender once a packet.
    static int Screen(ENetHost* host, ENetEvent*) {
        const std::uint8_t* data = host->receivedData;
        const std::size_t size = host->receivedDataLength;
        if (!serving || size < 2) return 0;
        const auto field = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
        const std::uint16_t peerId =
            field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
        const std::size_t header =
            field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? sizeof(ENetProtocolHeader) : 2;
        if (size <= header) return 0;
        if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID)
            return (data[header] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT &&
                   !serving->AdmitHandshake(host->receivedAddress);
        return serving->OverlongFragment(peerId, data + header, size - header);
    }

    bool OverlongFragment(std::uint16_t peerId, const std::uint8_t* commands, std::size_t size) {
        if (peerId >= host->peerCount) return false;
        ENetPeer& peer = host->peers[peerId];
        auto* client = static_cast<Client*>(peer.data);
        if (!client || peer.address.host != host->receivedAddress.host ||
            peer.address.port != host->receivedAddress.port)
            return false;
        for (std::size_t at = 0; at + sizeof(ENetProtocolCommandHeader) <= size;) {
            const std::uint8_t number = commands[at] & ENET_PROTOCOL_COMMAND_MASK;
            const std::size_t length = enet_protocol_command_size(number);
            if (length == 0 || at + length > size) return false;
            ENetProtocol command;
            std::memcpy(&command, commands + at, length);
            at += length;
            switch (number) {
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                if (ENET_NET_TO_HOST_32(command.sendFragment.totalLength) > MaxAssembledPacket) {
                    // Counted once: a client already being let go may send its first fragment again
                    // before it hears, and what it sends then goes unread, as its messages do.
                    if (ENET_NET_TO_HOST_32(command.sendFragment.fragmentNumber) == 0 && !client->closing)
                        Offence(*client, oversized, "a packet past 64 KiB", true);
                    return true;
                }
                at += ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                at += ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                at += ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                at += ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
                break;
            default:
                break;
            }
        }
        return false;
    }

    // The connections not yet greeted, by address, and the free places: counted at the first connection
    // request of a turn, with those admitted and let go since taken into account, so that a flood of
    // requests costs one look at every place a turn.
    std::unordered_map<enet_uint32, int> halfOpenByAddress;
    int mostHalfOpen = 0; // of one address
    std::size_t freePlaces = 0;
    bool halfOpenCounted = false;
    // Since when each place has held a connection that has not greeted (known by its connection id).
    struct Waiting {
        enet_uint32 connectId = 0;
        Clock::time_point since{};
    };
    std::vector<Waiting> waiting;

    static bool HalfOpen(const ENetPeer& p) {
        const bool handshaking = p.state >= ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
                                 p.state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
        const auto* client = static_cast<const Client*>(p.data);
        return handshaking || (p.state == ENET_PEER_STATE_CONNECTED && client && !client->welcomed);
    }

    // When the connection in a place was first seen; one seen for the first time is the newest.
    Clock::time_point WaitingSince(const ENetPeer& p, Clock::time_point now) {
        Waiting& w = waiting[static_cast<std::size_t>(&p - host->peers)];
        if (w.connectId != p.connectID) w = {p.connectID, now};
        return w.since;
    }

    void CountHalfOpen() {
        halfOpenByAddress.clear();
        freePlaces = 0;
        const auto now = Clock::now();
        for (const ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
            if (p->state == ENET_PEER_STATE_DISCONNECTED) ++freePlaces;
            if (!HalfOpen(*p)) continue;
            ++halfOpenByAddress[p->address.host];
            WaitingSince(*p, now);
        }
        CountMostHalfOpen();
        halfOpenCounted = true;
    }

    void CountMostHalfOpen() {
        mostHalfOpen = 0;
        for (const auto& [address, count] : halfOpenByAddress) mostHalfOpen = std::max(mostHalfOpen, count);
    }

    // Every place taken: the oldest connection that has not greeted, of the addresses that hold the most
    // such, makes way for a request from an address that holds less than half as many. A flood from
    // however many addresses thus leaves a place to a newcomer, whose address holds none, and the
    // newcomer greets long before its connection could be the oldest of the most; while addresses that
    // hold about as many as each other keep what they hold rather than take each other's places.
    bool MakeWay(int requesterHolds) {
        if (2 * requesterHolds >= mostHalfOpen) return false;
        const auto now = Clock::now();
        ENetPeer* oldest = nullptr;
        Clock::time_point oldestSince = Clock::time_point::max();
        for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
            if (!HalfOpen(*p)) continue;
            const auto holds = halfOpenByAddress.find(p->address.host);
            if (holds == halfOpenByAddress.end() || holds->second < mostHalfOpen) continue;
            if (const auto since = WaitingSince(*p, now); since < oldestSince) {
                oldest = p;
                oldestSince = since;
            }
        }
        if (!oldest) return false;
        --halfOpenByAddress[oldest->address.host];
        ++madeWay;
        refusals.Refused(Refusal::MadeWay, [&, name = PeerName(oldest)] {
            return "letting " + name +
                   " go to make way for a newcomer: every place is taken and it has not greeted";
        });
        if (const auto client = clients.find(oldest); client != clients.end()) {
            clients.erase(client);
            clientCount = static_cast<int>(clients.size());
        }
        oldest->data = nullptr;
        enet_peer_reset(oldest);
        ++freePlaces;
        CountMostHalfOpen();
        return true;
    }

    bool AdmitHandshake(const ENetAddress& from) {
        const auto shown = [&] {
            char ip[64] = "?";
            enet_address_get_host_ip(&from, ip, sizeof ip);
            return std::string(ip) + ":" + std::to_string(from.port);
        };
        if (const auto cooling = coolingDown.find(from.host);
            cooling != coolingDown.end() && Clock::now() < cooling->second) {
            ++cooledRequests;
            refusals.Refused(Refusal::Cooling, [&] {
                return "refusing a connection request from " + shown() + ": a client from there was let go";
            });
            return false;
        }
        if (!halfOpenCounted) CountHalfOpen();
        int& halfOpen = halfOpenByAddress[from.host];
        if (halfOpen >= settings.halfOpenPerAddress) {
            ++handshakesRefused;
            refusals.Refused(Refusal::Handshake, [&] {
                return "refusing a connection request from " + shown() + ": " + std::to_string(halfOpen) +
                       " connections from there have not greeted yet";
            });
            return false;
        }
        if (freePlaces == 0 && !MakeWay(halfOpen)) {
            ++crowdedRequests;
            refusals.Refused(Refusal::Crowded, [&] {
                return "refusing a connection request from " + shown() + ": every place is taken, and " +
                       std::to_string(halfOpen) + " connections from there have not greeted yet";
            });
            return false;
        }
        ++halfOpen;
        mostHalfOpen = std::max(mostHalfOpen, halfOpen);
        --freePlaces;
        return true;
    }

    void Periodic() {
        const auto now = Clock::now();
        const bool due = now - lastRefresh >= RefreshPeriod;
        if (due) {
            refusals.EndPeriod(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastRefresh));
            lastRefresh = now;
            directory.RefreshServer(address, static_cast<int>(clients.size()));
            std::erase_if(coolingDown, [&](const auto& entry) { return entry.second <= now; });
            for (auto& [peer, client] : clients)
                if (!client->welcomed && !client->closing &&
                    now - client->connectedAt > settings.greetingTime) {
                    ++silentLetGo;
                    refusals.Refused(Refusal::Silent, [&address = client->address] {
                        return "disconnecting " + address + ": no greeting";
                    });
                    client->closing = true;
                    enet_peer_disconnect_later(peer, 0);
                }
        }
        for (int told = 0; told < ClockRefreshesPerTurn && !clockOrder.empty() &&
                           now - clockOrder.front()->clockSent >= ClockRefresh;
             ++told) {
            Room* room = clockOrder.front();
            clockOrder.pop_front();
            TellClock(*room, nullptr);
            clockOrder.push_back(room);
        }
        // A lobby no one is in is not followed.
        std::erase_if(lobbies, [](const auto& entry) { return entry.second.members.empty(); });
        for (auto& [key, view] : lobbies) RefreshLobby(key, view, due);
    }
};

RoomServer::RoomServer(ServerSettings settings, RoomDirectory& directory)
    : impl_(std::make_unique<Impl>(std::move(settings), directory)) {}

RoomServer::~RoomServer() = default;

bool RoomServer::Start(std::string& error) {
    Impl& i = *impl_;
    static const bool enetReady = enet_initialize() == 0;
    if (!enetReady) {
        error = "ENet cannot start";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, i.settings.bind.c_str()) != 0 &&
        enet_address_set_host(&address, i.settings.bind.c_str()) != 0) {
        error = "cannot listen on '" + i.settings.bind + "': not an address";
        return false;
    }
    address.port = i.settings.port;
    i.host = enet_host_create(&address, i.settings.maxClients, wire::ChannelCount, 0, 0);
    if (!i.host) {
        error = "cannot listen on " + i.settings.bind + ":" + std::to_string(i.settings.port) +
                " (the port may be in use)";
        return false;
    }
    i.waiting.resize(i.host->peerCount);
    i.socketBatch = std::make_unique<SocketBatch>(i.host->socket);
    i.host->maximumPacketSize = MaxAssembledPacket;
    i.host->intercept = &Impl::Screen;
    // Room for bursts of states while the loop is busy (the system may grant less).
    enet_socket_set_option(i.host->socket, ENET_SOCKOPT_RCVBUF, SocketBuffer);
    enet_socket_set_option(i.host->socket, ENET_SOCKOPT_SNDBUF, SocketBuffer);
    const std::string shownHost = i.settings.bind == "0.0.0.0" ? "127.0.0.1" : i.settings.bind;
    i.address = i.settings.publicAddress.empty() ? shownHost + ":" + std::to_string(Port())
                                                 : i.settings.publicAddress;
    i.directory.RefreshServer(i.address, 0);
    i.lastRefresh = Clock::now();
    i.Log("listening on " + i.settings.bind + ":" + std::to_string(Port()) + " as " + i.address +
          ", protocol version " + std::to_string(wire::ProtocolVersion));
    return true;
}

std::uint16_t RoomServer::Port() const {
    return impl_->host ? impl_->host->address.port : 0;
}

std::string RoomServer::Address() const {
    return impl_->address;
}

void RoomServer::Service(std::chrono::milliseconds wait) {
    Impl& i = *impl_;
    if (!i.host) return;
    // A turn waits no longer than the first gathering may.
    if (!i.deadlines.empty())
        wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(i.deadlines.front().at - Clock::now()),
                          std::chrono::milliseconds(0), wait);
    // The turn's datagrams go out together when it ends.
    SocketBatch::Scope batch(*i.socketBatch);
    ENetEvent event;
    Impl::serving = &i;
    i.halfOpenCounted = false;
    // The turn takes in what has come, or waits up to `wait` for something that makes an event:
    // datagrams read meanwhile that make none (a refused handshake, say) do not end the wait.
    const auto until = Clock::now() + wait;
    int got;
    while ((got = enet_host_service(i.host, &event, 0)) == 0) {
        // What ENet sent meanwhile (answers, a disconnection) leaves before the turn reads on.
        i.socketBatch->Flush();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) break;
        if (i.socketBatch->HoldsReceived()) continue;
        pollfd socket{i.host->socket, POLLIN, 0};
        if (poll(&socket, 1, static_cast<int>(left.count())) <= 0) break;
    }
    const bool handled = got > 0;
    // ENet stops reading the socket at a connection's coming or going, which it hands over at once:
    // the turn reads on after it, or a crowd connecting would be taken in one a turn.
    for (int reads = 1; got > 0; ++reads) {
        const bool stoppedReading =
            event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT;
        i.Handle(event);
        got = enet_host_check_events(i.host, &event);
        while (got > 0) {
            i.Handle(event);
            got = enet_host_check_events(i.host, &event);
        }
        if (stoppedReading && reads < MaxReadsPerTurn) got = enet_host_service(i.host, &event, 0);
    }
    Impl::serving = nullptr;
    i.RelayDue(Clock::now());
    i.Periodic();
    // What this turn queued leaves now rather than when the next turn begins.
    if (handled || i.relayedThisTurn) enet_host_flush(i.host);
    i.relayedThisTurn = false;
}

void RoomServer::Run(const std::atomic<bool>& stop) {
    const std::chrono::milliseconds wait = impl_->settings.idleWait;
    const auto turn = impl_->settings.turn;
    while (!stop.load(std::memory_order_relaxed)) {
        const auto next = Clock::now() + turn;
        Service(wait);
        if (wait.count() > 0)
            std::this_thread::sleep_until(next);
        else
            while (Clock::now() < next) {
            }
    }
    if (impl_->host) enet_host_flush(impl_->host);
}

ServerStats RoomServer::Stats() const {
    const Impl& i = *impl_;
    ServerStats stats;
    stats.malformed = i.malformed;
    stats.oversized = i.oversized;
    stats.forbidden = i.forbidden;
    stats.offendersDisconnected = i.offendersDisconnected;
    stats.flooding = i.flooding;
    stats.silentLetGo = i.silentLetGo;
    stats.versionsRefused = i.versionsRefused;
    stats.handshakesRefused = i.handshakesRefused;
    stats.cooledRequests = i.cooledRequests;
    stats.crowdedRequests = i.crowdedRequests;
    stats.madeWay = i.madeWay;
    stats.statesRelayed = i.relayed;
    stats.relays = i.relays;
    stats.clients = i.clientCount;
    stats.rooms = i.roomCount;
    return stats;
}

int RoomServer::ConnectUnwired() {
    Impl& i = *impl_;
    ENetPeer* peer = i.host ? enet_host_connect(i.host, &i.host->address, wire::ChannelCount, 0) : nullptr;
    if (!peer) return -1;
    // As a completed handshake leaves it: counted as connected, so that what is sent to it is queued.
    enet_peer_on_connect(peer);
    peer->state = ENET_PEER_STATE_CONNECTED;
    i.Connected(peer);
    return static_cast<int>(peer - i.host->peers);
}

void RoomServer::ReceiveUnwired(int connection, std::span<const std::uint8_t> message) {
    Impl& i = *impl_;
    ENetEvent event{};
    event.type = ENET_EVENT_TYPE_RECEIVE;
    event.peer = &i.host->peers[connection];
    event.packet = enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
    i.Handle(event);
    i.Periodic();
}

void RoomServer::DisconnectUnwired(int connection) {
    Impl& i = *impl_;
    ENetEvent event{};
    event.type = ENET_EVENT_TYPE_DISCONNECT;
    event.peer = &i.host->peers[connection];
    i.Handle(event);
    enet_peer_reset(event.peer);
}

RoomServerThread::RoomServerThread(ServerSettings settings, RoomDirectory& directory)
    : server_(std::move(settings), directory) {}

RoomServerThread::~RoomServerThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool RoomServerThread::Start(std::string& error) {
    if (!server_.Start(error)) return false;
    thread_ = std::thread([this] { server_.Run(stop_); });
    return true;
}

} // namespace rw::rooms
