#include "Apps/RoomServer/RedisDirectory.h"

#include "Platform/Networking/Protocol/PlainText.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace rw::rooms {

std::string RedisAddress::Url() const {
    const bool bracketed = host.find(':') != std::string::npos;
    return "redis://" + (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

RedisAddress ParseRedisUrl(std::string_view url) {
    const auto fail = [&](std::string_view why) {
        throw std::invalid_argument("bad room directory address \"" + std::string(url) +
                                    "\": " + std::string(why) + " (expected redis://HOST:PORT)");
    };
    constexpr std::string_view scheme = "redis://";
    if (!url.starts_with(scheme)) fail("it does not start with redis://");
    const std::string_view rest = url.substr(scheme.size());
    if (std::any_of(rest.begin(), rest.end(), [](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '@' || c == '?' || c == '#';
        }))
        fail("only a host and a port may follow redis://");

    std::string_view host = rest;
    std::string_view port;
    bool hasPort = false;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) fail("an IPv6 host needs its closing ]");
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) fail("only a port may follow the host");
        hasPort = !after.empty();
        if (hasPort) port = after.substr(1);
    } else if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        if (rest.find(':', colon + 1) != std::string_view::npos) fail("an IPv6 host goes in brackets");
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        hasPort = true;
    }
    if (host.empty()) fail("no host");

    RedisAddress address{std::string(host)};
    if (hasPort) {
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (port.empty() || error != std::errc{} || end != port.data() + port.size() || number < 1 ||
            number > 65535)
            fail("the port must be a number from 1 to 65535");
        address.port = number;
    }
    return address;
}

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection attempt or a request may take before Redis counts as unreachable, and how
// long an unreachable Redis is left alone before the next attempt.
constexpr timeval RequestTimeout{0, 500'000};
constexpr std::chrono::seconds RetryPause{1};

// Every key of the directory starts with this, so that the directory can share a Redis.
constexpr std::string_view KeyPrefix = "roadwise:";

// Keys (after the prefix):
//   server:<server>    the server's load; expires unless refreshed
//   servers            every server that has registered, to find the expired ones
//   rooms:<server>     the names a server holds
//   room:<name>        hash: server, then once listed lobby, players, max, open, visible ("1"/"0")
//   lobby:<lobby>      the visible rooms of a lobby, scored by players
//   joinable:<lobby>   the open, visible, not full rooms of a lobby, scored by players
// A script's ARGV[1] is the prefix; a listed room comes back as
// {name, lobby, server, players, max, open, visible}.
constexpr std::string_view Prelude = R"lua(
local p = ARGV[1]
local known = {}
local function live(server)
  if known[server] == nil then known[server] = redis.call('EXISTS', p .. 'server:' .. server) == 1 end
  return known[server]
end
local function drop(name)
  local room = redis.call('HMGET', p .. 'room:' .. name, 'server', 'lobby')
  if room[1] then redis.call('SREM', p .. 'rooms:' .. room[1], name) end
  if room[2] then
    redis.call('ZREM', p .. 'lobby:' .. room[2], name)
    redis.call('ZREM', p .. 'joinable:' .. room[2], name)
  end
  redis.call('DEL', p .. 'room:' .. name)
end
local function dropServer(server)
  for _, name in ipairs(redis.call('SMEMBERS', p .. 'rooms:' .. server)) do
    if redis.call('HGET', p .. 'room:' .. name, 'server') == server then drop(name) end
  end
  redis.call('DEL', p .. 'rooms:' .. server, p .. 'server:' .. server)
  redis.call('SREM', p .. 'servers', server)
end
local function listed(name)
  local r = redis.call('HMGET', p .. 'room:' .. name, 'server', 'lobby', 'players', 'max', 'open', 'visible')
  if not r[1] or not r[2] or not live(r[1]) then return nil end
  return {name, r[2], r[1], r[3], r[4], r[5], r[6]}
end
)lua";

// ARGV: prefix, server, load, timeout in milliseconds. Answers 0 when the server had no entry (it is
// new, it was dropped, or Redis lost its data).
constexpr std::string_view RefreshScript = R"lua(
local known = redis.call('EXISTS', p .. 'server:' .. ARGV[2])
redis.call('SET', p .. 'server:' .. ARGV[2], ARGV[3], 'PX', ARGV[4])
redis.call('SADD', p .. 'servers', ARGV[2])
for _, server in ipairs(redis.call('SMEMBERS', p .. 'servers')) do
  if not live(server) then dropServer(server) end
