#include "Apps/RoomServer/RoomServer.h"

#include "Apps/RoomServer/EnetTransport.h"
#include "Apps/RoomServer/RefusalLog.h"
#include "Apps/RoomServer/TransportPair.h"
#include "Apps/RoomServer/WebSocketTransport.h"

#include "Platform/Networking/Protocol/PlainText.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <utility>

namespace rw::rooms {
namespace {

using Clock = std::chrono::steady_clock;
using wire::JoinError;
using wire::JoinKind;

// How often the server refreshes the room lists of its lobbies, and its directory entry (well within
// the directory's timeout, so that a server that answers is never taken for a dead one).
constexpr std::chrono::milliseconds RefreshPeriod{1000};
constexpr std::chrono::milliseconds DirectoryRefresh =
    std::chrono::duration_cast<std::chrono::milliseconds>(RoomDirectory::ServerTimeout) / 4;
// Attempts at a free name for a room the server names.
constexpr int NamingAttempts = 16;
// The room clock's phases: the period is cut into slots this long, and a new room takes a slot that
// fewest rooms send in, the slots taken in an order that keeps the rooms spread over the period
// (first its start, then its middle, then its quarters, ...).
constexpr std::chrono::microseconds SlotLength{1000};
// How often a room's members are told its clock again, so that their clocks do not drift off it, and
// how many rooms are told in one turn at most: rooms made together (a crowd arriving at once) would
// otherwise all be told in the same turn, a datagram to every member, and hold up the states.
constexpr std::chrono::seconds ClockRefresh{10};
constexpr int ClockRefreshesPerTurn = 2;

struct Room;

struct Client {
    ConnectionId connection = 0;
    std::string address;
    std::string nickname;
    bool welcomed = false;
    bool closing = false;
    // The protocol version it speaks.
    std::uint16_t version = 0;
    Clock::time_point connectedAt = Clock::now();
    int offences = 0;
    // What the client may still send now, in messages, and when that was last topped up (the
    // transport's clock, in milliseconds).
    double allowance = 0;
    std::uint32_t toppedUp = 0;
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

// A state waiting to be relayed with the others of its send: where it lies in the room's gathered
// bytes, as the members receive it.
struct Gathered {
    std::size_t at = 0, length = 0;
    const Client* sender = nullptr;
    // When the turn that took it in handled it.
    Clock::time_point came{};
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
    // The states of the current send and their bytes, and the count of gatherings begun (a deadline
    // names the one it closes, so that it is known stale once that one has gone).
    std::vector<Gathered> gathered;
    std::vector<std::uint8_t> gatheredBytes;
    std::uint64_t gathering = 0;
    // The room's current send: its number and when its first state came.
    std::uint64_t send = 0;
    Clock::time_point sendStart{};

    RoomObject* Find(std::uint32_t id) {
        for (RoomObject& o : objects)
            if (o.object.id == id) return &o;
        return nullptr;
    }

    std::span<const std::uint8_t> StateOf(const Gathered& g) const {
        return {gatheredBytes.data() + g.at, g.length};
    }

