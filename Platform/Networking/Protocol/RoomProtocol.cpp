#include "Platform/Networking/Protocol/RoomProtocol.h"

#include "Platform/Networking/Protocol/PlainText.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace rw::wire {
namespace {
constexpr std::size_t MaxTextLength = 255;
} // namespace

// Reader::Lobby refuses a slash in the name, so a plain lobby read from a packet can't share a key
// with an sql one.
std::string LobbyKey(const LobbyRef& lobby) {
    return lobby.sql ? "sql/" + lobby.name : lobby.name;
}

bool IsValidName(std::string_view name) {
    return name.size() <= MaxNameLength && IsPlainText(name);
}

std::optional<Type> TypeOf(std::span<const std::uint8_t> packet) {
    if (packet.empty()) return std::nullopt;
    return static_cast<Type>(packet[0]);
}

bool Writer::Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), bytes, bytes + size);
    return true;
}

bool Writer::U8(std::uint8_t v) {
    out_.push_back(v);
    return true;
}

bool Writer::U16(std::uint16_t v) {
    const std::uint8_t b[] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    return Bytes(b, sizeof b);
}

bool Writer::U32(std::uint32_t v) {
    const std::uint8_t b[] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                              std::uint8_t(v >> 24)};
    return Bytes(b, sizeof b);
}

bool Writer::F32(float v) {
    return U32(std::bit_cast<std::uint32_t>(v));
}

bool Writer::F64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return U32(static_cast<std::uint32_t>(bits)) && U32(static_cast<std::uint32_t>(bits >> 32));
}

bool Writer::Name(const std::string& v) {
    // The length byte carries the cut size, so the fields after an overlong name still line up.
    const std::size_t size = std::min(v.size(), MaxNameLength);
    return U8(static_cast<std::uint8_t>(size)) && Bytes(v.data(), size);
}

bool Writer::Text(const std::string& v) {
    const std::size_t size = std::min(v.size(), MaxTextLength);
    return U8(static_cast<std::uint8_t>(size)) && Bytes(v.data(), size);
}

bool Writer::Lobby(const LobbyRef& v) {
    return Name(v.name) && U8(v.sql ? 1 : 0);
}

bool Writer::Options(const wire::Options& v) {
    return U8(static_cast<std::uint8_t>((v.visible ? 1 : 0) | (v.open ? 2 : 0))) && U8(v.maxPlayers);
}

// The owner isn't written: ObjectCreated sends it ahead of the body, and for CreateObject it is
// the sender. The body is at most 4 + 1 + 64 + 12 + 16 + 1 + 2 + 2048 = 2148 bytes, well under
// MaxClientMessage.
bool Writer::ObjectBody(const Object& v) {
    const std::size_t templateSize = std::min(v.templateName.size(), MaxTemplateLength);
    const std::size_t dataSize = std::min(v.data.size(), MaxObjectData);
    U32(v.id);
    U8(static_cast<std::uint8_t>(templateSize));
    Bytes(v.templateName.data(), templateSize);
    for (const float f : v.position) F32(f);
    for (const float f : v.rotation) F32(f);
    U8(v.group);
    U16(static_cast<std::uint16_t>(dataSize));
    return Bytes(v.data.data(), dataSize);
}

// No length goes out, so this has to be a message's last field: the reader takes all that is left.
bool Writer::Rest(const std::vector<std::uint8_t>& v, std::size_t max) {
    return Bytes(v.data(), std::min(v.size(), max));
}

bool Writer::States(const std::vector<RelayedState>& v) {
    const std::size_t count = std::min(v.size(), MaxStatesPerPacket);
    U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = std::min(v[i].state.size(), MaxStateLength);
        U32(v[i].id);
        F64(v[i].sentAt);
        U16(static_cast<std::uint16_t>(size));
        Bytes(v[i].state.data(), size);
    }
    return true;
}

void BeginStates(std::vector<std::uint8_t>& out) {
    // The two zeros are the 16-bit count, which AppendState raises in place.
    out.assign({static_cast<std::uint8_t>(Type::ObjectStates), 0, 0});
}