end
return known
)lua";

// ARGV: prefix, server.
constexpr std::string_view RemoveServerScript = R"lua(
dropServer(ARGV[2])
return 1
)lua";

// ARGV: prefix, name, server. A name held by a server that has expired is free again.
constexpr std::string_view ClaimScript = R"lua(
local holder = redis.call('HGET', p .. 'room:' .. ARGV[2], 'server')
if holder then
  if holder == ARGV[3] or live(holder) then return 0 end
  drop(ARGV[2])
end
redis.call('HSET', p .. 'room:' .. ARGV[2], 'server', ARGV[3])
redis.call('SADD', p .. 'rooms:' .. ARGV[3], ARGV[2])
return 1
)lua";

// ARGV: prefix, name, lobby, server, players, max, open, visible. A name nobody holds (after Redis
// lost its data) is taken again; one another live server holds is left alone.
constexpr std::string_view PutScript = R"lua(
local name, lobby, server = ARGV[2], ARGV[3], ARGV[4]
local key = p .. 'room:' .. name
local holder = redis.call('HGET', key, 'server')
if holder ~= server then
  if holder and live(holder) then return 0 end
  if holder then drop(name) end
  redis.call('SADD', p .. 'rooms:' .. server, name)
end
local old = redis.call('HGET', key, 'lobby')
if old then
  redis.call('ZREM', p .. 'lobby:' .. old, name)
  redis.call('ZREM', p .. 'joinable:' .. old, name)
end
redis.call('HSET', key, 'server', server, 'lobby', lobby, 'players', ARGV[5], 'max', ARGV[6],
           'open', ARGV[7], 'visible', ARGV[8])
local players = tonumber(ARGV[5])
if ARGV[8] == '1' then
  redis.call('ZADD', p .. 'lobby:' .. lobby, players, name)
  if ARGV[7] == '1' and players < tonumber(ARGV[6]) then
    redis.call('ZADD', p .. 'joinable:' .. lobby, players, name)
  end
end
return 1
)lua";

// ARGV: prefix, name.
constexpr std::string_view RemoveRoomScript = R"lua(
drop(ARGV[2])
return 1
)lua";

// ARGV: prefix, name.
constexpr std::string_view FindScript = R"lua(
return listed(ARGV[2])
)lua";

// ARGV: prefix, lobby. Reads the fullest rooms a few at a time: the first is nearly always live.
constexpr std::string_view FindRandomScript = R"lua(
local from = 0
while true do
  local names = redis.call('ZREVRANGE', p .. 'joinable:' .. ARGV[2], from, from + 15)
  if #names == 0 then return nil end
  for _, name in ipairs(names) do
    local room = listed(name)
    if room then return room end
  end
  from = from + 16
end
)lua";

// ARGV: prefix.
constexpr std::string_view LiveServersScript = R"lua(
local out = {}
for _, server in ipairs(redis.call('SMEMBERS', p .. 'servers')) do
  if live(server) then out[#out + 1] = server end
end
return out
)lua";

// ARGV: prefix, lobby. The rooms one after another, seven values each.
constexpr std::string_view ListScript = R"lua(
local out = {}
for _, name in ipairs(redis.call('ZREVRANGE', p .. 'lobby:' .. ARGV[2], 0, -1)) do
  local room = listed(name)
  if room then
    for _, value in ipairs(room) do out[#out + 1] = value end
  end
end
return out
)lua";

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

constexpr size_t RoomValues = 7;

std::string_view Text(const redisReply& reply) {
    return reply.type == REDIS_REPLY_STRING ? std::string_view(reply.str, reply.len) : std::string_view();
}

std::optional<int> Number(const redisReply& reply) {
    const std::string_view text = Text(reply);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads a room from seven values of a script's answer; a room whose stored values are not ours (a name
// no client may give among them) is reported and skipped.
std::optional<ListedRoom> ReadRoom(redisReply* const* values, const RedisDirectory::LogLine& log) {
    for (size_t i = 0; i < RoomValues; ++i)
        if (values[i]->type != REDIS_REPLY_STRING) {
            log("room directory: a room in Redis is missing its values; it is skipped");
            return std::nullopt;
        }
    ListedRoom room{std::string(Text(*values[0])), std::string(Text(*values[1])),
                    std::string(Text(*values[2]))};
    if (!wire::IsValidName(room.name)) {
        log("room directory: the room \"" + wire::Escaped(room.name) +
            "\" in Redis has a name no client may give; it is skipped");
        return std::nullopt;
    }
    const auto players = Number(*values[3]);
    const auto maxPlayers = Number(*values[4]);
    if (!players || !maxPlayers) {
        log("room directory: the room \"" + wire::Escaped(room.name) +
            "\" in Redis has no readable player counts; it is skipped");
        return std::nullopt;
    }
    room.players = *players;
    room.maxPlayers = *maxPlayers;
    room.isOpen = Text(*values[5]) == "1";
    room.isVisible = Text(*values[6]) == "1";
    return room;
}

} // namespace

