#include "Platform/Networking/RoomClient.h"

#include "Platform/Debug.h"
#include "Platform/Networking/NetworkSettings.h"
#include "Platform/Networking/Protocol/PlainText.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"
#include "Platform/Time.h"

#include <algorithm>
#include <chrono>

namespace rw {
namespace {

// What one Poll hands over at most: a room's traffic is a few messages a frame, and a server that
// sends more than that waits for later frames, so that the frame stays short and the game still hears
// a signal to end.
constexpr std::size_t MostEventsPerPoll = 1024;

// The room's send clock runs on the wall clock: the server keeps it in real time.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// The room clock periods a client follows, in microseconds.
constexpr std::uint32_t ShortestClockPeriod = 1000, LongestClockPeriod = 1000000;

wire::LobbyRef ToWire(const Lobby& lobby) {
    return {lobby.name, lobby.kind == LobbyKind::Sql};
}

std::optional<wire::Options> ToWire(const RoomOptions& options) {
    if (options.maxPlayers < 1 || options.maxPlayers > wire::MaxRoomPlayers) return std::nullopt;
    return wire::Options{options.isVisible, options.isOpen, static_cast<std::uint8_t>(options.maxPlayers)};
}

NetworkedObject FromWire(const wire::Object& o) {
    NetworkedObject object;
    object.id = o.id;
    object.ownerActor = o.owner;
    object.templateName = o.templateName;
    object.position = {o.position[0], o.position[1], o.position[2]};
    object.rotation = {o.rotation[0], o.rotation[1], o.rotation[2], o.rotation[3]};
    object.group = o.group;
    object.data = o.data;
    return object;
}

bool SameServer(const ServerAddress& a, const ServerAddress& b) {
    return a.host == b.host && a.port == b.port;
}

NetworkEvent EventOf(NetworkEvent::Kind kind) {
    NetworkEvent event;
    event.kind = kind;
    return event;
}

} // namespace

struct RoomClient::Impl final : RoomLink::Events {
    Settings settings;
    std::unique_ptr<RoomLink> link;
    // Whether the link holds a connection to `server` (being made or made).
    bool open = false;
    ServerAddress server;
    ClientState state = ClientState::Disconnected;
    std::string nickname;
    int actor = 0;
    std::optional<wire::LobbyRef> lobby;
    bool inLobby = false;
    bool welcomed = false;
    // A server answers the connection, then greets, each within the connect timeout, or is taken as
    // silent.
    std::chrono::steady_clock::time_point greetBy;
    bool triedFallback = false;
    // The servers a connection tries after the one that does not answer, and what the first said.
    std::vector<ServerAddress> untried;
    std::string firstSilence;
    // The other servers of the directory, as the last server told; the server that was lost, which
    // a new connection tries last; the one a closing server sent its players on to, tried first.
    std::vector<ServerAddress> directoryServers;
    std::optional<ServerAddress> lostServer;
    std::optional<ServerAddress> movingTo;
    std::string cause;
    wire::JoinKind joinKind = wire::JoinKind::ByName;
    std::optional<wire::Redirect> following;
    int redirects = 0;
    std::uint16_t nextSerial = 1;
    // The room's send clock, when it keeps one.
    std::optional<double> sendPhase;
    std::vector<NetworkEvent> events;

    Impl(Settings s, std::unique_ptr<RoomLink> l) : settings(std::move(s)), link(std::move(l)) {}

    ~Impl() {
        if (open) link->Close();
    }

    void Emit(NetworkEvent::Kind kind, std::string text = {}) {
        NetworkEvent event = EventOf(kind);
        event.text = std::move(text);
        events.push_back(std::move(event));
    }

    template <class M> void Send(const M& message) {
        if (!open) return;
        link->Send(wire::Encode(message), M::type != wire::Type::SendState);
    }

    // Starts a connection; false when the address cannot be used.
    bool Open(const ServerAddress& to) {
        if (!link->Open(to, settings.connectTimeout)) return false;
        open = true;
        server = to;
        welcomed = false;
        greetBy = std::chrono::steady_clock::now() + settings.connectTimeout;
        return true;
    }

