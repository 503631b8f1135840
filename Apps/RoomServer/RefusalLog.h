#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace rw::rooms {

// What the server refused, by kind.
enum class Refusal {
    Malformed, // not a well-formed message
    Oversized, // longer than a client may send
    Forbidden, // well formed, but not the sender's to send
    Flooding,  // past the rate a client may send at
    Offender,  // a client let go for the refused messages it kept sending
    Silent,    // a connection let go for never greeting
    Version,   // a client of another protocol version
    Handshake, // a connection request past the cap of those not yet greeted from one address
    Cooling,   // a connection request from the address of a client let go a moment ago
    Crowded,   // a connection request while every place is taken, none to make way for it
    MadeWay,   // a connection that had not greeted, let go to make way for a newcomer
};
constexpr std::size_t RefusalKinds = 11;

// The server's log under a flood: every refusal is counted by kind and the first few of each kind in
// a period get a line of their own; so do the first lines of the server's ordinary events (the
// connections and rooms). The period ends with one line giving the counts of what was refused and
// of the lines held back, so that a flood of connections or of bad messages does not flood the log.
class RefusalLog {
public:
    using Sink = std::function<void(const std::string&)>;
    explicit RefusalLog(Sink write) : write_(std::move(write)) {}

    // Counts a refusal; its line is made and written only while the period's lines of its kind are
    // few.
    void Refused(Refusal kind, const std::function<std::string()>& line);
    // A line of the server's ordinary events.
    void Event(const std::string& line);
    // Ends the period (of `length`): the counts of what it refused and held back, when there are any.
    void EndPeriod(std::chrono::milliseconds length);

    // Lines of one kind of refusal, and of events, written in a period.
    static constexpr int RefusalLines = 3;
    static constexpr int EventLines = 40;

private:
    Sink write_;
    std::array<std::uint64_t, RefusalKinds> refused_{};
    std::array<int, RefusalKinds> written_{};
    int events_ = 0;
    std::uint64_t heldBack_ = 0;
};

} // namespace rw::rooms
