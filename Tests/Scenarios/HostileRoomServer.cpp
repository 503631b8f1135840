#include "Tests/Scenarios/HostileRoomServer.h"

#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <enet/enet.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace rw::test {
namespace {

using Clock = std::chrono::steady_clock;
namespace wire = rw::wire;

constexpr std::int32_t PlayersActor = 1;
// A car's state as a game writes it: its length, then place, rotation, velocity, four inputs, the
// lights and the indicators.
constexpr std::uint16_t CarStateSize = 14 * 4 + 2;
// New cars in one turn of the server's loop, which goes on hearing the player between turns.
constexpr int NewCarsPerTurn = 64;

std::vector<std::uint8_t> CarState(int index) {
    std::vector<std::uint8_t> state;
    wire::Writer out(state);
    out.U16(CarStateSize);
    out.F32(static_cast<float>(index % 40) * 8 - 160);
    out.F32(0.5f);
    out.F32(static_cast<float>(index / 40) * 8 - 160);
    for (const float r : {0.0f, 0.0f, 0.0f, 1.0f}) out.F32(r);
    for (int i = 0; i < 3 + 4; ++i) out.F32(0);
    out.U8(0);
    out.U8(0);
    return state;
}

} // namespace

struct HostileRoomServer::Impl {
    Settings settings;
    ENetHost* host = nullptr;
    ENetPeer* player = nullptr;
    std::atomic<bool> stop{false};
    std::atomic<bool> playerHasTheRoom{false};
    mutable std::mutex clockMutex;
    std::optional<double> playerClock;
    std::thread thread;

    bool inRoom = false;
    std::vector<std::uint32_t> cars;
    Clock::time_point started = Clock::now();
    Clock::time_point nextStates = Clock::now();
    std::uint64_t newCars = 0;
    std::mt19937 random{23};

    explicit Impl(Settings s) : settings(std::move(s)) {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        host = enet_host_create(&address, 4, wire::ChannelCount, 0, 0);
        if (host) thread = std::thread([this] { Run(); });
    }

