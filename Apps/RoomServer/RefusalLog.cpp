#include "Apps/RoomServer/RefusalLog.h"

namespace rw::rooms {
namespace {

constexpr const char* KindNames[RefusalKinds] = {
    "malformed messages",
    "oversized messages",
    "forbidden messages",
    "messages past the rate",
    "clients let go for refused messages",
    "connections let go for never greeting",
    "clients of another protocol version",
    "connection requests past the cap from one address",
    "connection requests from an offender's address",
};

} // namespace

void RefusalLog::Refused(Refusal kind, const std::function<std::string()>& line) {
    const auto k = static_cast<std::size_t>(kind);
    ++refused_[k];
    if (written_[k] < RefusalLines) {
        ++written_[k];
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
    for (std::size_t k = 0; k < RefusalKinds; ++k)
        if (refused_[k] > 0)
            counts += (counts.empty() ? "" : ", ") + std::to_string(refused_[k]) + " " + KindNames[k];
    if (!counts.empty() || heldBack_ > 0) {
        std::string line = "in the last " + std::to_string(length.count()) + " ms";
        if (!counts.empty()) line += " refused " + counts;
        if (heldBack_ > 0)
            line += (counts.empty() ? ", " : "; ") + std::to_string(heldBack_) + " log lines held back";
        write_(line);
    }
    refused_.fill(0);
    written_.fill(0);
    events_ = 0;
    heldBack_ = 0;
}

} // namespace rw::rooms