struct RedisDirectory::Connection {
    RedisAddress address;
    LogLine log;
    redisContext* context = nullptr;
    bool down = false;    // an outage has been logged and has not ended yet
    bool resumed = false; // Redis answers again after an outage
    Clock::time_point retryAt{};

    Connection(RedisAddress where, LogLine sink) : address(std::move(where)), log(std::move(sink)) {}
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Close() {
        if (context) redisFree(context);
        context = nullptr;
    }

    // Connects and checks that Redis answers; returns what went wrong, or "".
    std::string Open() {
        Close();
        context = redisConnectWithTimeout(address.host.c_str(), address.port, RequestTimeout);
        if (!context) return "out of memory";
        if (context->err) {
            std::string error = context->errstr;
            Close();
            return error;
        }
        redisSetTimeout(context, RequestTimeout);
        const Reply pong(static_cast<redisReply*>(redisCommand(context, "PING")));
        if (!pong || pong->type != REDIS_REPLY_STATUS) {
            std::string error = !pong ? std::string(context->errstr)
                                : pong->type == REDIS_REPLY_ERROR
                                    ? "it refused: " + std::string(pong->str, pong->len)
                                    : std::string("it does not answer as Redis");
            Close();
            return error;
        }
        return "";
    }

    // Connects again after an outage, at most once every RetryPause.
    bool Reconnect() {
        if (Clock::now() < retryAt) return false;
        const std::string error = Open();
        if (!error.empty()) {
            retryAt = Clock::now() + RetryPause;
            if (!down) log("room directory: cannot reach Redis at " + address.Url() + ": " + error);
            down = true;
            return false;
        }
        if (down) log("room directory: Redis at " + address.Url() + " answers again");
        resumed = resumed || down;
        down = false;
        return true;
    }

    // Runs one of the scripts; null when Redis is out of reach or refused it (both logged). A request
    // on a connection that has broken since the last one is tried once more on a new connection.
    Reply Run(std::string_view script, std::initializer_list<std::string_view> args) {
        std::vector<const char*> argv{"EVAL", script.data(), "0", KeyPrefix.data()};
        std::vector<size_t> lengths{4, script.size(), 1, KeyPrefix.size()};
        for (const std::string_view arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!context && !Reconnect()) return nullptr;
            Reply reply(static_cast<redisReply*>(
                redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data())));
            if (reply && reply->type == REDIS_REPLY_ERROR) {
                log("room directory: Redis at " + address.Url() +
                    " refused a request: " + std::string(reply->str, reply->len));
                return nullptr;
            }
            if (reply) return reply;
            if (!down) log("room directory: lost Redis at " + address.Url() + ": " + context->errstr);
            down = true;
            Close();
        }
        return nullptr;
    }
};

namespace {

// Each script starts with the helpers it shares with the others.
std::string WithPrelude(std::string_view body) {
    return std::string(Prelude) + std::string(body);
}

} // namespace

RedisDirectory::RedisDirectory(RedisAddress address, std::chrono::milliseconds serverTimeout, LogLine log)
    : connection_(std::make_unique<Connection>(
          std::move(address),
          log ? std::move(log) : [](const std::string& line) { std::cerr << line << std::endl; })),
      serverTimeout_(serverTimeout) {
    if (serverTimeout_.count() <= 0) throw std::invalid_argument("the server timeout must be positive");
    const std::string error = connection_->Open();
    if (!error.empty())
        throw std::runtime_error("cannot reach the room directory at " + connection_->address.Url() + ": " +
                                 error);
}

RedisDirectory::~RedisDirectory() = default;

bool RedisDirectory::OutOfReach() const {
    return connection_->down;
}

