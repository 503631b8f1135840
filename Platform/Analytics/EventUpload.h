#pragma once

// How a batch of gameplay events travels to the upload address: the host's own way (natively over
// cpp-httplib on a thread of the upload's own, in a browser with its fetch), behind one interface that the
// analytics service drives. The host's source defines MakeEventUpload (Host/Native, Host/Web).

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace rw {

// How the upload of one batch ended.
struct UploadAnswer {
    enum class Outcome { Acknowledged, Failed, Redirected };
    Outcome outcome = Outcome::Failed;
    // What went wrong, or the redirect's status and where it points.
    std::string why;
};

class EventUpload {
public:
    // Cuts off a post or a pause under way; no callback of either runs once this has returned.
    virtual ~EventUpload() = default;
    // POSTs `body` (JSON) to the upload address. `done` gets the answer once, never before this returns:
    // natively on the upload's own thread, in a browser in a later turn of its event loop. One post or
    // pause at a time: the next is asked for once `done` or `then` has run.
    virtual void Post(std::string body, std::function<void(UploadAnswer)> done) = 0;
    // Calls `then` once `wait` has passed, where `done` would run.
    virtual void Pause(std::chrono::milliseconds wait, std::function<void()> then) = 0;
};

// The host's upload to `address` ("http://host:port/path"); `deadline` bounds each post, from connecting
// to the answer's end.
std::unique_ptr<EventUpload> MakeEventUpload(std::string address, std::chrono::milliseconds deadline);

} // namespace rw
