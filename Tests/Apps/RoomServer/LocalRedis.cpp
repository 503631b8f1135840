/*
 * Runs a real redis-server as a child process and treats it as started once a RedisDirectory can
 * connect to it. The constructor and Restart share Start; the constructor may move to another
 * port, while Restart must keep the one its clients already know.
 */
#include "Tests/Apps/RoomServer/LocalRedis.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace rw::test {

bool LocalRedis::Installed() {
    return !FindProgram("redis-server").empty();
}

LocalRedis::LocalRedis() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Another process can take the port between this call and the server's bind, so every
        // attempt picks a new one.
        address_.port = FreeLoopbackPort();
        if (Start()) return;
    }
    throw std::runtime_error("redis-server did not start; see " + (folder_ / "redis.log").string());
}

void LocalRedis::Restart() {
    if (!Start())
        throw std::runtime_error("redis-server did not start again on port " + std::to_string(address_.port));
}

void LocalRedis::Run(const std::vector<std::string>& command) {
    std::vector<std::string> words{"redis-cli", "-p", std::to_string(address_.port)};
    words.insert(words.end(), command.begin(), command.end());
    if (ChildProcess(words, folder_ / "redis-cli.log").Wait() != 0)
        throw std::runtime_error("redis-cli failed; see " + (folder_ / "redis-cli.log").string());
}

bool LocalRedis::Start() {
    // Kill has to come before a restart: the new process is created before the assignment drops
    // the old one, which would still hold the port.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"redis-server", "--port", std::to_string(address_.port), "--bind",
                                 "127.0.0.1", "--dir", folder_.path().string(), "--save", "", "--appendonly",
                                 "no"},
        folder_ / "redis.log");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A server that exits early ends the wait at once instead of using up the 20 seconds.
    while (process_->Running() && std::chrono::steady_clock::now() < giveUp) {
        try {
            rooms::RedisDirectory probe(address_);
            return true;
        } catch (const std::runtime_error&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    process_.reset();
    return false;
}

} // namespace rw::test
