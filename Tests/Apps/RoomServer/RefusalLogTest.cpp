#include "Apps/RoomServer/RefusalLog.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

using rooms::Refusal;

TEST(RefusalLog, AFloodTakesAFewLinesOfEachKindAndOneSummaryAPeriod) {
    std::vector<std::string> lines;
    rooms::RefusalLog log([&](const std::string& line) { lines.push_back(line); });
    int made = 0;
    for (int i = 0; i < 1000; ++i)
        log.Refused(Refusal::Malformed, [&] { return "malformed " + std::to_string(++made); });
    for (int i = 0; i < 5; ++i) log.Refused(Refusal::Forbidden, [] { return std::string("forbidden"); });
    for (int i = 0; i < 100; ++i) log.Event("connection");
    log.EndPeriod(std::chrono::milliseconds(1000));

    // The lines held back are never made.
    EXPECT_EQ(made, rooms::RefusalLog::RefusalLines);
    ASSERT_EQ(lines.size(), 2 * rooms::RefusalLog::RefusalLines + rooms::RefusalLog::EventLines + 1);
    EXPECT_EQ(lines[0], "malformed 1");
    EXPECT_EQ(lines.back(), "in the last 1000 ms refused 1000 malformed messages, 5 forbidden messages; 1059 "
                            "log lines held back");

    // A quiet period says nothing, and the next one starts its lines anew.
    lines.clear();
    log.EndPeriod(std::chrono::milliseconds(1000));
    EXPECT_TRUE(lines.empty());
    log.Refused(Refusal::Malformed, [] { return std::string("malformed again"); });
    log.Event("connection");
    log.EndPeriod(std::chrono::milliseconds(1000));
    EXPECT_EQ(lines, (std::vector<std::string>{"malformed again", "connection",
                                               "in the last 1000 ms refused 1 malformed message"}));
}

} // namespace
} // namespace rw::test