    void DropGathered() {
        gathered.clear();
        gatheredBytes.clear();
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

struct RoomServer::Impl final : ConnectionEvents {
    ServerSettings settings;
    RoomDirectory& directory;
    // The wire, once started.
    std::unique_ptr<Transport> transport;
    // The WebSocket side of the transport, when there is one.
    const Transport* webSockets = nullptr;
    std::string address;
    // The clients by their connections' numbers (the transport's places), and how many there are.
    std::vector<std::unique_ptr<Client>> clients;
    std::size_t connected = 0;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    std::map<std::string, LobbyView> lobbies;
    Clock::time_point lastRefresh{}, lastDirectoryRefresh{};
    // The other live servers of the directory, as the clients were last told.
    std::vector<std::string> otherServers;
    // Closing: no joins are taken, and the players have been sent on.
    bool draining = false;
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
    // The members a message to several goes to.
    std::vector<ConnectionId> recipients;
    bool relayedThisTurn = false;

    std::atomic<std::uint64_t> malformed{0}, oversized{0}, forbidden{0}, offendersDisconnected{0}, relayed{0},
        relays{0};
    std::atomic<std::uint64_t> flooding{0}, silentLetGo{0}, versionsRefused{0}, handshakesRefused{0},
        cooledRequests{0}, crowdedRequests{0}, madeWay{0};
    RefusalLog refusals{[this](const std::string& line) { Write(line); }};
    // Connections, those of them that greeted, and rooms.
    std::atomic<int> clientCount{0}, playerCount{0}, roomCount{0};
    std::array<std::atomic<std::uint64_t>, RelayDelayBounds.size() + 1> relayDelays{};
    std::atomic<std::uint64_t> relayDelayMicroseconds{0};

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
        if (!transport) return;
        transport.reset();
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
        transport->Send(to.connection, bytes, Delivery::Reliable);
    }
    template <class M> void Send(Client& to, const M& message) { SendBytes(to, wire::Encode(message)); }
    // To every member of the room but `except` (nullptr: to all).
    template <class M> void SendToMembers(Room& room, const Client* except, const M& message) {
        recipients.clear();
        for (const Client* member : room.members)
            if (member != except) recipients.push_back(member->connection);
        transport->SendToEach(recipients, wire::Encode(message), Delivery::Reliable);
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
        refusals.Refused(Refusal::Offender, [&] {
            return "disconnecting " + client.address + " after " + std::to_string(client.offences) +
                   " refused messages (last: " + what + ")";
        });
        client.closing = true;
        Forget(client);
        // Its address may not come straight back for another round.
        transport->Disconnect(client.connection, settings.offenderCoolDown);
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

    // Sends a room's gathered states on: each member gets those of the others in one packet (as many as
    // fit a datagram), or, speaking the first version, each in a packet of its own, queued together so
    // that they leave in one datagram too.
    void Relay(Room& room) {
        if (room.gathered.empty()) return;
        for (Client* member : room.members) {
            if (member->version < 2) {
                for (const Gathered& g : room.gathered)
                    if (g.sender != member)
                        transport->Send(member->connection, room.StateOf(g), Delivery::Latest);
                continue;
            }
            wire::BeginStates(batch);
            for (const Gathered& g : room.gathered) {
                if (g.sender == member) continue;
                const std::span<const std::uint8_t> state = room.StateOf(g);
                if (wire::AppendState(batch, state)) continue;
                SendStates(*member);
                wire::BeginStates(batch);
                wire::AppendState(batch, state);
            }
            if (batch.size() > 3) SendStates(*member);
        }
        const auto now = Clock::now();
        for (const Gathered& g : room.gathered) CountDelay(now - g.came);
        relayed += room.gathered.size();
        ++relays;
        relayedThisTurn = true;
        room.DropGathered();
        ++room.gathering;
    }

    void SendStates(Client& to) { transport->Send(to.connection, batch, Delivery::Latest); }

    void CountDelay(Clock::duration waited) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
        const auto bucket = std::lower_bound(RelayDelayBounds.begin(), RelayDelayBounds.end(), micros);
        relayDelays[static_cast<std::size_t>(bucket - RelayDelayBounds.begin())].fetch_add(
            1, std::memory_order_relaxed);
        relayDelayMicroseconds.fetch_add(static_cast<std::uint64_t>(micros), std::memory_order_relaxed);
    }

    // A send of the room lasts half a period from its first state, or until an object that has sent
    // in it sends again; a gathering waits for the objects that send and have not sent in it yet, so
    // that a state that comes after its send's gathering went goes on by itself without waiting. The
    // state is kept as the members receive it, typed as a state of an object.
    void Gather(Room& room, const Client& sender, RoomObject& object, std::span<const std::uint8_t> state) {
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
        room.gathered.push_back({room.gatheredBytes.size(), state.size(), &sender, now});
        room.gatheredBytes.insert(room.gatheredBytes.end(), state.begin(), state.end());
        room.gatheredBytes[room.gathered.back().at] = static_cast<std::uint8_t>(wire::Type::ObjectState);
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
        std::erase_if(room->gathered, [&](const Gathered& g) { return g.sender == &client; });
        SendToMembers(*room, &client, wire::PlayerLeft{client.actor});
        for (const RoomObject& o : room->objects)
            if (o.owner == &client) SendToMembers(*room, &client, wire::ObjectDestroyed{o.object.id});
        std::erase_if(room->objects, [&](const RoomObject& o) { return o.owner == &client; });
        Log(Quoted(client.nickname) + " (" + client.address + ") left room " + Quoted(room->name) + " (" +
            std::to_string(room->members.size()) + "/" + std::to_string(room->options.maxPlayers) + ")");
        client.actor = 0;
        if (room->members.empty()) {
            const std::string name = room->name, lobby = room->lobby;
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
        if (draining) return Fail(client, JoinKind::Create, JoinError::Closed, "this server is closing");
        Room* room = Make(client, m.name, m.options, wire::LobbyKey(m.lobby));
        if (!room) {
            Fail(client, JoinKind::Create, JoinError::NameTaken,
                 m.name.empty() ? "no free name for a new room was found; try again"
                                : "a room named '" + m.name + "' exists");
            return;
        }
        Join(client, *room, true);
    }

    void OnJoin(Client& client, const wire::JoinRoom& m) {
        if (!ReadyToJoin(client, JoinKind::ByName)) return;
        if (draining) return Fail(client, JoinKind::ByName, JoinError::Closed, "this server is closing");
        if (Room* room = Local(m.name)) return JoinHere(client, *room, JoinKind::ByName);
        if (const auto held = directory.FindRoom(m.name); held && held->server != address)
            return SendElsewhere(client, JoinKind::ByName, *held, {}, {});
        Fail(client, JoinKind::ByName, JoinError::NotFound, "no room named '" + m.name + "'");
    }

    void OnJoinRandom(Client& client, const wire::JoinRandomRoom& m) {
        if (!ReadyToJoin(client, JoinKind::Random)) return;
        if (draining) return Fail(client, JoinKind::Random, JoinError::Closed, "this server is closing");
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
        if (draining)
            return Fail(client, JoinKind::ByNameOrCreate, JoinError::Closed, "this server is closing");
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

    // The relay: the received message goes on to the other members as it came, its type changed, with
    // the other states of its send.
    void OnState(Client& client, std::span<const std::uint8_t> message) {
        if (message.size() < wire::StateHeader) return Offence(client, malformed, "a short state");
        if (message.size() > wire::StateHeader + wire::MaxStateLength)
            return Offence(client, oversized, "a long state");
        wire::Reader header(message.subspan(1, wire::StateHeader - 1));
        std::uint32_t id = 0;
        double sentAt = 0;
        header.U32(id);
        if (!header.F64(sentAt)) return Offence(client, malformed, "a state with no time");
        Room* room = client.room;
        RoomObject* object = room ? room->Find(id) : nullptr;
        // States travel unreliably: one of the sender's own objects may be overtaken by its creation
        // or come after its destruction. Those go nowhere.
        if (!object && wire::OwnerOf(id) == client.actor) return;
        if (!object || object->owner != &client)
            return Offence(client, forbidden, "a state of another's object");
        Gather(*room, client, *object, message);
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
                transport->Disconnect(client.connection, {});
                return;
            }
        }
        const auto hello = wire::Decode<wire::Hello>(bytes);
        if (!hello) return Offence(client, malformed, "a message before the greeting");
        if (draining) {
            Send(client, wire::Refused{"this server is closing"});
            client.closing = true;
            transport->Disconnect(client.connection, {});
            return;
        }
        client.welcomed = true;
        ++playerCount;
        transport->Greeted(client.connection);
        client.version = hello->version;
        client.nickname = hello->nickname;
        Log(Quoted(client.nickname) + " (" + client.address + ") greeted");
        Send(client, wire::Welcome{});
        if (client.version >= wire::ServersVersion && !otherServers.empty())
            Send(client, wire::Servers{otherServers});
    }

    // The directory's other servers, told to the clients when they change.
    void RefreshServers() {
        std::vector<std::string> others = directory.LiveServers();
        std::erase(others, address);
        std::sort(others.begin(), others.end());
        if (others == otherServers) return;
        otherServers = std::move(others);
        std::string named;
        for (const std::string& other : otherServers)
            named += (named.empty() ? "" : ", ") + wire::Escaped(other);
        Log("other servers of the directory: " + (named.empty() ? std::string("none") : named));
        const auto bytes = wire::Encode(wire::Servers{otherServers});
        for (const auto& client : clients)
            if (client && client->welcomed && !client->closing && client->version >= wire::ServersVersion)
                SendBytes(*client, bytes);
    }

    // Closing: the server leaves the directory, takes no more joins, and sends its players on to the
    // other servers (the members of a room all to the same one), or tells them it closes.
    void Drain() {
        if (std::exchange(draining, true)) return;
        directory.RemoveServer(address);
        std::erase(otherServers, address);
        std::size_t next = 0;
        std::map<const Room*, std::string> targets;
        const auto target = [&](const Room* room) -> std::string {
            if (otherServers.empty()) return {};
            if (room)
                if (const auto it = targets.find(room); it != targets.end()) return it->second;
            std::string chosen = otherServers[next++ % otherServers.size()];
            if (room) targets.emplace(room, chosen);
            return chosen;
        };
        int told = 0, dropped = 0;
        for (const auto& client : clients) {
            if (!client || client->closing) continue;
            if (client->welcomed && client->version >= wire::ServersVersion) {
                Send(*client, wire::Closing{target(client->room)});
                ++told;
            } else {
                client->closing = true;
                Forget(*client);
                transport->Disconnect(client->connection, {});
                ++dropped;
            }
        }
        Write("closing: " + std::to_string(told) + " players sent on to " +
              (otherServers.empty() ? std::string("no other server") : "the other servers") + ", " +
              std::to_string(dropped) + " connections closed");
    }

    // Handles one message.
    void Received(Client& client, std::span<const std::uint8_t> bytes) {
        if (client.closing || !WithinRate(client)) return;
        if (bytes.size() > wire::MaxClientMessage) return Offence(client, oversized, "an oversized message");
        if (!client.welcomed) return OnHello(client, bytes);
        const auto type = wire::TypeOf(bytes);
        if (type == wire::Type::SendState) return OnState(client, bytes);
        if (!type || !Dispatch(client, *type, bytes)) Offence(client, malformed, "a malformed message");
    }

    // Whether the client may send another message now: each second tops its allowance up by the rate,
    // to at most a quarter of a second's worth. One that comes past it is refused.
    bool WithinRate(Client& client) {
        const std::uint32_t now = transport->ServiceTime();
        const double rate = settings.messageRate;
        client.allowance = std::min(
            rate / 4, client.allowance + rate * static_cast<std::uint32_t>(now - client.toppedUp) / 1000.0);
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

    Client* ClientOf(ConnectionId connection) const {
        return connection < clients.size() ? clients[connection].get() : nullptr;
    }

    // What the transport tells.
    void Connected(ConnectionId connection, const std::string& from) override {
        if (connection >= clients.size()) clients.resize(connection + std::size_t{1});
        std::unique_ptr<Client>& client = clients[connection];
        if (client) return;
        client = std::make_unique<Client>();
        client->connection = connection;
        client->allowance = settings.messageRate / 4.0;
        client->toppedUp = transport->ServiceTime();
        client->address = from;
        clientCount = static_cast<int>(++connected);
        Log("connection from " + from);
    }

    void Received(ConnectionId connection, std::span<const std::uint8_t> message) override {
        if (Client* client = ClientOf(connection)) Received(*client, message);
    }

    void Disconnected(ConnectionId connection) override {
        Client* client = ClientOf(connection);
        if (!client) return;
        Forget(*client);
        Log(Quoted(client->nickname) + " (" + client->address + ") disconnected");
        Dropped(connection);
        if (connected == 0) LogWhatIsLeft();
    }

    void Dropped(ConnectionId connection) override {
        const Client* client = ClientOf(connection);
        if (!client) return;
        if (client->welcomed) --playerCount;
        clients[connection].reset();
        clientCount = static_cast<int>(--connected);
    }

    // Counted once: a client already being let go may send its first fragment again before it hears,
    // and what it sends then goes unread, as its messages do.
    void Overlong(ConnectionId connection) override {
        if (Client* client = ClientOf(connection); client && !client->closing)
            Offence(*client, oversized, "a packet past 64 KiB", true);
    }

    void Refused(Refusal kind, const std::function<std::string()>& line) override {
        switch (kind) {
        case Refusal::Handshake:
            ++handshakesRefused;
            break;
        case Refusal::Cooling:
            ++cooledRequests;
            break;
        case Refusal::Crowded:
            ++crowdedRequests;
            break;
        case Refusal::MadeWay:
            ++madeWay;
            break;
        default:
            break;
        }
        refusals.Refused(kind, line);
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

    void Periodic() {
        const auto now = Clock::now();
        if (!draining && now - lastDirectoryRefresh >= DirectoryRefresh) {
            lastDirectoryRefresh = now;
            directory.RefreshServer(address, static_cast<int>(connected));
            RefreshServers();
        }
        const bool due = now - lastRefresh >= RefreshPeriod;
        if (due) {
            refusals.EndPeriod(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastRefresh));
            lastRefresh = now;
            for (const auto& client : clients)
                if (client && !client->welcomed && !client->closing &&
                    now - client->connectedAt > settings.greetingTime) {
                    ++silentLetGo;
                    refusals.Refused(Refusal::Silent, [&address = client->address] {
                        return "disconnecting " + address + ": no greeting";
                    });
                    client->closing = true;
                    transport->Disconnect(client->connection, {});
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
    const auto enet = [&](ConnectionEvents& events) {
        return MakeEnetTransport({i.settings.bind, i.settings.port, i.settings.maxClients,
                                  i.settings.peerTimeout, i.settings.halfOpenPerAddress},
                                 events);
    };
    std::unique_ptr<Transport> transport;
    const Transport* webSockets = nullptr;
    if (i.settings.webSocketPort) {
        // Browsers reach the same rooms over WebSocket, under the same limits.
        auto pair = std::make_unique<TransportPair>(i);
        pair->Join(enet(pair->EventsOf(0)),
                   MakeWebSocketTransport({i.settings.bind, *i.settings.webSocketPort, i.settings.maxClients,
                                           i.settings.peerTimeout, i.settings.halfOpenPerAddress},
                                          pair->EventsOf(1)));
        webSockets = &pair->Second();
        transport = std::move(pair);
    } else {
        transport = enet(i);
    }
    if (!transport->Start(error)) return false;
    i.transport = std::move(transport);
    i.webSockets = webSockets;
    const std::string shownHost = i.settings.bind == "0.0.0.0" ? "127.0.0.1" : i.settings.bind;
    i.address = i.settings.publicAddress.empty() ? shownHost + ":" + std::to_string(Port())
                                                 : i.settings.publicAddress;
    i.directory.RefreshServer(i.address, 0);
    i.lastRefresh = i.lastDirectoryRefresh = Clock::now();
    i.RefreshServers();
    i.Log("listening on " + i.settings.bind + ":" + std::to_string(Port()) + " as " + i.address +
          ", protocol version " + std::to_string(wire::ProtocolVersion));
    if (webSockets)
        i.Log("listening for WebSocket connections on " + i.settings.bind + ":" +
              std::to_string(WebSocketPort()));
    return true;
}

std::uint16_t RoomServer::WebSocketPort() const {
    return impl_->webSockets ? impl_->webSockets->Port() : 0;
}

std::uint16_t RoomServer::Port() const {
    return impl_->transport ? impl_->transport->Port() : 0;
}

std::string RoomServer::Address() const {
    return impl_->address;
}

void RoomServer::Service(std::chrono::milliseconds wait) {
    Impl& i = *impl_;
    if (!i.transport) return;
    // A turn waits no longer than the first gathering may.
    if (!i.deadlines.empty())
        wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(i.deadlines.front().at - Clock::now()),
                          std::chrono::milliseconds(0), wait);
    const bool handled = i.transport->TakeIn(wait);
    i.RelayDue(Clock::now());
    i.Periodic();
    // What this turn queued leaves now rather than when the next turn begins.
    if (handled || i.relayedThisTurn) i.transport->Flush();
    i.transport->EndTurn();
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
    if (impl_->transport) impl_->transport->Flush();
}

void RoomServer::Drain() {
    impl_->Drain();
}

bool RoomServer::Drained() const {
    return impl_->connected == 0;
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
    stats.players = i.playerCount;
    stats.rooms = i.roomCount;
    for (std::size_t b = 0; b < stats.relayDelays.size(); ++b) stats.relayDelays[b] = i.relayDelays[b];
    stats.relayDelayMicroseconds = i.relayDelayMicroseconds;
    return stats;
}

int RoomServer::ConnectUnwired() {
    Impl& i = *impl_;
    const auto connection = i.transport ? i.transport->ConnectUnwired() : std::nullopt;
    return connection ? static_cast<int>(*connection) : -1;
}

void RoomServer::ReceiveUnwired(int connection, std::span<const std::uint8_t> message) {
    Impl& i = *impl_;
    i.transport->ReceiveUnwired(static_cast<ConnectionId>(connection), message);
    i.Periodic();
}

void RoomServer::DisconnectUnwired(int connection) {
    impl_->transport->DisconnectUnwired(static_cast<ConnectionId>(connection));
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