    void Close(std::string why) {
        if (open) link->Close();
        open = false;
        state = ClientState::Disconnected;
        actor = 0;
        sendPhase.reset();
        lobby.reset();
        inLobby = false;
        following.reset();
        Emit(NetworkEvent::Kind::Disconnected, std::move(why));
    }

    ClientState Settled() const {
        return inLobby ? ClientState::JoinedLobby : ClientState::ConnectedToMaster;
    }

    bool CanJoin() const {
        return state == ClientState::ConnectedToMaster || state == ClientState::JoinedLobby;
    }

    void StartJoin(wire::JoinKind kind) {
        joinKind = kind;
        redirects = 0;
        state = ClientState::Joining;
    }

    // The connection to the server ended; `silence` says why when the server did not say it and the
    // client was still connecting.
    void Lost(const std::string& silence) {
        open = false;
        const bool unanswered = state == ClientState::Connecting && !welcomed && cause.empty();
        if (unanswered && firstSilence.empty()) firstSilence = silence;
        while (unanswered && !untried.empty()) {
            const ServerAddress next = untried.front();
            untried.erase(untried.begin());
            if (Open(next)) return;
        }
        if (state != ClientState::Connecting) lostServer = server;
        if (unanswered && settings.whenNoAnswer && !triedFallback) {
            triedFallback = true;
            if (const auto other = settings.whenNoAnswer(server); other && Open(*other)) return;
        }
        std::string why = !cause.empty() ? cause
                          : state == ClientState::Connecting
                              ? std::exchange(firstSilence, {})
                              : "the connection to " + ToString(server) + " was lost";
        cause.clear();
        firstSilence.clear();
        Close(std::move(why));
    }

    // A server that took the connection but has not greeted in time (it says nothing, or nothing this
    // client understands) is let go as one that does not answer.
    void GreetingOverdue() {
        if (!open || welcomed || std::chrono::steady_clock::now() < greetBy) return;
        const bool answered = link->Answered();
        link->Close();
        Lost(answered ? ToString(server) + " took the connection but did not greet"
                      : "no answer from " + ToString(server));
    }

