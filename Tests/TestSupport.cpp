#include "Tests/TestSupport.h"

#include "Platform/Reflection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rw::test {

static const auto registration = Reflect<Recorder>("Recorder")
                                     .Field("label", &Recorder::label)
                                     .Operation("Ping", &Recorder::Ping)
                                     .Operation("Say", &Recorder::Say);

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roadwise-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid;
    int report; // the child writes a byte when its work begins, then how long the work took
};

// Starts a child and returns once its work begins.
Child StartWork(const KilledRuns& runs) {
    if (runs.reset) runs.reset();
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        if (runs.prepare) runs.prepare();
        const char go = 1;
        if (write(channel[1], &go, 1) != 1) _exit(1);
        const auto begun = Clock::now();
        runs.work();
        const long took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun).count();
        _exit(write(channel[1], &took, sizeof took) == sizeof took ? 0 : 1);
    }
    close(channel[1]);
    char go = 0;
    if (read(channel[0], &go, 1) != 1) throw std::runtime_error("the child ended before its work");
    return {pid, channel[0]};
}

// Waits for the child to end; returns its status.
int End(const Child& child) {
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.report);
    return status;
}

} // namespace

void RunKilledAtRandomMoments(const KilledRuns& runs) {
    const Child whole = StartWork(runs);
    long took = 0;
    const bool reported = read(whole.report, &took, sizeof took) == sizeof took;
    const int status = End(whole);
    ASSERT_TRUE(reported && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child ended with status " << status;
    runs.check(-1);

    std::mt19937 random(11);
    std::uniform_int_distribution<long> moment(0, took);
    for (int i = 0; i < runs.tries && !::testing::Test::HasFailure(); ++i) {
        const Child child = StartWork(runs);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(child.pid, SIGKILL);
        End(child);
        runs.check(i);
    }
}

} // namespace rw::test
