#pragma once

// How much of something a client takes from a room: at most `perSecond` a second of the game's clock,
// and as many at once after a quiet second. What comes beyond that is dropped unread, so that a server
// sending without end costs the frame no more than an honest one.

#include <algorithm>
#include <optional>

namespace rw {

class RateAllowance {
public:
    explicit RateAllowance(double perSecond) : perSecond_(perSecond), left_(perSecond) {}

    // Whether one more may be taken at `now` (seconds; a clock that starts again starts the allowance
    // again).
    bool Take(double now) {
        if (!at_ || now < *at_) {
            left_ = perSecond_;
        } else {
            left_ = std::min(perSecond_, left_ + (now - *at_) * perSecond_);
        }
        at_ = now;
        if (left_ < 1) return false;
        left_ -= 1;
        return true;
    }

private:
    double perSecond_;
    double left_;
    std::optional<double> at_;
};

} // namespace rw