    void Handle(std::span<const std::uint8_t> bytes) {
        const auto type = wire::TypeOf(bytes);
        if (!type || bytes.size() > wire::MaxServerMessage) return;
        using T = wire::Type;
        using Kind = NetworkEvent::Kind;
        switch (*type) {
        case T::Welcome:
            if (const auto m = wire::Decode<wire::Welcome>(bytes); m && !welcomed) {
                welcomed = true;
                link->Greeted();
                untried.clear();
                firstSilence.clear();
                lostServer.reset();
                movingTo.reset();
                if (following) {
                    FollowRedirect();
                } else {
                    state = ClientState::ConnectedToMaster;
                    Emit(Kind::ConnectedToMaster);
                }
            }
            break;
        case T::Refused:
            if (const auto m = wire::Decode<wire::Refused>(bytes))
                cause = "refused by the server: " + m->reason;
            break;
        case T::Servers:
            if (const auto m = wire::Decode<wire::Servers>(bytes); m && welcomed) {
                directoryServers.clear();
                for (const std::string& text : m->servers) {
                    std::string error;
                    if (const auto other = ParseServerAddress(text, error);
                        other && !SameServer(*other, server))
                        directoryServers.push_back(*other);
                }
            }
            break;
        case T::Closing:
            if (const auto m = wire::Decode<wire::Closing>(bytes); m && welcomed) {
                std::string error;
                movingTo = ParseServerAddress(m->server, error);
                lostServer = server;
                Close("the server " + ToString(server) + " is closing" +
                      (movingTo ? "; its players go on at " + ToString(*movingTo) : ""));
            }
            break;
        case T::LobbyJoined:
            if (wire::Decode<wire::LobbyJoined>(bytes)) {
                inLobby = true;
                if (state == ClientState::ConnectedToMaster) state = ClientState::JoinedLobby;
                Emit(Kind::JoinedLobby);
            }
            break;
        case T::LobbyLeft:
            if (wire::Decode<wire::LobbyLeft>(bytes)) {
                inLobby = false;
                lobby.reset();
                if (state == ClientState::JoinedLobby) state = ClientState::ConnectedToMaster;
                Emit(Kind::LeftLobby);
            }
            break;
        case T::RoomList:
            if (const auto m = wire::Decode<wire::RoomList>(bytes)) {
                NetworkEvent event = EventOf(Kind::RoomListUpdate);
                for (const wire::ListedRoom& r : m->rooms)
                    event.rooms.push_back({r.name, r.players, r.maxPlayers, r.open, r.visible, r.removed});
                events.push_back(std::move(event));
            }
            break;
        case T::RoomJoined:
            if (const auto m = wire::Decode<wire::RoomJoined>(bytes); m && state == ClientState::Joining) {
                actor = m->actor;
                state = ClientState::Joined;
                inLobby = false;
                following.reset();
                nextSerial = 1;
                if (m->created) Emit(Kind::CreatedRoom);
                NetworkEvent event = EventOf(Kind::JoinedRoom);
                event.text = m->name;
                for (const wire::Member& member : m->members)
                    event.members.push_back({member.actor, member.nickname});
                events.push_back(std::move(event));
            }
            break;
        case T::JoinFailed:
            if (const auto m = wire::Decode<wire::JoinFailed>(bytes); m && state == ClientState::Joining)
                JoinFailed(m->code, m->reason);
            break;
        case T::Redirect:
            if (const auto m = wire::Decode<wire::Redirect>(bytes); m && state == ClientState::Joining)
                Redirected(*m);
            break;
        case T::RoomLeft:
            if (wire::Decode<wire::RoomLeft>(bytes) && state == ClientState::Leaving) {
                state = ClientState::ConnectedToMaster;
                actor = 0;
                sendPhase.reset();
                Emit(Kind::LeftRoom);
                Emit(Kind::ConnectedToMaster);
            }
            break;
        case T::PlayerEntered:
            if (const auto m = wire::Decode<wire::PlayerEntered>(bytes); m && state == ClientState::Joined) {
                NetworkEvent event = EventOf(Kind::PlayerEntered);
                event.member = {m->member.actor, m->member.nickname};
                events.push_back(std::move(event));
            }
            break;
        case T::PlayerLeft:
            if (const auto m = wire::Decode<wire::PlayerLeft>(bytes); m && state == ClientState::Joined) {
                NetworkEvent event = EventOf(Kind::PlayerLeft);
                event.member.actorNumber = m->actor;
                events.push_back(std::move(event));
            }
            break;
        case T::ObjectCreated:
            if (const auto m = wire::Decode<wire::ObjectCreated>(bytes); m && state == ClientState::Joined) {
                NetworkEvent event = EventOf(Kind::ObjectCreated);
                event.object = FromWire(m->object);
                events.push_back(std::move(event));
            }
            break;
        case T::ObjectState:
            if (auto m = wire::Decode<wire::ObjectState>(bytes); m && state == ClientState::Joined) {
                NetworkEvent event = EventOf(Kind::ObjectState);
                event.object.id = m->id;
                event.state = std::move(m->state);
                event.sentAt = m->sentAt;
                events.push_back(std::move(event));
            }
            break;
        case T::ObjectStates:
            if (auto m = wire::Decode<wire::ObjectStates>(bytes); m && state == ClientState::Joined)
                for (wire::RelayedState& s : m->states) {
                    NetworkEvent event = EventOf(Kind::ObjectState);
                    event.object.id = s.id;
                    event.state = std::move(s.state);
                    event.sentAt = s.sentAt;
                    events.push_back(std::move(event));
                }
            break;
        case T::RoomClock:
            if (const auto m = wire::Decode<wire::RoomClock>(bytes);
                m && state == ClientState::Joined && m->period >= ShortestClockPeriod &&
                m->period <= LongestClockPeriod && m->untilNext < m->period)
                sendPhase = WallSeconds() + m->untilNext / 1e6;
            break;
        case T::ObjectDestroyed:
            if (const auto m = wire::Decode<wire::ObjectDestroyed>(bytes);
                m && state == ClientState::Joined) {
                NetworkEvent event = EventOf(Kind::ObjectDestroyed);
                event.object.id = m->id;
                events.push_back(std::move(event));
            }
            break;
        default:
            break;
        }
    }

