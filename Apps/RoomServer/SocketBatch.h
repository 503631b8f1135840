#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace rw::rooms {

// The datagrams of one ENet host's socket, a batch at a time. ENet makes a system call of every
// datagram it sends or reads, and a server of thousands of players spends most of its time in those
// calls. While a batch is open on a thread (Scope), the sends to its socket are gathered and leave
// together in one sendmmsg at Flush (or when the batch is full), and its reads are taken from one
// recvmmsg of many datagrams. Every other socket, and this one on any other thread, goes straight to
// ENet's own calls.
class SocketBatch {
public:
    explicit SocketBatch(int socket);
    ~SocketBatch();
    SocketBatch(const SocketBatch&) = delete;
    SocketBatch& operator=(const SocketBatch&) = delete;

    // Opens the batch on this thread for its lifetime; it sends what is gathered when it closes.
    class Scope {
    public:
        explicit Scope(SocketBatch& batch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SocketBatch* previous_;
    };

    // Sends what was gathered.
    void Flush();
    // Whether datagrams were read from the socket that ENet has not taken yet (a wait for the
    // socket would not see them).
    bool HoldsReceived() const;
    // Datagrams sent, and system calls that sent them, since the batch was made.
    std::uint64_t DatagramsSent() const;
    std::uint64_t SendCalls() const;

private:
    struct Buffers;
    friend struct SocketCalls;
    std::unique_ptr<Buffers> buffers_;
};

} // namespace rw::rooms
