#include "Tests/Platform/Networking/FakeRooms.h"

#include "Platform/Time.h"

#include <algorithm>
#include <stdexcept>

namespace rw::test {

namespace {
using Kind = NetworkEvent::Kind;

NetworkEvent Event(Kind kind) {
    NetworkEvent e;
    e.kind = kind;
    return e;
}

RoomInfo InfoOf(const FakeRooms::Room& room, bool removed) {
    return {room.name,
            static_cast<int>(room.members.size()),
            room.options.maxPlayers,
            room.options.isOpen,
            room.options.isVisible,
            removed};
}
} // namespace

const FakeRooms::Room* FakeRooms::Find(const std::string& name) const {
    for (const auto& room : rooms_)
        if (room->name == name) return room.get();
    return nullptr;
}

// Reuses the const lookup. The cast only takes off the const that Find adds, since this method
// already needs a non-const FakeRooms.
FakeRooms::Room* FakeRooms::FindRoom(const std::string& name) {
    return const_cast<Room*>(Find(name));
}

// An empty name gets a numbered one, such as "Room 1". Each room has its own allocation, so the
// pointers clients keep in room_ stay valid while rooms_ grows. The final 1 is the first actor
// number to give out.
FakeRooms::Room& FakeRooms::Make(std::string name, const std::string& lobby, const RoomOptions& options) {
    if (name.empty()) name = "Room " + std::to_string(++madeRooms_);
    rooms_.push_back(std::make_unique<Room>(Room{std::move(name), lobby, options, {}, {}, 1}));
    return *rooms_.back();
}

// Puts the client in the room and tells both sides. The others are told before the newcomer joins
// the member list, so it gets no PlayerEntered about itself, while its JoinedRoom lists everyone
// including itself: the second to enter a new room is actor 2 and sees actors 1 and 2. Existing
// objects follow after JoinedRoom. Actor numbers only count up, so one that has left is not given
// out again within the room.
void FakeRooms::Enter(Room& room, FakeClient& client) {
    client.room_ = &room;
    client.actor_ = room.nextActor++;
    client.state_ = ClientState::Joined;
    const RoomMember member{client.actor_, client.nickname_};
    for (FakeClient* other : room.members) {
        NetworkEvent e = Event(Kind::PlayerEntered);
        e.member = member;
        other->Tell(e);
    }
    room.members.push_back(&client);
    NetworkEvent joined = Event(Kind::JoinedRoom);
    joined.text = room.name;
    for (FakeClient* m : room.members) joined.members.push_back({m->actor_, m->nickname_});
    client.Tell(joined);
    for (const NetworkedObject& object : room.objects) {
        NetworkEvent e = Event(Kind::ObjectCreated);
        e.object = object;
        client.Tell(e);
    }
    ListChanged(room, false);
}

// Takes the client out of its room, if it has one, and leaves state_ to the caller. The actor
// number is saved before it is reset because the messages and the search for the player's objects
// still need it.
void FakeRooms::Leave(FakeClient& client) {
    Room* room = std::exchange(client.room_, nullptr);
    const int actor = std::exchange(client.actor_, 0);
    client.objects_.clear();
    if (!room) return;
    std::erase(room->members, &client);
    for (FakeClient* other : room->members) {
        NetworkEvent left = Event(Kind::PlayerLeft);
        left.member = {actor, client.nickname_};
        other->Tell(left);
        for (const NetworkedObject& object : room->objects)
            if (object.ownerActor == actor) {
                NetworkEvent gone = Event(Kind::ObjectDestroyed);
                gone.object.id = object.id;
                other->Tell(gone);
            }
    }
    // Erased only after the loop above, which reads these objects to tell each remaining member
    // what has gone.
    std::erase_if(room->objects, [&](const NetworkedObject& o) { return o.ownerActor == actor; });
    const bool empty = room->members.empty();
    // The list update reads the room, so it must come before an empty room is freed.
    ListChanged(*room, empty);
    if (empty) std::erase_if(rooms_, [&](const auto& r) { return r.get() == room; });
}

// Sends only the changed room, and only to clients now in its lobby; the full list comes once,
// from JoinLobby.
void FakeRooms::ListChanged(const Room& room, bool removed) {
    for (FakeClient* client : clients_)
        if (client->state_ == ClientState::JoinedLobby && client->lobby_ == room.lobby) {
            NetworkEvent e = Event(Kind::RoomListUpdate);
            e.rooms.push_back(InfoOf(room, removed));
            client->Tell(e);
        }
}

// The address is registered here and taken out in the destructor, so a client must stay where it
// was built.
FakeClient::FakeClient(FakeRooms& rooms) : rooms_(rooms) {
    rooms_.clients_.push_back(this);
}

FakeClient::~FakeClient() {
    rooms_.Leave(*this);
    std::erase(rooms_.clients_, this);
}

// Records the name even when the request is refused, so requests_ shows everything that was asked.
// Only an allowed request queues an answer. Answers run after the caller has returned, which is
// why they capture their arguments by value.
bool FakeClient::Request(const char* name, bool allowed, std::function<void()> answer) {
    requests_.push_back(name);
    if (!allowed) return false;
    answers_.push_back(std::move(answer));
    return true;
}

bool FakeClient::Connect(const ServerAddress&, const std::string& nickname) {
    const bool allowed = state_ == ClientState::Disconnected;
    // Set at once, before any answer, so a second Connect ahead of the next Poll is refused. The
    // joining and leaving requests do likewise.
    if (allowed) state_ = ClientState::Connecting;
    return Request("Connect", allowed, [this, nickname] {
        nickname_ = nickname;
        state_ = ClientState::ConnectedToMaster;
        Tell(Event(Kind::ConnectedToMaster));
    });
}

void FakeClient::Disconnect() {
    if (state_ == ClientState::Disconnected) return;
    // Closed at once, as a connection is; the room sees the player go.
    Drop();
    // Drop has just recorded its own name as the last request; this replaces it, so the list shows
    // one Disconnect.
    requests_.back() = "Disconnect";
    NetworkEvent e = Event(Kind::Disconnected);
    e.text = "disconnected by the client";
    Tell(e);
}

// Cuts the client off without telling it: the others see it leave, its unanswered requests are
// discarded, and it gets no Disconnected event.
void FakeClient::Drop() {
    requests_.push_back("Drop");
    rooms_.Leave(*this);
    lobby_.reset();
    answers_.clear();
    state_ = ClientState::Disconnected;
}

void FakeClient::Lose(const std::string& cause) {
    Drop();
    NetworkEvent e = Event(Kind::Disconnected);
    e.text = cause;
    Tell(e);
}

bool FakeClient::JoinLobby(const Lobby& lobby) {
    return Request("JoinLobby", OnMaster(), [this, lobby] {
        lobby_ = lobby.name;
        state_ = ClientState::JoinedLobby;
        Tell(Event(Kind::JoinedLobby));
        NetworkEvent list = Event(Kind::RoomListUpdate);
        for (const auto& room : rooms_.rooms_)
            if (room->lobby == lobby.name && room->options.isVisible)
                list.rooms.push_back(InfoOf(*room, false));
        Tell(list);
    });
}

bool FakeClient::LeaveLobby() {
    return Request("LeaveLobby", state_ == ClientState::JoinedLobby, [this] {
        lobby_.reset();
        state_ = ClientState::ConnectedToMaster;
        Tell(Event(Kind::LeftLobby));
    });
}

bool FakeClient::JoinRandomRoom() {
    const bool allowed = OnMaster();
    if (allowed) state_ = ClientState::Joining;
    return Request("JoinRandomRoom", allowed, [this] {
        // The lobby is kept while joining, so only rooms made from the same lobby match. Clients
        // in no lobby share one fallback name and find each other's rooms.
        const std::string lobby = lobby_.value_or("");
        for (const auto& room : rooms_.rooms_)
            if (room->lobby == lobby && room->options.isOpen && room->options.isVisible &&
                static_cast<int>(room->members.size()) < room->options.maxPlayers) {
                rooms_.Enter(*room, *this);
                return;
            }
        state_ = Settled();
        NetworkEvent e = Event(Kind::JoinRandomFailed);
        e.code = 32760;
        e.text = "No match found";
        Tell(e);
    });
}

bool FakeClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    // A taken name is refused when asked, not in the answer.
    const bool allowed = OnMaster() && (name.empty() || !rooms_.Find(name));
    if (allowed) state_ = ClientState::Joining;
    return Request("CreateRoom", allowed, [this, name, options] {
        FakeRooms::Room& room = rooms_.Make(name, lobby_.value_or(""), options);
        Tell(Event(Kind::CreatedRoom));
        rooms_.Enter(room, *this);
    });
}