// Expects a whole state packet, at least StateHeader bytes long, that does not lie in `out`, since
// the inserts may move its storage. On false `out` is unchanged.
bool AppendState(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> statePacket) {
    const std::size_t size = statePacket.size() - StateHeader;
    const std::size_t count = out[1] | (std::size_t(out[2]) << 8);
    // Each state adds 12 bytes of id and clock, 2 of length and its own bytes. With 100-byte
    // states that is 114 each: ten bring the packet to 3 + 1140 = 1143 bytes, and an eleventh
    // would make 1257, over the limit of 1200.
    if (out.size() + StateHeader - 1 + 2 + size > MaxStatesPacket || count >= MaxStatesPerPacket)
        return false;
    // The id and the clock as they came, then the length and the state.
    out.insert(out.end(), statePacket.begin() + 1, statePacket.begin() + StateHeader);
    Writer(out).U16(static_cast<std::uint16_t>(size));
    out.insert(out.end(), statePacket.begin() + StateHeader, statePacket.end());
    out[1] = static_cast<std::uint8_t>(count + 1);
    out[2] = static_cast<std::uint8_t>((count + 1) >> 8);
    return true;
}

bool Writer::Rooms(const std::vector<ListedRoom>& v) {
    const std::size_t count = std::min(v.size(), MaxListedRooms);
    U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const ListedRoom& r = v[i];
        Name(r.name);
        U8(r.players);
        U8(r.maxPlayers);
        // The bits are not those of Options, where visible is 1 and open is 2. An open room that
        // is hidden gives 1 here but 2 there.
        U8(static_cast<std::uint8_t>((r.open ? 1 : 0) | (r.visible ? 2 : 0) | (r.removed ? 4 : 0)));
    }
    return true;
}

bool Writer::Members(const std::vector<Member>& v) {
    const std::size_t count = std::min(v.size(), MaxRoomMembers);
    U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        I32(v[i].actor);
        Name(v[i].nickname);
    }
    return true;
}

bool Writer::Addresses(const std::vector<std::string>& v) {
    const std::size_t count = std::min(v.size(), MaxListedServers);
    U8(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) Text(v[i]);
    return true;
}

bool Reader::Take(std::size_t size, const std::uint8_t*& at) {
    // at_ never passes the end, so the subtraction can't wrap. A failure consumes nothing and
    // sticks, even for a later, shorter read. Values out of range don't set failed_; they only
    // return false, so callers must stop there.
    if (failed_ || data_.size() - at_ < size) {
        failed_ = true;
        return false;
    }
    at = data_.data() + at_;
    at_ += size;
    return true;
}

bool Reader::U8(std::uint8_t& v) {
    const std::uint8_t* p;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
}

bool Reader::Bool(bool& v) {
    std::uint8_t b = 0;
    if (!U8(b) || b > 1) return false;
    v = b == 1;
    return true;
}

