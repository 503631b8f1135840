#include "Apps/RoomServer/EnetTransport.h"

#include "Apps/RoomServer/ConnectionGate.h"
#include "Apps/RoomServer/SocketBatch.h"

#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <poll.h>

namespace rw::rooms {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int SocketBuffer = 4 << 20;
// ENet puts together no longer packet from its fragments (longer ones are dropped as they come).
constexpr std::size_t MaxAssembledPacket = ConnectionGate::MaxAssembledPacket;
// The socket reads of one turn at most (each takes in up to 256 datagrams).
constexpr int MaxReadsPerTurn = 64;

std::string Shown(const ENetAddress& address) {
    char host[64] = "?";
    enet_address_get_host_ip(&address, host, sizeof host);
    return std::string(host) + ":" + std::to_string(address.port);
}

class EnetTransport final : public Transport, ConnectionGate::Places {
public:
    EnetTransport(EnetTransportSettings settings, ConnectionEvents& events)
        : settings_(std::move(settings)), events_(events),
          gate_(settings_.halfOpenPerAddress, events, *this) {}

    ~EnetTransport() override {
        if (!host_) return;
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (places_[i].connected) enet_peer_disconnect_now(&host_->peers[i], 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }

    bool Start(std::string& error) override {
        static const bool enetReady = enet_initialize() == 0;
        if (!enetReady) {
            error = "ENet cannot start";
            return false;
        }
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, settings_.bind.c_str()) != 0 &&
            enet_address_set_host(&address, settings_.bind.c_str()) != 0) {
            error = "cannot listen on '" + settings_.bind + "': not an address";
            return false;
        }
        address.port = settings_.port;
        host_ = enet_host_create(&address, settings_.maxClients, wire::ChannelCount, 0, 0);
        if (!host_) {
            error = "cannot listen on " + settings_.bind + ":" + std::to_string(settings_.port) +
                    " (the port may be in use)";
            return false;
        }
        places_.resize(host_->peerCount);
        socketBatch_ = std::make_unique<SocketBatch>(host_->socket);
        host_->maximumPacketSize = MaxAssembledPacket;
        host_->intercept = &EnetTransport::Screen;
        // Room for bursts of states while the loop is busy (the system may grant less).
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, SocketBuffer);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, SocketBuffer);
        return true;
    }

    std::uint16_t Port() const override { return host_ ? host_->address.port : 0; }

    bool TakeIn(std::chrono::milliseconds wait) override {
        // The turn's datagrams go out together when it ends.
        turn_.emplace(*socketBatch_);
        ENetEvent event;
        serving = this;
        gate_.Recount();
        // The turn takes in what has come, or waits up to `wait` for something that makes an event:
        // datagrams read meanwhile that make none (a refused handshake, say) do not end the wait.
        const auto until = Clock::now() + wait;
        int got;
        while ((got = enet_host_service(host_, &event, 0)) == 0) {
            // What ENet sent meanwhile (answers, a disconnection) leaves before the turn reads on.
            socketBatch_->Flush();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) break;
            if (socketBatch_->HoldsReceived()) continue;
            pollfd socket{host_->socket, POLLIN, 0};
            if (poll(&socket, 1, static_cast<int>(left.count())) <= 0) break;
        }
        const bool handled = got > 0;
        // ENet stops reading the socket at a connection's coming or going, which it hands over at once:
        // the turn reads on after it, or a crowd connecting would be taken in one a turn.
        for (int reads = 1; got > 0; ++reads) {
            const bool stoppedReading =
                event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT;
            Handle(event);
            got = enet_host_check_events(host_, &event);
            while (got > 0) {
                Handle(event);
                got = enet_host_check_events(host_, &event);
            }
            if (stoppedReading && reads < MaxReadsPerTurn) got = enet_host_service(host_, &event, 0);
        }
        serving = nullptr;
        return handled;
    }

    bool AddWaits(std::vector<pollfd>& waits) const override {
        if (socketBatch_->HoldsReceived()) return true;
        waits.push_back({host_->socket, POLLIN, 0});
        return false;
    }

    void Flush() override { enet_host_flush(host_); }

    void EndTurn() override { turn_.reset(); }

    std::uint32_t ServiceTime() const override { return host_->serviceTime; }

    void Send(ConnectionId to, std::span<const std::uint8_t> message, Delivery delivery) override {
        ENetPacket* packet = Packet(message, delivery);
        if (enet_peer_send(&host_->peers[to], ChannelOf(delivery), packet) != 0) enet_packet_destroy(packet);
    }

    void SendToEach(std::span<const ConnectionId> to, std::span<const std::uint8_t> message,
                    Delivery delivery) override {
        ENetPacket* packet = Packet(message, delivery);
        for (const ConnectionId connection : to)
            enet_peer_send(&host_->peers[connection], ChannelOf(delivery), packet);
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }

    void Greeted(ConnectionId connection) override { places_[connection].greeted = true; }

    void Disconnect(ConnectionId connection, std::chrono::milliseconds keepOut) override {
        ENetPeer& peer = host_->peers[connection];
        if (keepOut.count() > 0) gate_.KeepOut(peer.address.host, keepOut);
        enet_peer_disconnect_later(&peer, 0);
    }

    std::optional<ConnectionId> ConnectUnwired() override {
        ENetPeer* peer = enet_host_connect(host_, &host_->address, wire::ChannelCount, 0);
        if (!peer) return std::nullopt;
        // As a completed handshake leaves it: counted as connected, so that what is sent to it is queued.
        enet_peer_on_connect(peer);
        peer->state = ENET_PEER_STATE_CONNECTED;
        Connected(*peer);
        return IdOf(*peer);
    }

    void ReceiveUnwired(ConnectionId connection, std::span<const std::uint8_t> message) override {
        if (places_[connection].connected) events_.Received(connection, message);
    }

    void DisconnectUnwired(ConnectionId connection) override {
        ENetPeer& peer = host_->peers[connection];
        Disconnected(peer);
        enet_peer_reset(&peer);
    }

