#include "Platform/Networking/EnetBackend.h"

#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <enet/enet.h>

namespace rw {
namespace {

// What one Poll takes from the connection at most: a room's traffic is a few messages a frame, and a
// server that sends more than that waits for later frames (or loses it from the socket's buffer), so
// that the frame stays short and the game still hears a signal to end.
constexpr int MostPacketsPerPoll = 256;
// A server that acknowledges nothing for this long, in milliseconds, once it has greeted, is taken as
// lost: the player hears of it within a few seconds rather than ENet's half a minute.
constexpr enet_uint32 SilenceBeforeLost = 3000;

bool EnetReady() {
    // The static makes ENet start once, at the first connection, and remembers the result: after a
    // failure each later Open fails too.
    static const bool ready = enet_initialize() == 0;
    return ready;
}

class EnetLink final : public RoomLink {
public:
    ~EnetLink() override {
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        if (host_) enet_host_destroy(host_);
    }

    bool Open(const ServerAddress& server, std::chrono::milliseconds timeout) override {
        if (!EnetReady()) return false;
        // Servers left by redirects may still be saying goodbye.
        if (!host_) host_ = enet_host_create(nullptr, MaximumRedirects + 2, wire::ChannelCount, 0, 0);
        if (!host_) return false;
        ENetAddress address{};
        if (enet_address_set_host(&address, server.host.c_str()) != 0) return false;
        address.port = server.port;
        ENetPeer* opened = enet_host_connect(host_, &address, wire::ChannelCount, 0);
        if (!opened) return false;
        const auto wait = static_cast<enet_uint32>(timeout.count());
        enet_peer_timeout(opened, 0, wait, wait);
        enet_peer_ping_interval(opened, wire::PingIntervalOf(opened->connectID));
        peer_ = opened;
        return true;
    }

    void Send(std::span<const std::uint8_t> message, bool reliable) override {
        if (!peer_) return;
        ENetPacket* packet =
            enet_packet_create(message.data(), message.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(peer_, reliable ? wire::ReliableChannel : wire::StateChannel, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(host_);
    }

    void Close() override {
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        peer_ = nullptr;
    }

    void Leave() override {
        if (!peer_) return;
        enet_peer_disconnect_later(peer_, 0);
        enet_host_flush(host_);
        peer_ = nullptr;
    }

    void Greeted() override {
        if (peer_) enet_peer_timeout(peer_, 0, SilenceBeforeLost, SilenceBeforeLost);
    }

    bool Answered() const override { return peer_ && peer_->state == ENET_PEER_STATE_CONNECTED; }

    void Poll(Events& events) override {
        ENetEvent event;
        for (int packets = 0; packets < MostPacketsPerPoll && !events.Full() && host_ &&
                              enet_host_service(host_, &event, 0) > 0;
             ++packets) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (event.peer == peer_) events.Answered();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.peer == peer_) events.Received({event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // Not a server left behind by a redirect.
                if (event.peer == peer_) {
                    peer_ = nullptr;
                    events.Lost();
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

} // namespace

EnetBackend::EnetBackend() : EnetBackend(Settings{}) {}

EnetBackend::EnetBackend(Settings settings) : RoomClient(std::move(settings), std::make_unique<EnetLink>()) {}

std::unique_ptr<NetworkBackend> MakeNetworkBackend(NetworkBackendSettings settings) {
    return std::make_unique<EnetBackend>(std::move(settings));
}

} // namespace rw
