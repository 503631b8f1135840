#pragma once

#include "Apps/RoomServer/RedisDirectory.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rw::test {

// A redis-server of its own for a test: on a free loopback port, in its own folder, saving nothing.
class LocalRedis {
public:
    // Whether redis-server is installed; the tests that need it skip without it.
    static bool Installed();

    // Starts it and returns once it answers.
    LocalRedis();

    const rooms::RedisAddress& address() const { return address_; }
    std::string url() const { return address_.Url(); }

    // Runs one command through redis-cli, for data the directory would never write itself.
    void Run(const std::vector<std::string>& command);

    // Kills it (its data goes with it) and starts it again on the same port.
    void Kill() { process_.reset(); }
    void Restart();

private:
    // Starts it on the current port; false when it ended at once (the port was taken meanwhile).
    bool Start();

    TempDir folder_;
    rooms::RedisAddress address_{"127.0.0.1"};
    std::unique_ptr<ChildProcess> process_;
};

} // namespace rw::test

// Skips the test, saying why, when redis-server is not installed.
#define ROADWISE_SKIP_WITHOUT_REDIS()                                                                        \
    if (::rw::test::LocalRedis::Installed()) {                                                               \
    } else                                                                                                   \
        GTEST_SKIP() << "redis-server is not installed (tools/setup.sh installs it)"
