#include "Apps/RoomServer/WebSocketTransport.h"

#include "Apps/RoomServer/ConnectionGate.h"

#include <libwebsockets.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rw::rooms {
namespace {

using Clock = std::chrono::steady_clock;

// The connections accepted in one turn at most: a crowd connecting is taken in over a few turns.
constexpr int MostAcceptsPerTurn = 256;
// States wait for the socket only while less than this is queued for it: past that they are stale
// before they would leave, and the next ones are fresher.
constexpr std::size_t StateBacklog = 16 << 10;
// A client that reads so slowly that this much waits for it is let go: it holds no more of the
// server's memory.
constexpr std::size_t MostQueued = 4 << 20;
constexpr int ListenBacklog = 512;

std::string Shown(const sockaddr_in& address) {
    char host[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

class WebSocketTransport final : public Transport, ConnectionGate::Places {
public:
    WebSocketTransport(WebSocketTransportSettings settings, ConnectionEvents& events)
        : settings_(std::move(settings)), events_(events), gate_(settings_.halfOpenPerAddress, events, *this),
          places_(settings_.maxClients) {}

    ~WebSocketTransport() override {
        // Destroying the context closes every connection; the events hear of none of it.
        closing_ = true;
        if (context_) lws_context_destroy(context_);
        if (listener_ >= 0) close(listener_);
    }

    bool Start(std::string& error) override {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(settings_.port);
        if (inet_pton(AF_INET, settings_.bind.c_str(), &address.sin_addr) != 1) {
            error =
                "cannot listen for WebSocket connections on '" + settings_.bind + "': not an IPv4 address";
            return false;
        }
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (listener_ < 0 || setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, ListenBacklog) != 0) {
            error = "cannot listen for WebSocket connections on " + settings_.bind + ":" +
                    std::to_string(settings_.port) + " (" + std::strerror(errno) + ")";
            return false;
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);

        // What goes wrong reaches the server as its connections' events; libwebsockets logs nothing.
        lws_set_log_level(0, nullptr);
        protocols_[0] = {"roadwise-rooms", &WebSocketTransport::Callback, 0, 4096, 0, this, 0};
        protocols_[1] = {};
        const auto timeout = static_cast<std::uint16_t>(std::max<std::int64_t>(
            1, std::chrono::ceil<std::chrono::seconds>(settings_.peerTimeout).count()));
        retry_.secs_since_valid_ping = static_cast<std::uint16_t>(std::max(1, timeout / 2));
        retry_.secs_since_valid_hangup = timeout;
        lws_context_creation_info info{};
        info.port = CONTEXT_PORT_NO_LISTEN_SERVER;
        info.protocols = protocols_;
        info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
        info.timeout_secs = timeout;
        info.retry_and_idle_policy = &retry_;
        info.fd_limit_per_thread = static_cast<unsigned>(settings_.maxClients + 16);
        context_ = lws_create_context(&info);
        vhost_ = context_ ? lws_get_vhost_by_name(context_, "default") : nullptr;
        if (!vhost_) {
            error = "libwebsockets cannot start";
            return false;
        }
        return true;
    }

    std::uint16_t Port() const override { return port_; }

    bool TakeIn(std::chrono::milliseconds wait) override {
        handled_ = false;
        gate_.Recount();
        // What was queued since the last turn leaves, and what has come is read.
        Service();
        if (!handled_ && wait.count() > 0) {
            std::vector<pollfd> waits;
            AddWaits(waits);
            if (poll(waits.data(), waits.size(), static_cast<int>(wait.count())) > 0) Service();
        }
        return handled_;
    }

    bool AddWaits(std::vector<pollfd>& waits) const override {
        waits.push_back({listener_, POLLIN, 0});
        for (const Place& place : places_)
            if (place.wsi)
                waits.push_back({lws_get_socket_fd(place.wsi),
                                 static_cast<short>(POLLIN | (place.queued > 0 ? POLLOUT : 0)), 0});
        return false;
    }

    // What is queued leaves at the next turn's start, when the connections' sockets are written.
    void Flush() override {}
    void EndTurn() override {}

    std::uint32_t ServiceTime() const override {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
    }

    void Send(ConnectionId to, std::span<const std::uint8_t> message, Delivery delivery) override {
        Place& place = places_[to];
        if (!place.connected || place.closing) return;
        if (delivery == Delivery::Latest && place.queued >= StateBacklog) return;
        if (place.queued + message.size() > MostQueued) {
            events_.Refused(Refusal::Offender, [&] {
                return "disconnecting " + place.address + ": it does not read what the server sends";
            });
            place.closing = true;
            place.queue.clear();
            place.queued = 0;
            Wake(place);
            return;
        }
        std::vector<std::uint8_t> framed(LWS_PRE + message.size());
        std::copy(message.begin(), message.end(), framed.begin() + LWS_PRE);
        place.queue.push_back(std::move(framed));
        place.queued += message.size();
        Wake(place);
    }

    void SendToEach(std::span<const ConnectionId> to, std::span<const std::uint8_t> message,
                    Delivery delivery) override {
        for (const ConnectionId connection : to) Send(connection, message, delivery);
    }

    void Greeted(ConnectionId connection) override { places_[connection].greeted = true; }

    void Disconnect(ConnectionId connection, std::chrono::milliseconds keepOut) override {
        Place& place = places_[connection];
        if (keepOut.count() > 0) gate_.KeepOut(place.host, keepOut);
        place.closing = true;
        Wake(place);
    }

    // The server's unwired connections are those of its ENet transport (TransportPair): a WebSocket one
    // is never made.
    std::optional<ConnectionId> ConnectUnwired() override { return std::nullopt; }
    void ReceiveUnwired(ConnectionId, std::span<const std::uint8_t>) override {}
    void DisconnectUnwired(ConnectionId) override {}

private:
    struct Place {
        // Holds a connection, from its acceptance until it has closed; handed to the events as one
        // once its WebSocket handshake is done, until it ends.
        bool taken = false;
        bool connected = false;
        bool greeted = false;
        bool closing = false;
        // Whether a message is coming in, and whether it is longer than the longest, its rest dropped.
        bool inMessage = false;
        bool overlong = false;
        lws* wsi = nullptr;
        ConnectionGate::Address host = 0;
        std::string address;
        Clock::time_point since{};
        // The message coming in, in pieces.
        std::vector<std::uint8_t> incoming;
        // What waits for the socket, each with room before it for the frame's header, and its bytes.
        std::deque<std::vector<std::uint8_t>> queue;
        std::size_t queued = 0;
    };

    // The places as the gate looks at them.
    void EachHalfOpen(
        const std::function<void(std::size_t, ConnectionGate::Address, Clock::time_point)>& each) override {
        for (std::size_t i = 0; i < places_.size(); ++i)
            if (places_[i].taken && !places_[i].greeted && !places_[i].closing)
                each(i, places_[i].host, places_[i].since);
    }

    std::size_t FreePlaces() const override {
        return static_cast<std::size_t>(
            std::count_if(places_.begin(), places_.end(), [](const Place& p) { return !p.taken; }));
    }

    std::string ShownAt(std::size_t place) const override { return places_[place].address; }

    void LetGo(std::size_t index) override {
        Place& place = places_[index];
        if (place.connected) {
            place.connected = false;
            events_.Dropped(static_cast<ConnectionId>(index));
        }
        // It closes at once, its place free for the newcomer; its closing is not told again.
        lws* wsi = place.wsi;
        place = Place{};
        if (wsi) {
            lws_set_opaque_user_data(wsi, nullptr);
            lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
        }
    }

    void Wake(Place& place) {
        if (place.wsi) lws_callback_on_writable(place.wsi);
    }

    // Accepts the connections waiting, those the gate admits, and has libwebsockets read and write.
    void Service() {
        for (int accepted = 0; accepted < MostAcceptsPerTurn; ++accepted) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const int socket =
                accept4(listener_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socket < 0) break;
            Adopt(socket, from);
        }
        lws_service(context_, -1);
    }

    void Adopt(int socket, const sockaddr_in& from) {
        if (from.sin_family != AF_INET || !gate_.Admit(from.sin_addr.s_addr, [&] { return Shown(from); })) {
            close(socket);
            return;
        }
        const auto free =
            std::find_if(places_.begin(), places_.end(), [](const Place& p) { return !p.taken; });
        if (free == places_.end()) {
            close(socket);
            return;
        }
        *free = Place{};
        free->taken = true;
        free->host = from.sin_addr.s_addr;
        free->address = Shown(from);
        free->since = Clock::now();
        lws* wsi = lws_adopt_socket_vhost(vhost_, socket);
        if (!wsi) {
            *free = Place{};
            return;
        }
        free->wsi = wsi;
        lws_set_opaque_user_data(wsi, &*free);
    }

    ConnectionId IdOf(const Place& place) const { return static_cast<ConnectionId>(&place - places_.data()); }

    // The connection in a place ended.
    void Ended(ConnectionId id) {
        Place& place = places_[id];
        const bool wasConnected = place.connected;
        place = Place{};
        if (wasConnected) events_.Disconnected(id);
    }

    void Received(Place& place, lws* wsi, const std::uint8_t* data, std::size_t size) {
        if (!place.inMessage) {
            place.inMessage = true;
            place.incoming.clear();
            place.overlong = false;
        }
        if (!place.overlong) {
            if (place.incoming.size() + size + lws_remaining_packet_payload(wsi) >
                ConnectionGate::MaxAssembledPacket) {
                place.overlong = true;
                place.incoming.clear();
                events_.Overlong(IdOf(place));
            } else {
                place.incoming.insert(place.incoming.end(), data, data + size);
            }
        }
        if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return;
        place.inMessage = false;
        if (place.overlong) return;
        handled_ = true;
        if (place.connected && !place.closing) events_.Received(IdOf(place), place.incoming);
        place.incoming.clear();
    }

    // Writes what waits while the socket takes it; -1 closes the connection.
    int Write(Place& place, lws* wsi) {
        while (!place.queue.empty() && !lws_send_pipe_choked(wsi)) {
            std::vector<std::uint8_t>& framed = place.queue.front();
            const std::size_t size = framed.size() - LWS_PRE;
            if (lws_write(wsi, framed.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size))
                return -1;
            place.queued -= size;
            place.queue.pop_front();
        }
        if (!place.queue.empty()) {
            lws_callback_on_writable(wsi);
            return 0;
        }
        if (!place.closing) return 0;
        lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
    }

    static int Callback(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t length) {
        auto* self =
            static_cast<WebSocketTransport*>(lws_get_protocol(wsi) ? lws_get_protocol(wsi)->user : nullptr);
        auto* place = static_cast<Place*>(lws_get_opaque_user_data(wsi));
        if (!self || self->closing_ || !place) return 0;
        switch (reason) {
        case LWS_CALLBACK_ESTABLISHED:
            place->connected = true;
            self->handled_ = true;
            self->events_.Connected(self->IdOf(*place), place->address);
            break;
        case LWS_CALLBACK_RECEIVE:
            self->Received(*place, wsi, static_cast<const std::uint8_t*>(in), length);
            break;
        case LWS_CALLBACK_SERVER_WRITEABLE:
            return self->Write(*place, wsi);
        case LWS_CALLBACK_WSI_DESTROY:
            lws_set_opaque_user_data(wsi, nullptr);
            self->handled_ = true;
            self->Ended(self->IdOf(*place));
            break;
        default:
            break;
        }
        return 0;
    }

    WebSocketTransportSettings settings_;
    ConnectionEvents& events_;
    ConnectionGate gate_;
    std::vector<Place> places_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    lws_protocols protocols_[2]{};
    lws_retry_bo_t retry_{};
    lws_context* context_ = nullptr;
    lws_vhost* vhost_ = nullptr;
    // Whether the turn handed anything over; whether the transport is going away.
    bool handled_ = false;
    bool closing_ = false;
};

} // namespace

std::unique_ptr<Transport> MakeWebSocketTransport(WebSocketTransportSettings settings,
                                                  ConnectionEvents& events) {
    return std::make_unique<WebSocketTransport>(std::move(settings), events);
}

} // namespace rw::rooms