bool FakeClient::JoinRoom(const std::string& name) {
    const bool allowed = OnMaster();
    if (allowed) state_ = ClientState::Joining;
    return Request("JoinRoom", allowed, [this, name] {
        FakeRooms::Room* room = rooms_.FindRoom(name);
        if (room && room->options.isOpen &&
            static_cast<int>(room->members.size()) < room->options.maxPlayers) {
            rooms_.Enter(*room, *this);
            return;
        }
        state_ = Settled();
        NetworkEvent e = Event(Kind::JoinRoomFailed);
        e.code = 32758;
        e.text = "no room named '" + name + "'";
        Tell(e);
    });
}

bool FakeClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    const bool allowed = OnMaster();
    if (allowed) state_ = ClientState::Joining;
    return Request("JoinOrCreateRoom", allowed, [this, name, options] {
        if (FakeRooms::Room* room = rooms_.FindRoom(name)) {
            rooms_.Enter(*room, *this);
            return;
        }
        FakeRooms::Room& room = rooms_.Make(name, lobby_.value_or(""), options);
        Tell(Event(Kind::CreatedRoom));
        rooms_.Enter(room, *this);
    });
}

bool FakeClient::LeaveRoom(bool) {
    const bool allowed = state_ == ClientState::Joined;
    if (allowed) state_ = ClientState::Leaving;
    return Request("LeaveRoom", allowed, [this] {
        rooms_.Leave(*this);
        // Back on the master server, in no lobby.
        lobby_.reset();
        state_ = ClientState::ConnectedToMaster;
        Tell(Event(Kind::LeftRoom));
        Tell(Event(Kind::ConnectedToMaster));
    });
}