    ~Impl() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (host) enet_host_destroy(host);
    }

    void SendBytes(const std::vector<std::uint8_t>& bytes, bool reliable) {
        if (!player) return;
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(player, reliable ? wire::ReliableChannel : wire::StateChannel, packet) != 0)
            enet_packet_destroy(packet);
    }
    template <class M> void Send(const M& message) { SendBytes(wire::Encode(message), true); }

    void Garbage() {
        std::uniform_int_distribution<int> byte(0, 255), length(1, 64);
        for (int i = 0; i < 8; ++i) {
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length(random)));
            for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
            SendBytes(bytes, true);
        }
        // A greeting with a byte too many is no greeting either.
        auto welcome = wire::Encode(wire::Welcome{});
        welcome.push_back(0);
        SendBytes(welcome, true);
    }

    wire::Object Car(std::int32_t owner, std::uint16_t serial) const {
        wire::Object car;
        car.id = (static_cast<std::uint32_t>(owner) << 16) | serial;
        car.owner = owner;
        car.templateName = settings.carTemplate;
        const auto index = static_cast<float>(owner * 16 + serial);
        car.position = {static_cast<float>(static_cast<int>(index) % 40) * 8 - 160, 0.5f,
                        static_cast<float>(static_cast<int>(index) / 40) * 8 - 160};
        return car;
    }

    void PutInTheRoom() {
        if (inRoom) return;
        inRoom = true;
        wire::RoomJoined joined{false, "Crowded", PlayersActor, {}};
        joined.members.push_back({PlayersActor, "Player"});
        for (int actor = 2; actor <= settings.members; ++actor)
            joined.members.push_back({actor, "P" + std::to_string(actor)});
        Send(joined);
        for (int actor = 2; actor <= settings.members; ++actor)
            for (int serial = 1; serial <= settings.carsPerMember; ++serial) {
                const wire::Object car = Car(actor, static_cast<std::uint16_t>(serial));
                cars.push_back(car.id);
                Send(wire::ObjectCreated{car});
            }
    }

    void Received(std::span<const std::uint8_t> bytes) {
        const auto type = wire::TypeOf(bytes);
        if (!type) return;
        if (settings.greeting == Greeting::Garbage) return Garbage();
        using T = wire::Type;
        switch (*type) {
        case T::Hello:
            if (settings.greeting == Greeting::Welcome) Send(wire::Welcome{});
            break;
        case T::JoinLobby:
            Send(wire::LobbyJoined{});
            break;
        case T::JoinRandomRoom:
        case T::CreateRoom:
        case T::JoinRoom:
        case T::JoinOrCreateRoom:
            PutInTheRoom();
            break;
        case T::LeaveRoom:
            Send(wire::RoomLeft{});
            inRoom = false;
            break;
        case T::SendState:
            if (const auto m = wire::Decode<wire::SendState>(bytes)) {
                std::lock_guard lock(clockMutex);
                playerClock = m->sentAt;
            }
            break;
        default:
            break;
        }
    }

    // The states of every car of the room, in as few packets as fit.
    void SendCarStates() {
        const double now = std::chrono::duration<double>(Clock::now() - started).count();
        std::vector<std::uint8_t> packet;
        wire::BeginStates(packet);
        std::size_t inPacket = 0;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const auto one = wire::Encode(wire::ObjectState{cars[i], now, CarState(static_cast<int>(i))});
            if (!wire::AppendState(packet, one)) {
                SendBytes(packet, false);
                wire::BeginStates(packet);
                inPacket = 0;
                wire::AppendState(packet, one);
            }
            ++inPacket;
        }
        if (inPacket > 0) SendBytes(packet, false);
    }

    void Traffic() {
        if (!inRoom || !player) return;
        switch (settings.traffic) {
        case Traffic::CarStates:
            if (Clock::now() < nextStates) return;
            nextStates += std::chrono::milliseconds(50);
            SendCarStates();
            break;
        case Traffic::StateFlood:
            SendCarStates();
            break;
        case Traffic::EndlessCars:
            // Each of the others makes one more car in turn, its serial after those it had.
            for (int i = 0; i < NewCarsPerTurn; ++i, ++newCars) {
                const auto others = static_cast<std::uint64_t>(settings.members - 1);
                const auto owner = static_cast<std::int32_t>(2 + newCars % others);
                const auto serial = static_cast<std::uint16_t>(
                    settings.carsPerMember + 1 + newCars / others % (0xFFFFu - settings.carsPerMember));
                Send(wire::ObjectCreated{Car(owner, serial)});
            }
            break;
        }
        enet_host_flush(host);
    }

    // Whether nothing sent reliably waits to be sent or acknowledged.
    bool AllAcknowledged() const {
        if (!player || !enet_list_empty(&player->sentReliableCommands)) return false;
        for (ENetListIterator it = enet_list_begin(&player->outgoingCommands);
             it != enet_list_end(&player->outgoingCommands); it = enet_list_next(it)) {
            const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
            if (command->command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) return false;
        }
        return true;
    }

    void Run() {
        const auto end = started + settings.lifetime;
        while (!stop && Clock::now() < end) {
            ENetEvent event;
            while (enet_host_service(host, &event, 1) > 0) {
                switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    if (!player) player = event.peer;
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    if (event.peer == player) Received({event.packet->data, event.packet->dataLength});
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (event.peer == player) {
                        player = nullptr;
                        inRoom = false;
                        playerHasTheRoom = false;
                    }
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
                }
            }
            Traffic();
            if (inRoom && !playerHasTheRoom && AllAcknowledged()) playerHasTheRoom = true;
        }
    }
};

HostileRoomServer::HostileRoomServer(Settings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

HostileRoomServer::~HostileRoomServer() = default;

std::uint16_t HostileRoomServer::Port() const {
    return impl_->host ? impl_->host->address.port : 0;
}

bool HostileRoomServer::PlayerHasTheRoom() const {
    return impl_->playerHasTheRoom;
}

std::optional<double> HostileRoomServer::PlayerClock() const {
    std::lock_guard lock(impl_->clockMutex);
    return impl_->playerClock;
}

} // namespace rw::test
