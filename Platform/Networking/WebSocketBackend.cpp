// The room service in a web browser: the room client over the browser's WebSocket, to the room
// server's WebSocket port (roomserver --ws-port), one binary message per room message. A page served
// over https reaches it as wss:// on its own port (through a reverse proxy), one served over http as
// ws://. Everything runs on the frame loop: the socket's callbacks only queue what came.

#include "Platform/Networking/RoomClient.h"

#include <emscripten/emscripten.h>

#include <vector>

namespace rw {
namespace {

// What may wait in the browser's send buffer before the states sent after it are dropped: past that they
// would be stale before they left (the server keeps to the same rule), and the next ones are fresher.
constexpr int StateBacklog = 16 << 10;

// The page's sockets, by number; each keeps what came until the frame takes it. (The JavaScript is
// formatted by hand.)
// clang-format off
EM_JS(int, roadwise_socket_open, (const char* host, int port), {
    const sockets = Module.roadwiseSockets || (Module.roadwiseSockets = new Map());
    Module.roadwiseNextSocket = (Module.roadwiseNextSocket || 0) + 1;
    const id = Module.roadwiseNextSocket;
    const secure = typeof location !== 'undefined' && location.protocol === 'https:';
    const name = UTF8ToString(host);
    const url = (secure ? 'wss://' : 'ws://') + (name.includes(':') ? '[' + name + ']' : name) + ':' + port +
                '/rooms';
    const entry = { socket: null, came: [] };
    try {
        entry.socket = new WebSocket(url);
    } catch (e) {
        return 0;
    }
    entry.socket.binaryType = 'arraybuffer';
    entry.socket.onopen = () => entry.came.push('open');
    entry.socket.onmessage = (e) => {
        if (e.data instanceof ArrayBuffer) entry.came.push(new Uint8Array(e.data));
    };
    entry.socket.onclose = () => entry.came.push('lost');
    sockets.set(id, entry);
    return id;
});

// A socket closes once what was sent on it has gone, in any case.
EM_JS(void, roadwise_socket_close, (int id), {
    const entry = Module.roadwiseSockets && Module.roadwiseSockets.get(id);
    if (!entry) return;
    Module.roadwiseSockets.delete(id);
    entry.socket.onopen = entry.socket.onmessage = entry.socket.onclose = null;
    entry.socket.close(1000);
});

// False when the message was not sent: a state while the send buffer is backed up, or the socket not open.
EM_JS(int, roadwise_socket_send, (int id, const std::uint8_t* bytes, int size, int reliable, int backlog), {
    const entry = Module.roadwiseSockets && Module.roadwiseSockets.get(id);
    if (!entry || entry.socket.readyState !== 1) return 0;
    if (!reliable && entry.socket.bufferedAmount > backlog) return 0;
    entry.socket.send(HEAPU8.slice(bytes, bytes + size));
    return 1;
});

EM_JS(int, roadwise_socket_open_now, (int id), {
    const entry = Module.roadwiseSockets && Module.roadwiseSockets.get(id);
    return entry && entry.socket.readyState === 1 ? 1 : 0;
});

// What came first: -1 nothing, -2 the socket opened, -3 it was lost, else the length of a message, which
// roadwise_socket_take copies out.
EM_JS(int, roadwise_socket_next, (int id), {
    const entry = Module.roadwiseSockets && Module.roadwiseSockets.get(id);
    if (!entry || entry.came.length === 0) return -1;
    const first = entry.came[0];
    if (first === 'open' || first === 'lost') {
        entry.came.shift();
        return first === 'open' ? -2 : -3;
    }
    return first.length;
});

EM_JS(void, roadwise_socket_take, (int id, std::uint8_t* into), {
    const entry = Module.roadwiseSockets.get(id);
    HEAPU8.set(entry.came.shift(), into);
});

// clang-format on

class WebSocketLink final : public RoomLink {
public:
    ~WebSocketLink() override { Close(); }

    // The browser gives up on a server that does not answer by itself; the room client's own deadline
    // for the greeting covers the rest.
    bool Open(const ServerAddress& server, std::chrono::milliseconds) override {
        Close();
        socket_ = roadwise_socket_open(server.host.c_str(), server.port);
        return socket_ != 0;
    }

    void Send(std::span<const std::uint8_t> message, bool reliable) override {
        if (socket_)
            roadwise_socket_send(socket_, message.data(), static_cast<int>(message.size()), reliable,
                                 StateBacklog);
    }

    void Close() override {
        if (socket_) roadwise_socket_close(socket_);
        socket_ = 0;
    }

    // What was sent leaves before the socket closes.
    void Leave() override { Close(); }

    void Greeted() override {}

    bool Answered() const override { return socket_ && roadwise_socket_open_now(socket_); }

    void Poll(Events& events) override {
        while (socket_ && !events.Full()) {
            const int next = roadwise_socket_next(socket_);
            if (next == -1) return;
            if (next == -2) {
                events.Answered();
            } else if (next == -3) {
                Close();
                events.Lost();
            } else {
                message_.resize(static_cast<std::size_t>(next));
                roadwise_socket_take(socket_, message_.data());
                events.Received(message_);
            }
        }
    }

private:
    int socket_ = 0;
    std::vector<std::uint8_t> message_;
};

} // namespace

std::unique_ptr<NetworkBackend> MakeNetworkBackend(NetworkBackendSettings settings) {
    return std::make_unique<RoomClient>(std::move(settings), std::make_unique<WebSocketLink>());
}

} // namespace rw