private:
    // What the transport knows of each place (peer) of its host.
    struct Place {
        // Handed to the events as a connection, not ended yet; and whether its client greeted.
        bool connected = false;
        bool greeted = false;
        // Since when the place has held a connection that has not greeted (known by its connection id).
        enet_uint32 connectId = 0;
        Clock::time_point waitingSince{};
    };

    ConnectionId IdOf(const ENetPeer& peer) const { return static_cast<ConnectionId>(&peer - host_->peers); }

    static ENetPacket* Packet(std::span<const std::uint8_t> message, Delivery delivery) {
        return enet_packet_create(message.data(), message.size(),
                                  delivery == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    }

    static std::uint8_t ChannelOf(Delivery delivery) {
        return delivery == Delivery::Reliable ? wire::ReliableChannel : wire::StateChannel;
    }

    void Connected(ENetPeer& peer) {
        enet_peer_ping_interval(&peer, wire::PingIntervalOf(peer.connectID));
        enet_peer_timeout(&peer, 0, static_cast<enet_uint32>(settings_.peerTimeout.count()),
                          static_cast<enet_uint32>(settings_.peerTimeout.count()));
        // States are small and the latest wins: none is held back to ease a link whose round trips vary.
        enet_peer_throttle_configure(&peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        Place& place = places_[IdOf(peer)];
        place.connected = true;
        place.greeted = false;
        WaitingSince(peer, Clock::now());
        events_.Connected(IdOf(peer), Shown(peer.address));
    }

    void Disconnected(ENetPeer& peer) {
        Place& place = places_[IdOf(peer)];
        if (!place.connected) return;
        place.connected = false;
        events_.Disconnected(IdOf(peer));
    }

    void Handle(ENetEvent& event) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            Connected(*event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            Disconnected(*event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (places_[IdOf(*event.peer)].connected)
                events_.Received(IdOf(*event.peer), {event.packet->data, event.packet->dataLength});
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // The transport being serviced on this thread, for Screen.
    static inline thread_local EnetTransport* serving = nullptr;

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
                   !serving->gate_.Admit(host->receivedAddress.host,
                                         [&from = host->receivedAddress] { return Shown(from); });
        return serving->OverlongFragment(peerId, data + header, size - header);
    }

    bool OverlongFragment(std::uint16_t peerId, const std::uint8_t* commands, std::size_t size) {
        if (peerId >= host_->peerCount) return false;
        const ENetPeer& peer = host_->peers[peerId];
        if (!places_[peerId].connected || peer.address.host != host_->receivedAddress.host ||
            peer.address.port != host_->receivedAddress.port)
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
                    // Told once: a client already being let go may send its first fragment again
                    // before it hears, and what it sends then goes unread, as its messages do.
                    if (ENET_NET_TO_HOST_32(command.sendFragment.fragmentNumber) == 0)
                        events_.Overlong(peerId);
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

    bool HalfOpen(const ENetPeer& p) const {
        const bool handshaking = p.state >= ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
                                 p.state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
        const Place& place = places_[IdOf(p)];
        return handshaking || (p.state == ENET_PEER_STATE_CONNECTED && place.connected && !place.greeted);
    }

    // When the connection in a place was first seen; one seen for the first time is the newest.
    Clock::time_point WaitingSince(const ENetPeer& p, Clock::time_point now) {
        Place& place = places_[IdOf(p)];
        if (place.connectId != p.connectID) {
            place.connectId = p.connectID;
            place.waitingSince = now;
        }
        return place.waitingSince;
    }

    // The places as the gate looks at them.
    void EachHalfOpen(
        const std::function<void(std::size_t, ConnectionGate::Address, Clock::time_point)>& each) override {
        const auto now = Clock::now();
        for (const ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p)
            if (HalfOpen(*p)) each(IdOf(*p), p->address.host, WaitingSince(*p, now));
    }

    std::size_t FreePlaces() const override {
        return static_cast<std::size_t>(
            std::count_if(host_->peers, host_->peers + host_->peerCount,
                          [](const ENetPeer& p) { return p.state == ENET_PEER_STATE_DISCONNECTED; }));
    }

    std::string ShownAt(std::size_t place) const override { return Shown(host_->peers[place].address); }

    void LetGo(std::size_t place) override {
        if (Place& p = places_[place]; p.connected) {
            p.connected = false;
            events_.Dropped(static_cast<ConnectionId>(place));
        }
        enet_peer_reset(&host_->peers[place]);
    }

    EnetTransportSettings settings_;
    ConnectionEvents& events_;
    ENetHost* host_ = nullptr;
    // The host's datagrams, sent and read a batch a turn; the batch of the turn under way.
    std::unique_ptr<SocketBatch> socketBatch_;
    std::optional<SocketBatch::Scope> turn_;
    std::vector<Place> places_;
    ConnectionGate gate_;
};

} // namespace

std::unique_ptr<Transport> MakeEnetTransport(EnetTransportSettings settings, ConnectionEvents& events) {
    return std::make_unique<EnetTransport>(std::move(settings), events);
}

} // namespace rw::rooms
