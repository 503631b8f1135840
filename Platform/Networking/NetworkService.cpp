#include "Platform/Networking/NetworkService.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/NetworkBackend.h"
#include "Platform/Networking/NetworkSettings.h"
#include "Platform/Networking/NetworkView.h"
#include "Platform/Networking/RateAllowance.h"
#include "Platform/Resources.h"
#include "Platform/Time.h"

#include <algorithm>

namespace rw {

// The default clock is the engine's unscaled time, so a changed time scale does not alter the send
// rate. A backend with a clock of its own overrides this together with SendPhase, as the two
// values are compared with each other.
double NetworkBackend::SendClock() const {
    return Time::unscaledTime();
}
namespace {

struct ServiceState {
    NetworkBackend* backend = nullptr;
    std::string nickname;
    std::vector<NetworkCallbacks*> targets;
    std::string roomName;
    std::vector<RoomMember> members;
    std::optional<Lobby> lobby;
    // The local player's actor number in the room in hand.
    int actor = 0;
    // The room whose connection was lost, and the player's actor number there. Joined again before the
    // server has let the lost connection go, it still holds the player's former self and car: that
    // car is the player's own, not another's, and is not copied.
    std::string lostRoom;
    int lostActor = 0;
    int formerSelf = 0;
    // For the room in hand: the copies made lately, and whether one was not made for lack of room.
    RateAllowance copiesMade{CopiesMadePerSecond};
    bool toldOfCrowd = false;
};

// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds a complete record.
ServiceState& Service() {
    static ServiceState state;
    return state;
}

bool SameLobby(const Lobby& a, const Lobby& b) {
    return a.name == b.name && a.kind == b.kind;
}

bool Live(const NetworkView& view) {
    return view.viewId != 0 && !view.isDestroyed() && !view.gameObject().isDestroyed();
}

// The copy of a networked object with this id, or nullptr.
NetworkView* FindView(NetworkViewId id) {
    if (id == 0) return nullptr;
    for (NetworkView* view : NetworkView::All())
        if (view->viewId == id && Live(*view)) return view;
    return nullptr;
}

// Whether the client keeps a copy of one more object of `owner`: within the copies of a member and
// the members whose objects it copies.
bool RoomForCopyOf(int owner) {
    int ownersCopies = 0;
    std::vector<int> others;
    for (const NetworkView* view : NetworkView::All()) {
        if (!Live(*view) || view->IsMine()) continue;
        if (view->ownerActor == owner)
            ++ownersCopies;
        else if (std::find(others.begin(), others.end(), view->ownerActor) == others.end())
            others.push_back(view->ownerActor);
    }
    return ownersCopies < MaxCopiesPerMember &&
           (ownersCopies > 0 || static_cast<int>(others.size()) < MaxCopiedMembers);
}

// A connection lost in a room: the local player's own objects stay, for the next room to take in.
void KeepOwnObjects(int actor) {
    if (actor == 0) return;
    for (NetworkView* view : NetworkView::All())
        if (Live(*view) && view->ownerActor == actor) view->KeepForNextRoom();
}

// A new room takes in the objects kept from the last one where they are now, with their data.
void SendKeptObjects(NetworkBackend& backend) {
    for (NetworkView* view : NetworkView::All()) {
        if (!view->keptForNextRoom() || view->isDestroyed() || view->gameObject().isDestroyed()) continue;
        const Transform& at = view->transform();
        const NetworkedObject object{
            0,           backend.LocalActorNumber(), view->templateName, at.position(), at.rotation(),
            view->group, view->instantiationData};
        if (const NetworkViewId id = backend.CreateObject(object))
            view->JoinedNextRoom(id, object.ownerActor);
    }
}

// Every networked object ends with the room it belonged to.
void DestroyRoomObjects() {
    if (!Engine::Running()) return;
    const std::vector<NetworkView*> views = NetworkView::All();
    for (NetworkView* view : views)
        if (Live(*view)) GameObject::Destroy(&view->gameObject());
}

// Builds a copy of a template for a networked object, at its place, carrying its view.
NetworkView* BuildCopy(const NetworkedObject& object) {
    GameObject* copy = Resources::Instantiate(object.templateName);
    if (!copy) return nullptr;
    copy->transform().SetPosition(object.position);
    copy->transform().SetRotation(object.rotation);
    NetworkView* view = copy->GetComponent<NetworkView>();
    if (!view) view = &copy->AddComponent<NetworkView>();
    view->viewId = object.id;
    view->ownerActor = object.ownerActor;
    view->templateName = object.templateName;
    view->instantiationData = object.data;
    view->group = object.group;
    return view;
}

// A new room: what was made for the last one counts no more.
void EnterRoom(ServiceState& s) {
    s.copiesMade = RateAllowance{CopiesMadePerSecond};
    s.toldOfCrowd = false;
}

// Another member's object, copied here when there is room for it.
void CopyObject(const NetworkedObject& object) {
    ServiceState& s = Service();
    if (FindView(object.id)) return;
    if (!RoomForCopyOf(object.ownerActor) || !s.copiesMade.Take(Time::unscaledTime())) {
        if (!std::exchange(s.toldOfCrowd, true))
            Debug::LogWarning("The room holds more networked objects than this client keeps (those of " +
                              std::to_string(MaxCopiedMembers) + " other members, " +
                              std::to_string(MaxCopiesPerMember) + " each, at most " +
                              std::to_string(static_cast<int>(CopiesMadePerSecond)) +
                              " made a second): the others are not shown");
        return;
    }
    if (!BuildCopy(object))
        Debug::LogWarning("The networked object " + std::to_string(object.id) + " of template '" +
                          object.templateName + "' could not be made");
}

template <class F> void Notify(F&& call) {
    // A target may register or unregister others (or itself) while it is called.
    const auto targets = Service().targets;
    // Walking the copy keeps the loop valid when the real list changes. The lookup in the real
    // list skips a target removed by an earlier callback, which may be gone already; one added
    // meanwhile first hears the next event.
    for (NetworkCallbacks* target : targets)
        if (std::find(Service().targets.begin(), Service().targets.end(), target) != Service().targets.end())
            call(*target);
}

void Deliver(const NetworkEvent& event) {
    ServiceState& s = Service();
    using Kind = NetworkEvent::Kind;
    switch (event.kind) {
    case Kind::ConnectedToMaster:
        Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
        break;
    case Kind::JoinedLobby:
        Notify([](NetworkCallbacks& t) { t.OnJoinedLobby(); });
        break;
    case Kind::JoinRandomFailed:
        Notify([&](NetworkCallbacks& t) { t.OnJoinRandomFailed(event.code, event.text); });
        break;
    case Kind::JoinRoomFailed:
        Notify([&](NetworkCallbacks& t) { t.OnJoinRoomFailed(event.code, event.text); });
        break;
    case Kind::CreateRoomFailed:
        Notify([&](NetworkCallbacks& t) { t.OnCreateRoomFailed(event.code, event.text); });
        break;
    case Kind::CreatedRoom:
        Notify([](NetworkCallbacks& t) { t.OnCreatedRoom(); });
        break;
    case Kind::JoinedRoom:
        s.formerSelf = event.text == s.lostRoom ? s.lostActor : 0;
        s.lostRoom.clear();
        s.roomName = event.text;
        s.members = event.members;
        s.actor = s.backend->LocalActorNumber();
        EnterRoom(s);
        if (Engine::Running()) SendKeptObjects(*s.backend);
        Notify([](NetworkCallbacks& t) { t.OnJoinedRoom(); });
        break;
    case Kind::RoomListUpdate:
        Notify([&](NetworkCallbacks& t) { t.OnRoomListUpdate(event.rooms); });
        break;
    case Kind::LeftRoom:
        s.roomName.clear();
        s.members.clear();
        s.actor = 0;
        DestroyRoomObjects();
        Notify([](NetworkCallbacks& t) { t.OnLeftRoom(); });
        break;
    case Kind::LeftLobby:
        s.lobby.reset();
        Notify([](NetworkCallbacks& t) { t.OnLeftLobby(); });
        break;
    case Kind::Disconnected:
        if (!s.roomName.empty()) {
            s.lostRoom = std::exchange(s.roomName, {});
            s.lostActor = s.actor;
        }
        s.members.clear();
        s.lobby.reset();
        if (Engine::Running()) KeepOwnObjects(std::exchange(s.actor, 0));
        DestroyRoomObjects();
        Notify([&](NetworkCallbacks& t) { t.OnDisconnected(event.text); });
        break;
    case Kind::PlayerEntered:
        // A member is in a room once, and a room holds no more than the largest room may.
        if (std::any_of(s.members.begin(), s.members.end(),
                        [&](const RoomMember& m) { return m.actorNumber == event.member.actorNumber; }) ||
            static_cast<int>(s.members.size()) >= MaxRoomMembers)
            break;
        s.members.push_back(event.member);
        Notify([&](NetworkCallbacks& t) { t.OnPlayerEnteredRoom(event.member); });
        break;
    case Kind::PlayerLeft:
        if (event.member.actorNumber == s.formerSelf) s.formerSelf = 0;
        std::erase_if(s.members,
                      [&](const RoomMember& m) { return m.actorNumber == event.member.actorNumber; });
        Notify([&](NetworkCallbacks& t) { t.OnPlayerLeftRoom(event.member); });
        break;
    case Kind::ObjectCreated:
        // The local player's own objects exist already (or were destroyed meanwhile); the room only
        // confirms them.
        if (event.object.ownerActor == NetworkService::LocalActorNumber() || !Engine::Running() ||
            (s.formerSelf != 0 && event.object.ownerActor == s.formerSelf))
            break;
        CopyObject(event.object);
        break;
    case Kind::ObjectState:
        if (!Engine::Running()) break;
        if (NetworkView* view = FindView(event.object.id); view && !view->IsMine())
            view->Receive(event.state, event.sentAt);
        break;
    case Kind::ObjectDestroyed:
        if (!Engine::Running()) break;
        if (NetworkView* view = FindView(event.object.id); view && !view->IsMine())
            GameObject::Destroy(&view->gameObject());
        break;
    }
}

// Hands what the backend received to the service once per frame, on the frame loop.
class NetworkPump : public EngineSystem {
public:
    void FrameEnd() override {
        if (NetworkBackend* backend = Service().backend)
            for (const NetworkEvent& event : backend->Poll()) {
                Deliver(event);
                // A callback may have put another backend in use.
                if (Service().backend != backend) break;
            }
    }
};

void EnsurePump() {
    // The pump belongs to an engine, while a backend or target may be registered before one runs.
    // Hence the check is repeated on each request; the lookup keeps a second pump from being added
    // to the same engine.
    if (!Engine::Running()) return;
    Engine& engine = Engine::Current();
    if (!engine.GetSystem<NetworkPump>()) engine.AddSystem<NetworkPump>();
}

NetworkBackend* Ready() {
    EnsurePump();
    return Service().backend;
}

} // namespace

void NetworkService::Use(NetworkBackend* backend) {
    ServiceState& s = Service();
    s.backend = backend;
    s.roomName.clear();
    s.members.clear();
    s.lobby.reset();
    s.actor = s.lostActor = s.formerSelf = 0;
    s.lostRoom.clear();
    EnterRoom(s);
    EnsurePump();
}

NetworkBackend* NetworkService::Backend() {
    return Service().backend;
}

ClientState NetworkService::State() {
    const NetworkBackend* backend = Service().backend;
    return backend ? backend->State() : ClientState::Disconnected;
}

// Also true during transitions such as Joining or Leaving; IsConnectedAndReady is the one that
// excludes them.
bool NetworkService::IsConnected() {
    const ClientState state = State();
    return state != ClientState::Disconnected && state != ClientState::Connecting;
}

bool NetworkService::IsConnectedAndReady() {
    const ClientState state = State();
    return state == ClientState::ConnectedToMaster || state == ClientState::JoinedLobby ||
           state == ClientState::Joined;
}

// The backend's state can move on before the matching event is polled; the check keeps a room that
// is no longer current from being reported in between.
std::string NetworkService::CurrentRoomName() {
    return State() == ClientState::Joined ? Service().roomName : std::string();
}

std::vector<RoomMember> NetworkService::CurrentRoomMembers() {
    return State() == ClientState::Joined ? Service().members : std::vector<RoomMember>{};
}

int NetworkService::LocalActorNumber() {
    const NetworkBackend* backend = Service().backend;
    return backend ? backend->LocalActorNumber() : 0;
}

// The name is stored even without a backend, and ConnectUsingSettings passes it on later.
void NetworkService::SetNickName(const std::string& nickname) {
    Service().nickname = nickname;
    if (NetworkBackend* backend = Ready()) backend->SetNickName(nickname);
}

std::string NetworkService::NickName() {
    return Service().nickname;
}

ServerAddress NetworkService::ConfiguredServer() {
    return ConfiguredServerSetting().value_or(ServerAddress{});
}

bool NetworkService::ConnectUsingSettings() {
    NetworkBackend* backend = Ready();
    return backend && backend->Connect(ConfiguredServer(), Service().nickname);
}

bool NetworkService::JoinLobby(const Lobby& lobby) {
    NetworkBackend* backend = Ready();
    if (!backend || !backend->JoinLobby(lobby)) return false;
    Service().lobby = lobby;
    return true;
}

bool NetworkService::JoinRandomRoom() {
    NetworkBackend* backend = Ready();
    return backend && backend->JoinRandomRoom();
}

namespace {
// A room made in another lobby than the current one is made after entering that lobby.
bool EnterLobbyFor(NetworkBackend& backend, const Lobby* lobby) {
    if (!lobby) return true;
    const auto& current = Service().lobby;
    if (current && SameLobby(*current, *lobby)) return true;
    // With no lobby recorded, asking for the unnamed one sends nothing, as the client already
    // counts as being there. Coming from a lobby "a", the same wish does send a join first.
    if (!lobby->name.empty() || current) {
        if (!backend.JoinLobby(*lobby)) return false;
        Service().lobby = *lobby;
    }
    return true;
}
} // namespace

bool NetworkService::CreateRoom(const std::string& name, const RoomOptions& options, const Lobby* lobby) {
    NetworkBackend* backend = Ready();
    // The order matters: the lobby request has to go out before the create, and if it is refused
    // no room is asked for.
    return backend && EnterLobbyFor(*backend, lobby) && backend->CreateRoom(name, options);
}

bool NetworkService::JoinRoom(const std::string& name) {
    NetworkBackend* backend = Ready();
    return backend && backend->JoinRoom(name);
}

bool NetworkService::JoinOrCreateRoom(const std::string& name, const RoomOptions& options,
                                      const Lobby& lobby) {
    NetworkBackend* backend = Ready();
    return backend && EnterLobbyFor(*backend, &lobby) && backend->JoinOrCreateRoom(name, options);
}

bool NetworkService::LeaveRoom(bool becomeInactive) {
    NetworkBackend* backend = Ready();
    return backend && backend->LeaveRoom(becomeInactive);
}

bool NetworkService::LeaveLobby() {
    NetworkBackend* backend = Ready();
    return backend && backend->LeaveLobby();
}

void NetworkService::Disconnect() {
    if (NetworkBackend* backend = Ready()) backend->Disconnect();
}

// The local copy is built first, so an unknown template ends here and the room never hears of it.
// Only then does the backend announce the object and give the id.
GameObject* NetworkService::Instantiate(const std::string& templateName, const Vector3& position,
                                        const Quaternion& rotation, std::uint8_t group,
                                        const std::string& data) {
    NetworkBackend* backend = Ready();
    if (!backend || backend->State() != ClientState::Joined || !Engine::Running()) return nullptr;
    // Id 0 means not yet known to the room: a view with it sends no state and announces no
    // destruction, so the failed copy below can be destroyed without a message.
    NetworkedObject object{0, backend->LocalActorNumber(), templateName, position, rotation, group, data};
    NetworkView* view = BuildCopy(object);
    if (!view) return nullptr;
    view->viewId = backend->CreateObject(object);
    if (view->viewId == 0) {
        Debug::LogWarning("The networked object of template '" + templateName +
                          "' could not be sent to the room");
        GameObject::Destroy(&view->gameObject());
        return nullptr;
    }
    return &view->gameObject();
}

// Null and repeated targets are ignored, so one target gets one call per event. The pointer is
// kept without ownership: a target must be removed before it is destroyed.
void NetworkService::AddCallbackTarget(NetworkCallbacks* target) {
    auto& targets = Service().targets;
    if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
        targets.push_back(target);
    EnsurePump();
}

void NetworkService::RemoveCallbackTarget(NetworkCallbacks* target) {
    std::erase(Service().targets, target);
}

} // namespace rw