// Takes effect without a Poll for the maker, who gets the id back rather than an event. Ids come
// from one counter for all rooms, and 0 means the client is in no room.
NetworkViewId FakeClient::CreateObject(const NetworkedObject& object) {
    requests_.push_back("CreateObject");
    if (!room_) return 0;
    NetworkedObject made = object;
    made.id = ++rooms_.nextView_;
    made.ownerActor = actor_;
    room_->objects.push_back(made);
    objects_[made.id] = made;
    for (FakeClient* other : room_->members)
        if (other != this) {
            NetworkEvent e = Event(Kind::ObjectCreated);
            e.object = made;
            other->Tell(e);
        }
    return made.id;
}

// Passes the state on to the other members but does not store it, so a player who enters later
// gets the object as it was created. A state for an object the client does not own is silently
// ignored.
void FakeClient::SendState(NetworkViewId id, const std::vector<std::uint8_t>& state) {
    if (!room_) return;
    const auto owned =
        std::find_if(room_->objects.begin(), room_->objects.end(),
                     [&](const NetworkedObject& o) { return o.id == id && o.ownerActor == actor_; });
    if (owned == room_->objects.end()) return;
    for (FakeClient* other : room_->members)
        if (other != this) {
            NetworkEvent e = Event(Kind::ObjectState);
            e.object.id = id;
            e.state = state;
            e.sentAt = Time::unscaledTime();
            other->Tell(e);
        }
}

void FakeClient::DestroyObject(NetworkViewId id) {
    if (!room_) return;
    const auto before = room_->objects.size();
    std::erase_if(room_->objects,
                  [&](const NetworkedObject& o) { return o.id == id && o.ownerActor == actor_; });
    // An unchanged count means the id was unknown or another player's, so nobody is told.
    if (room_->objects.size() == before) return;
    objects_.erase(id);
    for (FakeClient* other : room_->members)
        if (other != this) {
            NetworkEvent e = Event(Kind::ObjectDestroyed);
            e.object.id = id;
            other->Tell(e);
        }
}

std::vector<NetworkEvent> FakeClient::Poll() {
    // An answer may ask for more (a leave then a disconnect): they run in order.
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        auto answer = std::move(answers_[i]);
        answer();
    }
    answers_.clear();
    std::vector<NetworkEvent> events = std::exchange(events_, {});
    for (const NetworkEvent& e : events) {
        if (e.kind == Kind::ObjectCreated) objects_[e.object.id] = e.object;
        if (e.kind == Kind::ObjectDestroyed) objects_.erase(e.object.id);
    }
    return events;
}

// Takes a client all the way into a room, polling after each request because the next one needs
// the state its answer sets. If no room matches, as for the first player, it creates one in the
// same lobby for later callers to find. Throws if the client was not disconnected or ends up
// outside a room.
void FakeClient::JoinFreeRide(const std::string& nickname) {
    if (!Connect({}, nickname)) throw std::logic_error(nickname + " is already connected");
    Poll();
    JoinLobby({"FreeRide", LobbyKind::Sql});
    Poll();
    JoinRandomRoom();
    for (const NetworkEvent& e : Poll())
        if (e.kind == Kind::JoinRandomFailed) {
            CreateRoom("", RoomOptions{});
            Poll();
        }
    if (state_ != ClientState::Joined) throw std::logic_error(nickname + " found no room");
}

} // namespace rw::test
