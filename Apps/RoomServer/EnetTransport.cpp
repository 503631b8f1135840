#include "Apps/RoomServer/EnetTransport.h"

#include "Apps/RoomServer/SocketBatch.h"

#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <poll.h>

namespace rw::rooms {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int SocketBuffer = 4 << 20;
// ENet puts together no longer packet from its fragments (longer ones are dropped as they come).
constexpr std::size_t MaxAssembledPacket = 64 << 10;
// The socket reads of one turn at most (each takes in up to 256 datagrams).
constexpr int MaxReadsPerTurn = 64;

std::string Shown(const ENetAddress& address) {
    char host[64] = "?";
    enet_address_get_host_ip(&address, host, sizeof host);
    return std::string(host) + ":" + std::to_string(address.port);
}

class EnetTransport final : public Transport {
public:
    EnetTransport(EnetTransportSettings settings, ConnectionEvents& events)
        : settings_(std::move(settings)), events_(events) {}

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
        halfOpenCounted_ = false;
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
        if (keepOut.count() > 0) {
            const auto now = Clock::now();
            std::erase_if(keptOut_, [&](const auto& entry) { return entry.second <= now; });
            keptOut_[peer.address.host] = now + keepOut;
        }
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
                   !serving->AdmitHandshake(host->receivedAddress);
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

    void CountHalfOpen() {
        halfOpenByAddress_.clear();
        freePlaces_ = 0;
        const auto now = Clock::now();
        for (const ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
            if (p->state == ENET_PEER_STATE_DISCONNECTED) ++freePlaces_;
            if (!HalfOpen(*p)) continue;
            ++halfOpenByAddress_[p->address.host];
            WaitingSince(*p, now);
        }
        CountMostHalfOpen();
        halfOpenCounted_ = true;
    }

    void CountMostHalfOpen() {
        mostHalfOpen_ = 0;
        for (const auto& [address, count] : halfOpenByAddress_)
            mostHalfOpen_ = std::max(mostHalfOpen_, count);
    }

    // Every place taken: the oldest connection that has not greeted, of the addresses that hold the most
    // such, makes way for a request from an address that holds less than half as many. A flood from
    // however many addresses thus leaves a place to a newcomer, whose address holds none, and the
    // newcomer greets long before its connection could be the oldest of the most; while addresses that
    // hold about as many as each other keep what they hold rather than take each other's places.
    bool MakeWay(int requesterHolds) {
        if (2 * requesterHolds >= mostHalfOpen_) return false;
        const auto now = Clock::now();
        ENetPeer* oldest = nullptr;
        Clock::time_point oldestSince = Clock::time_point::max();
        for (ENetPeer* p = host_->peers; p < host_->peers + host_->peerCount; ++p) {
            if (!HalfOpen(*p)) continue;
            const auto holds = halfOpenByAddress_.find(p->address.host);
            if (holds == halfOpenByAddress_.end() || holds->second < mostHalfOpen_) continue;
            if (const auto since = WaitingSince(*p, now); since < oldestSince) {
                oldest = p;
                oldestSince = since;
            }
        }
        if (!oldest) return false;
        --halfOpenByAddress_[oldest->address.host];
        events_.Refused(Refusal::MadeWay, [&, name = Shown(oldest->address)] {
            return "letting " + name +
                   " go to make way for a newcomer: every place is taken and it has not greeted";
        });
        if (Place& place = places_[IdOf(*oldest)]; place.connected) {
            place.connected = false;
            events_.Dropped(IdOf(*oldest));
        }
        enet_peer_reset(oldest);
        ++freePlaces_;
        CountMostHalfOpen();
        return true;
    }

    bool AdmitHandshake(const ENetAddress& from) {
        if (const auto kept = keptOut_.find(from.host); kept != keptOut_.end()) {
            if (Clock::now() < kept->second) {
                events_.Refused(Refusal::Cooling, [&] {
                    return "refusing a connection request from " + Shown(from) +
                           ": a client from there was let go";
                });
                return false;
            }
            keptOut_.erase(kept);
        }
        if (!halfOpenCounted_) CountHalfOpen();
        int& halfOpen = halfOpenByAddress_[from.host];
        if (halfOpen >= settings_.halfOpenPerAddress) {
            events_.Refused(Refusal::Handshake, [&] {
                return "refusing a connection request from " + Shown(from) + ": " + std::to_string(halfOpen) +
                       " connections from there have not greeted yet";
            });
            return false;
        }
        if (freePlaces_ == 0 && !MakeWay(halfOpen)) {
            events_.Refused(Refusal::Crowded, [&] {
                return "refusing a connection request from " + Shown(from) + ": every place is taken, and " +
                       std::to_string(halfOpen) + " connections from there have not greeted yet";
            });
            return false;
        }
        ++halfOpen;
        mostHalfOpen_ = std::max(mostHalfOpen_, halfOpen);
        --freePlaces_;
        return true;
    }

    EnetTransportSettings settings_;
    ConnectionEvents& events_;
    ENetHost* host_ = nullptr;
    // The host's datagrams, sent and read a batch a turn; the batch of the turn under way.
    std::unique_ptr<SocketBatch> socketBatch_;
    std::optional<SocketBatch::Scope> turn_;
    std::vector<Place> places_;
    // The addresses that may not connect again until then (those of offenders let go).
    std::unordered_map<enet_uint32, Clock::time_point> keptOut_;
    // The connections not yet greeted, by address, and the free places: counted at the first connection
    // request of a turn, with those admitted and let go since taken into account, so that a flood of
    // requests costs one look at every place a turn.
    std::unordered_map<enet_uint32, int> halfOpenByAddress_;
    int mostHalfOpen_ = 0; // of one address
    std::size_t freePlaces_ = 0;
    bool halfOpenCounted_ = false;
};

} // namespace

std::unique_ptr<Transport> MakeEnetTransport(EnetTransportSettings settings, ConnectionEvents& events) {
    return std::make_unique<EnetTransport>(std::move(settings), events);
}

} // namespace rw::rooms
