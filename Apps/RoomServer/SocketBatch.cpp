#include "Apps/RoomServer/SocketBatch.h"

#include <enet/enet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <vector>

namespace rw::rooms {
namespace {

// Datagrams a batch holds each way; ENet's are no longer than its largest MTU.
constexpr std::size_t BatchLength = 64;
constexpr std::size_t DatagramSize = ENET_PROTOCOL_MAXIMUM_MTU;

thread_local SocketBatch* openBatch = nullptr;

// ENet's own call of the given name, the one this file stands in front of.
template <class F> F Next(const char* name) {
    auto* next = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!next) {
        std::fprintf(stderr, "ENet's %s is missing: %s\n", name, dlerror());
        std::abort();
    }
    return next;
}

// Slots of datagrams with their addresses, ready for sendmmsg or recvmmsg.
struct Slots {
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(BatchLength * DatagramSize);
    std::array<sockaddr_in, BatchLength> addresses{};
    std::array<iovec, BatchLength> vectors{};
    std::array<mmsghdr, BatchLength> messages{};

    Slots() {
        for (std::size_t i = 0; i < BatchLength; ++i) {
            vectors[i] = {data.data() + i * DatagramSize, DatagramSize};
            messages[i].msg_hdr.msg_name = &addresses[i];
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
    }
};

} // namespace

struct SocketBatch::Buffers {
    int socket;
    Slots out, in;
    std::size_t outCount = 0;
    std::size_t inCount = 0, inNext = 0;
    std::uint64_t datagramsSent = 0, sendCalls = 0;
};

SocketBatch::SocketBatch(int socket) : buffers_(std::make_unique<Buffers>()) {
    buffers_->socket = socket;
}

SocketBatch::~SocketBatch() = default;

SocketBatch::Scope::Scope(SocketBatch& batch) : previous_(openBatch) {
    openBatch = &batch;
}

SocketBatch::Scope::~Scope() {
    openBatch->Flush();
    openBatch = previous_;
}

void SocketBatch::Flush() {
    Buffers& b = *buffers_;
    std::size_t done = 0;
    while (done < b.outCount) {
        const int sent =
            sendmmsg(b.socket, &b.out.messages[done], static_cast<unsigned>(b.outCount - done), MSG_NOSIGNAL);
        ++b.sendCalls;
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            b.datagramsSent += static_cast<std::uint64_t>(sent);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break; // the socket's buffer is full: the rest are lost, as a datagram that would block is
        } else if (errno != EINTR) {
            ++done; // this one cannot go (its address, say): the others still may
        }
    }
    b.outCount = 0;
}

bool SocketBatch::HoldsReceived() const {
    return buffers_->inNext < buffers_->inCount;
}

std::uint64_t SocketBatch::DatagramsSent() const {
    return buffers_->datagramsSent;
}

std::uint64_t SocketBatch::SendCalls() const {
    return buffers_->sendCalls;
}

// ENet's socket calls for an open batch's socket.
struct SocketCalls {
    static SocketBatch::Buffers* For(ENetSocket socket) {
        return openBatch && openBatch->buffers_->socket == socket ? openBatch->buffers_.get() : nullptr;
    }

    static int Send(SocketBatch::Buffers& b, const ENetAddress* address, const ENetBuffer* buffers,
                    std::size_t count) {
        std::size_t length = 0;
        for (std::size_t i = 0; i < count; ++i) length += buffers[i].dataLength;
        if (length > DatagramSize || !address) return -1;
        if (b.outCount == BatchLength) openBatch->Flush();
        const std::size_t slot = b.outCount++;
        std::uint8_t* to = b.out.data.data() + slot * DatagramSize;
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(to, buffers[i].data, buffers[i].dataLength);
            to += buffers[i].dataLength;
        }
        b.out.vectors[slot].iov_len = length;
        sockaddr_in& sin = b.out.addresses[slot];
        sin = {};
        sin.sin_family = AF_INET;
        sin.sin_port = htons(address->port);
        sin.sin_addr.s_addr = address->host;
        b.out.messages[slot].msg_hdr.msg_namelen = sizeof sin;
        return static_cast<int>(length);
    }

    // A datagram that did not fit ENet's buffers is passed over, as ENet passes over one cut short.
    static int Receive(SocketBatch::Buffers& b, ENetAddress* address, ENetBuffer* buffers,
                       std::size_t count) {
        for (;;) {
            if (b.inNext == b.inCount && !Read(b)) return errno != 0 ? -1 : 0;
            const mmsghdr& m = b.in.messages[b.inNext];
            const std::uint8_t* from = b.in.data.data() + b.inNext * DatagramSize;
            const sockaddr_in& sin = b.in.addresses[b.inNext];
            ++b.inNext;
            std::size_t room = 0;
            for (std::size_t i = 0; i < count; ++i) room += buffers[i].dataLength;
            if ((m.msg_hdr.msg_flags & MSG_TRUNC) || m.msg_len > room) continue;
            for (std::size_t i = 0, left = m.msg_len; left > 0; ++i) {
                const std::size_t part = std::min(left, buffers[i].dataLength);
                std::memcpy(buffers[i].data, from, part);
                from += part;
                left -= part;
            }
            if (address) {
                address->host = sin.sin_addr.s_addr;
                address->port = ntohs(sin.sin_port);
            }
            return static_cast<int>(m.msg_len);
        }
    }

    // Reads the datagrams waiting, as many as the batch holds; false when none is (errno is 0 then,
    // else the socket's error).
    static bool Read(SocketBatch::Buffers& b) {
        b.inNext = b.inCount = 0;
        for (mmsghdr& m : b.in.messages) {
            m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
            m.msg_hdr.msg_flags = 0;
        }
        int got;
        do got = recvmmsg(b.socket, b.in.messages.data(), BatchLength, MSG_DONTWAIT, nullptr);
        while (got < 0 && errno == EINTR);
        if (got <= 0) {
            if (got == 0 || errno == EAGAIN || errno == EWOULDBLOCK) errno = 0;
            return false;
        }
        b.inCount = static_cast<std::size_t>(got);
        return true;
    }
};

} // namespace rw::rooms

// ENet's socket calls, in front of its own: those on an open batch's socket are batched.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                size_t count) {
    if (auto* batch = rw::rooms::SocketCalls::For(socket))
        return rw::rooms::SocketCalls::Send(*batch, address, buffers, count);
    static const auto next =
        rw::rooms::Next<int (*)(ENetSocket, const ENetAddress*, const ENetBuffer*, size_t)>(
            "enet_socket_send");
    return next(socket, address, buffers, count);
}

extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                                   size_t count) {
    if (auto* batch = rw::rooms::SocketCalls::For(socket))
        return rw::rooms::SocketCalls::Receive(*batch, address, buffers, count);
    static const auto next =
        rw::rooms::Next<int (*)(ENetSocket, ENetAddress*, ENetBuffer*, size_t)>("enet_socket_receive");
    return next(socket, address, buffers, count);
}
