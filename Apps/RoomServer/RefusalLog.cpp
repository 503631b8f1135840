#include "Apps/RoomServer/RefusalLog.h"

#include <cstdint>
#include <string>

namespace rw::rooms {
namespace {

// Each kind's name for one and for more.
struct KindName {
    const char* one;
    const char* many;
};
constexpr KindName KindNames[RefusalKinds] = {
    {"malformed message", "malformed messages"},
    {"oversized message", "oversized messages"},
    {"forbidden message", "forbidden messages"},
    {"message past the rate", "messages past the rate"},
    {"client let go for refused messages", "clients let go for refused messages"},
    {"connection let go for never greeting", "connections let go for never greeting"},
    {"client of another protocol version", "clients of another protocol version"},
    {"connection request past the cap from one address", "connection requests past the cap from one address"},
    {"connection request from an offender's address", "connection requests from an offender's address"},
    {"connection request while every place is taken", "connection requests while every place is taken"},
    {"connection let go to make way for a newcomer", "connections let go to make way for a newcomer"},
};

std::string Counted(std::uint64_t count, const KindName& name) {
    return std::to_string(count) + " " + (count == 1 ? name.one : name.many);
}

} // namespace

void RefusalLog::Refused(Refusal kind, const std::function<std::string()>& line) {
    const auto k = static_cast<std::size_t>(kind);
    ++refused_[k];
    if (written_[k] < RefusalLines) {
        ++written_[k];
        // The line is built only here, so a held-back refusal costs no string work.
        write_(line());
    } else {
        ++heldBack_;
    }
}

void RefusalLog::Event(const std::string& line) {
    if (events_ < EventLines) {
        ++events_;
        write_(line);
    } else {
        ++heldBack_;
    }
}

void RefusalLog::EndPeriod(std::chrono::milliseconds length) {
    std::string counts;
    // Five malformed messages at 3 lines a kind give "in the last 1000 ms refused 5 malformed
    // messages; 2 log lines held back".
    for (std::size_t k = 0; k < RefusalKinds; ++k)
        if (refused_[k] > 0) counts += (counts.empty() ? "" : ", ") + Counted(refused_[k], KindNames[k]);
    if (!counts.empty() || heldBack_ > 0) {
        std::string line = "in the last " + std::to_string(length.count()) + " ms";
        if (!counts.empty()) line += " refused " + counts;
        if (heldBack_ > 0)
            line +=
                (counts.empty() ? ", " : "; ") + Counted(heldBack_, {"log line", "log lines"}) + " held back";
        // Written directly, not through Event, so a used-up event limit cannot hold the summary
        // back.
        write_(line);
    }
    refused_.fill(0);
    written_.fill(0);
    events_ = 0;
    heldBack_ = 0;
}

} // namespace rw::rooms