    void JoinFailed(int code, const std::string& reason) {
        following.reset();
        state = Settled();
        if (joinKind != wire::JoinKind::Random) Debug::LogWarning("Joining a room failed: " + reason);
        NetworkEvent event =
            EventOf(joinKind == wire::JoinKind::Random   ? NetworkEvent::Kind::JoinRandomFailed
                    : joinKind == wire::JoinKind::Create ? NetworkEvent::Kind::CreateRoomFailed
                                                         : NetworkEvent::Kind::JoinRoomFailed);
        event.code = code;
        event.text = reason;
        events.push_back(std::move(event));
    }

    // The room is held by another server: leave this one and ask there.
    void Redirected(const wire::Redirect& redirect) {
        std::string error;
        const auto other = ParseServerAddress(redirect.server, error);
        if (!other || ++redirects > RoomLink::MaximumRedirects) {
            JoinFailed(static_cast<int>(wire::JoinError::NotFound), "the room could not be reached");
            return;
        }
        link->Leave();
        open = false;
        following = redirect;
        if (!Open(*other)) Close("the room server " + redirect.server + " cannot be reached");
    }

    // What the link tells.
    void Answered() override {
        greetBy = std::chrono::steady_clock::now() + settings.connectTimeout;
        Send(wire::Hello{wire::ProtocolVersion, nickname});
    }
    void Received(std::span<const std::uint8_t> bytes) override { Handle(bytes); }
    void Lost() override { Lost("no answer from " + ToString(server)); }
    bool Full() const override { return events.size() >= MostEventsPerPoll; }

    void FollowRedirect() {
        const wire::Redirect& r = *following;
        if (r.kind == wire::JoinKind::ByNameOrCreate)
            Send(wire::JoinOrCreateRoom{r.room, r.options, r.lobby});
        else
            Send(wire::JoinRoom{r.room});
    }
};

RoomClient::RoomClient(Settings settings, std::unique_ptr<RoomLink> link)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(link))) {}

RoomClient::~RoomClient() = default;

ClientState RoomClient::State() const {
    return impl_->state;
}

int RoomClient::LocalActorNumber() const {
    return impl_->state == ClientState::Joined || impl_->state == ClientState::Leaving ? impl_->actor : 0;
}

ServerAddress RoomClient::Server() const {
    return impl_->server;
}

bool RoomClient::Connect(const ServerAddress& server, const std::string& nickname) {
    Impl& i = *impl_;
    if (i.state != ClientState::Disconnected) return false;
    // The nickname goes out as the server takes it: plain text within a name's length.
    i.nickname = wire::Plain(nickname, wire::MaxNameLength);
    i.triedFallback = false;
    i.cause.clear();
    i.following.reset();
    // The server a closing one named first, the one asked for next (last when it was just lost), then
    // the others of its directory.
    i.untried.clear();
    const auto add = [&](const ServerAddress& address) {
        if (std::none_of(i.untried.begin(), i.untried.end(),
                         [&](const ServerAddress& a) { return SameServer(a, address); }))
            i.untried.push_back(address);
    };
    if (i.movingTo) add(*i.movingTo);
    if (!i.lostServer || !SameServer(*i.lostServer, server)) add(server);
    for (const ServerAddress& other : i.directoryServers) add(other);
    add(server);
    while (!i.untried.empty()) {
        const ServerAddress next = i.untried.front();
        i.untried.erase(i.untried.begin());
        if (i.Open(next)) {
            i.state = ClientState::Connecting;
            return true;
        }
    }
    i.server = server;
    i.Emit(NetworkEvent::Kind::Disconnected, "the room server " + ToString(server) + " cannot be reached");
    return true;
}

void RoomClient::Disconnect() {
    Impl& i = *impl_;
    if (i.state == ClientState::Disconnected) return;
    i.Close("disconnected by the client");
}

bool RoomClient::JoinLobby(const Lobby& lobby) {
    Impl& i = *impl_;
    if (!i.CanJoin() || !wire::IsValidName(lobby.name) || lobby.name.find('/') != std::string::npos)
        return false;
    i.lobby = ToWire(lobby);
    i.Send(wire::JoinLobby{*i.lobby});
    return true;
}