bool Reader::U16(std::uint16_t& v) {
    const std::uint8_t* p;
    if (!Take(2, p)) return false;
    v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool Reader::I16(std::int16_t& v) {
    std::uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool Reader::U32(std::uint32_t& v) {
    const std::uint8_t* p;
    if (!Take(4, p)) return false;
    // Widened before the shift: a top byte of 0x80 or more, shifted by 24 as an int, would run
    // into the sign bit.
    v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
        (std::uint32_t(p[3]) << 24);
    return true;
}

bool Reader::I32(std::int32_t& v) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool Reader::F32(float& v) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    v = std::bit_cast<float>(u);
    // NaN and infinity are refused, so no position or rotation that decodes holds one.
    return std::isfinite(v);
}

bool Reader::F64(double& v) {
    std::uint32_t low = 0, high = 0;
    if (!U32(low) || !U32(high)) return false;
    v = std::bit_cast<double>(std::uint64_t(low) | (std::uint64_t(high) << 32));
    return std::isfinite(v);
}

bool Reader::String(std::string& v, std::size_t max) {
    std::uint8_t size = 0;
    const std::uint8_t* p;
    if (!U8(size) || size > max || !Take(size, p)) return false;
    v.assign(reinterpret_cast<const char*>(p), size);
    return true;
}

bool Reader::Name(std::string& v) {
    return String(v, MaxNameLength) && IsValidName(v);
}

bool Reader::Text(std::string& v) {
    return String(v, MaxTextLength);
}

bool Reader::Kind(JoinKind& v) {
    std::uint8_t k = 0;
    if (!U8(k) || k > static_cast<std::uint8_t>(JoinKind::ByNameOrCreate)) return false;
    v = static_cast<JoinKind>(k);
    return true;
}

bool Reader::Lobby(LobbyRef& v) {
    return Name(v.name) && Bool(v.sql) && v.name.find('/') == std::string::npos;
}

bool Reader::Options(wire::Options& v) {
    std::uint8_t flags = 0;
    if (!U8(flags) || flags > 3 || !U8(v.maxPlayers)) return false;
    v.visible = flags & 1;
    v.open = flags & 2;
    // The writer doesn't check this range: a maxPlayers of 0 or 65 is sent but refused here.
    return v.maxPlayers >= 1 && v.maxPlayers <= MaxRoomPlayers;
}

bool Reader::ObjectBody(Object& v) {
    std::uint16_t dataSize = 0;
    const std::uint8_t* data;
    if (!U32(v.id) || !String(v.templateName, MaxTemplateLength) || v.templateName.empty()) return false;
    for (const char c : v.templateName)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    for (float& f : v.position)
        if (!F32(f)) return false;
    for (float& f : v.rotation)
        if (!F32(f)) return false;
    if (!U8(v.group) || !U16(dataSize) || dataSize > MaxObjectData || !Take(dataSize, data)) return false;
    v.data.assign(reinterpret_cast<const char*>(data), dataSize);
    return true;
}

bool Reader::Rest(std::vector<std::uint8_t>& v, std::size_t max) {
    // Too long a remainder is refused rather than cut. Nothing left is fine and gives an empty
    // vector.
    if (failed_ || data_.size() - at_ > max) return false;
    v.assign(data_.begin() + static_cast<std::ptrdiff_t>(at_), data_.end());
    at_ = data_.size();
    return true;
}

bool Reader::States(std::vector<RelayedState>& v) {
    std::uint16_t count = 0;
    // A packet fresh from BeginStates, with count 0, does not decode. The count is bounded before
    // the resize, so a few bytes can't ask for a huge allocation.
    if (!U16(count) || count == 0 || count > MaxStatesPerPacket) return false;
    v.resize(count);
    for (RelayedState& s : v) {
        std::uint16_t size = 0;
        const std::uint8_t* p;
        if (!U32(s.id) || !F64(s.sentAt) || !U16(size) || size > MaxStateLength || !Take(size, p))
            return false;
        s.state.assign(p, p + size);
    }
    return true;
}

bool Reader::Rooms(std::vector<ListedRoom>& v) {
    std::uint16_t count = 0;
    // An empty list is valid here, unlike in States.
    if (!U16(count) || count > MaxListedRooms) return false;
    v.resize(count);
    for (ListedRoom& r : v) {
        std::uint8_t flags = 0;
        if (!Name(r.name) || !U8(r.players) || !U8(r.maxPlayers) || !U8(flags) || flags > 7) return false;
        r.open = flags & 1;
        r.visible = flags & 2;
        r.removed = flags & 4;
    }
    return true;
}

bool Reader::Members(std::vector<Member>& v) {
    std::uint16_t count = 0;
    if (!U16(count) || count > MaxRoomMembers) return false;
    v.resize(count);
    for (Member& m : v)
        if (!I32(m.actor) || !Name(m.nickname)) return false;
    return true;
}

bool Reader::Addresses(std::vector<std::string>& v) {
    std::uint8_t count = 0;
    if (!U8(count) || count > MaxListedServers) return false;
    v.resize(count);
    for (std::string& address : v)
        if (!Text(address)) return false;
    return true;
}

} // namespace rw::wire
