#include "Tests/TestSupport.h"

#include "Platform/Reflection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rw::test {

static const auto registration = Reflect<Recorder>("Recorder")
                                     .Field("label", &Recorder::label)
                                     .Operation("Ping", &Recorder::Ping)
                                     .Operation("Say", &Recorder::Say);

void KillAtRandomMoments(int tries, const std::function<void()>& reset, const std::function<void()>& work,
                         const std::function<void(int)>& check) {
    const auto launch = [&] {
        reset();
        const pid_t pid = fork();
        if (pid == 0) {
            work();
            _exit(0);
        }
        return pid;
    };
    using Clock = std::chrono::steady_clock;
    const auto begun = Clock::now();
    const pid_t whole = launch();
    int status = 0;
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with status " << status;
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
    check(-1);

    std::mt19937 random(11);
    std::uniform_int_distribution<long> moment(0, length.count());
    for (int i = 0; i < tries && !::testing::Test::HasFailure(); ++i) {
        const pid_t pid = launch();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        check(i);
    }
}

} // namespace rw::test