bool RoomClient::LeaveLobby() {
    Impl& i = *impl_;
    if (i.state != ClientState::JoinedLobby) return false;
    i.Send(wire::LeaveLobby{});
    return true;
}

bool RoomClient::JoinRandomRoom() {
    Impl& i = *impl_;
    if (!i.CanJoin()) return false;
    i.Send(wire::JoinRandomRoom{i.lobby.value_or(wire::LobbyRef{})});
    i.StartJoin(wire::JoinKind::Random);
    return true;
}

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    Impl& i = *impl_;
    const auto wireOptions = ToWire(options);
    if (!i.CanJoin() || !wireOptions || !wire::IsValidName(name)) return false;
    i.Send(wire::CreateRoom{name, *wireOptions, i.lobby.value_or(wire::LobbyRef{})});
    i.StartJoin(wire::JoinKind::Create);
    return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
    Impl& i = *impl_;
    if (!i.CanJoin() || name.empty() || !wire::IsValidName(name)) return false;
    i.Send(wire::JoinRoom{name});
    i.StartJoin(wire::JoinKind::ByName);
    return true;
}

bool RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    Impl& i = *impl_;
    const auto wireOptions = ToWire(options);
    if (!i.CanJoin() || !wireOptions || name.empty() || !wire::IsValidName(name)) return false;
    i.Send(wire::JoinOrCreateRoom{name, *wireOptions, i.lobby.value_or(wire::LobbyRef{})});
    i.StartJoin(wire::JoinKind::ByNameOrCreate);
    return true;
}

bool RoomClient::LeaveRoom(bool /*becomeInactive*/) {
    Impl& i = *impl_;
    if (i.state != ClientState::Joined) return false;
    i.Send(wire::LeaveRoom{});
    i.state = ClientState::Leaving;
    return true;
}

void RoomClient::SetNickName(const std::string& nickname) {
    Impl& i = *impl_;
    i.nickname = wire::Plain(nickname, wire::MaxNameLength);
    if (i.welcomed) i.Send(wire::SetNickname{i.nickname});
}

NetworkViewId RoomClient::CreateObject(const NetworkedObject& object) {
    Impl& i = *impl_;
    if (i.state != ClientState::Joined || object.templateName.size() > wire::MaxTemplateLength ||
        object.data.size() > wire::MaxObjectData)
        return 0;
    const NetworkViewId id = (static_cast<NetworkViewId>(i.actor) << 16) | i.nextSerial;
    i.nextSerial = static_cast<std::uint16_t>(i.nextSerial == 0xFFFF ? 1 : i.nextSerial + 1);
    wire::Object o;
    o.id = id;
    o.owner = i.actor;
    o.templateName = object.templateName;
    o.position = {object.position.x, object.position.y, object.position.z};
    o.rotation = {object.rotation.x, object.rotation.y, object.rotation.z, object.rotation.w};
    o.group = object.group;
    o.data = object.data;
    i.Send(wire::CreateObject{o});
    return id;
}

void RoomClient::SendState(NetworkViewId id, const std::vector<std::uint8_t>& state) {
    Impl& i = *impl_;
    if (i.state != ClientState::Joined || state.size() > wire::MaxStateLength) return;
    i.Send(wire::SendState{id, Time::unscaledTime(), state});
}

void RoomClient::DestroyObject(NetworkViewId id) {
    Impl& i = *impl_;
    if (i.state == ClientState::Joined) i.Send(wire::DestroyObject{id});
}

double RoomClient::SendClock() const {
    return WallSeconds();
}

std::optional<double> RoomClient::SendPhase() const {
    return impl_->state == ClientState::Joined ? impl_->sendPhase : std::nullopt;
}

void RoomClient::ReceiveUnwired(std::span<const std::uint8_t> message) {
    if (impl_->open) impl_->Handle(message);
}

std::vector<NetworkEvent> RoomClient::Poll() {
    Impl& i = *impl_;
    i.link->Poll(i);
    i.GreetingOverdue();
    return std::exchange(i.events, {});
}

} // namespace rw