void RedisDirectory::RefreshServer(const std::string& server, int load) {
    static const std::string script = WithPrelude(RefreshScript);
    const Reply reply =
        connection_->Run(script, {server, std::to_string(load), std::to_string(serverTimeout_.count())});
    if (!reply) return;
    const bool registered = reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
    const bool resumed = std::exchange(connection_->resumed, false);
    if (registered && !resumed) return;
    // Redis may have lost the rooms meanwhile, or other servers dropped them: they go up again.
    std::vector<ListedRoom> again;
    for (const auto& [name, room] : listed_)
        if (room.server == server) again.push_back(room);
    if (again.empty()) return;
    connection_->log("room directory: listing " + std::to_string(again.size()) +
                     (again.size() == 1 ? " room of " : " rooms of ") + server + " again");
    for (const ListedRoom& room : again) PutRoom(room);
}

std::vector<std::string> RedisDirectory::LiveServers() {
    static const std::string script = WithPrelude(LiveServersScript);
    const Reply reply = connection_->Run(script, {});
    // Out of reach, Redis is taken to hold the servers it held.
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return liveServers_;
    liveServers_.clear();
    for (size_t i = 0; i < reply->elements; ++i)
        if (reply->element[i]->type == REDIS_REPLY_STRING)
            liveServers_.emplace_back(Text(*reply->element[i]));
    return liveServers_;
}

void RedisDirectory::RemoveServer(const std::string& server) {
    static const std::string script = WithPrelude(RemoveServerScript);
    std::erase_if(listed_, [&](const auto& entry) { return entry.second.server == server; });
    connection_->Run(script, {server});
}

bool RedisDirectory::ClaimName(const std::string& name, const std::string& server) {
    static const std::string script = WithPrelude(ClaimScript);
    const Reply reply = connection_->Run(script, {name, server});
    // Out of reach, the server names its rooms by its own list: the names are random enough, and a
    // clash is reported when the rooms are listed again.
    if (!reply && OutOfReach()) return !listed_.contains(name);
    return reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 1;
}

void RedisDirectory::PutRoom(const ListedRoom& room) {
    static const std::string script = WithPrelude(PutScript);
    const Reply reply = connection_->Run(
        script, {room.name, room.lobby, room.server, std::to_string(room.players),
                 std::to_string(room.maxPlayers), room.isOpen ? "1" : "0", room.isVisible ? "1" : "0"});
    if (reply && reply->type == REDIS_REPLY_INTEGER && reply->integer == 0) {
        listed_.erase(room.name);
        connection_->log("room directory: the room \"" + wire::Escaped(room.name) +
                         "\" is held by another server; " + wire::Escaped(room.server) + " cannot list it");
        return;
    }
    // Kept also while Redis is out of reach, to be listed once it answers again.
    listed_[room.name] = room;
}

void RedisDirectory::RemoveRoom(const std::string& name) {
    static const std::string script = WithPrelude(RemoveRoomScript);
    listed_.erase(name);
    connection_->Run(script, {name});
}

std::optional<ListedRoom> RedisDirectory::FindRoom(const std::string& name) {
    static const std::string script = WithPrelude(FindScript);
    const Reply reply = connection_->Run(script, {name});
    if (!reply && OutOfReach()) {
        const auto own = listed_.find(name);
        return own == listed_.end() ? std::nullopt : std::optional<ListedRoom>(own->second);
    }
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != RoomValues) return std::nullopt;
    return ReadRoom(reply->element, connection_->log);
}

std::optional<ListedRoom> RedisDirectory::FindRandomRoom(const std::string& lobby) {
    static const std::string script = WithPrelude(FindRandomScript);
    const Reply reply = connection_->Run(script, {lobby});
    if (!reply && OutOfReach()) {
        const ListedRoom* fullest = nullptr;
        for (const auto& [name, room] : listed_)
            if (OpenToNewcomers(room, lobby) && (!fullest || room.players > fullest->players))
                fullest = &room;
        return fullest ? std::optional<ListedRoom>(*fullest) : std::nullopt;
    }
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != RoomValues) return std::nullopt;
    return ReadRoom(reply->element, connection_->log);
}

std::vector<ListedRoom> RedisDirectory::RoomsOf(const std::string& lobby) {
    static const std::string script = WithPrelude(ListScript);
    const Reply reply = connection_->Run(script, {lobby});
    std::vector<ListedRoom> rooms;
    if (!reply && OutOfReach())
        for (const auto& [name, room] : listed_)
            if (room.lobby == lobby && room.isVisible) rooms.push_back(room);
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return rooms;
    for (size_t i = 0; i + RoomValues <= reply->elements; i += RoomValues)
        if (auto room = ReadRoom(reply->element + i, connection_->log)) rooms.push_back(std::move(*room));
    return rooms;
}

} // namespace rw::rooms
