#include "Platform/Analytics/EventUpload.h"

#include <emscripten.h>

#include <map>
#include <utility>

// The browser's side of the upload: a post is a fetch, cut off at its deadline by an AbortController, a
// pause a timer. Both keep the upload's number in the page's table of them, so that an upload that has
// gone takes its post or pause out of it and no answer comes back for it.

// A post's answer: `kind` 0 is an answer of HTTP status `status`, 1 an address the browser could not reach
// (or a host that does not let this page's origin post to it), 2 no answer by the deadline, 3 a redirect.
extern "C" void roadwise_event_upload_answered(int number, int kind, int status);
extern "C" void roadwise_event_upload_paused(int number);

// clang-format off
EM_JS(void, roadwise_fetch_post, (int number, const char* address, const char* body, int length, int deadline), {
  const uploads = Module.roadwiseEventUploads || (Module.roadwiseEventUploads = {});
  const going = new AbortController();
  let late = false;
  const timer = setTimeout(function() { late = true; going.abort(); }, deadline);
  uploads[number] = { cutOff: function() { clearTimeout(timer); going.abort(); } };
  function answered(kind, status) {
    clearTimeout(timer);
    if (!uploads[number]) return;
    delete uploads[number];
    _roadwise_event_upload_answered(number, kind, status);
  }
  if (typeof fetch !== 'function') {
    setTimeout(function() { answered(1, 0); }, 0);
    return;
  }
  // The acknowledgment is the answer's head: its body is not read.
  fetch(UTF8ToString(address), { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                 body: HEAPU8.slice(body, body + length), redirect: 'manual', cache: 'no-store',
                                 signal: going.signal })
    .then(function(answer) {
      if (answer.body) answer.body.cancel().catch(function() {});
      answered(answer.type === 'opaqueredirect' ? 3 : 0, answer.status);
    }, function() { answered(late ? 2 : 1, 0); });
});

EM_JS(void, roadwise_upload_pause, (int number, int wait), {
  const uploads = Module.roadwiseEventUploads || (Module.roadwiseEventUploads = {});
  const timer = setTimeout(function() {
    delete uploads[number];
    _roadwise_event_upload_paused(number);
  }, wait);
  uploads[number] = { cutOff: function() { clearTimeout(timer); } };
});

EM_JS(void, roadwise_upload_cut_off, (int number), {
  const uploads = Module.roadwiseEventUploads;
  const going = uploads && uploads[number];
  if (!going) return;
  delete uploads[number];
  going.cutOff();
});
// clang-format on

namespace rw {
namespace {

class FetchEventUpload;
// The uploads of the program by number.
std::map<int, FetchEventUpload*> eventUploads;
int lastNumber = 0;

class FetchEventUpload final : public EventUpload {
public:
    FetchEventUpload(std::string address, std::chrono::milliseconds deadline)
        : address_(std::move(address)), deadline_(deadline), number_(++lastNumber) {
        eventUploads[number_] = this;
    }

    ~FetchEventUpload() override {
        roadwise_upload_cut_off(number_);
        eventUploads.erase(number_);
    }

    void Post(std::string body, std::function<void(UploadAnswer)> done) override {
        done_ = std::move(done);
        roadwise_fetch_post(number_, address_.c_str(), body.data(), static_cast<int>(body.size()),
                            static_cast<int>(deadline_.count()));
    }

    void Pause(std::chrono::milliseconds wait, std::function<void()> then) override {
        then_ = std::move(then);
        roadwise_upload_pause(number_, static_cast<int>(wait.count()));
    }

    // What is called may ask for the next post or pause.
    void Answered(int kind, int status) {
        auto done = std::move(done_);
        done(AnswerOf(kind, status));
    }
    void Paused() {
        auto then = std::move(then_);
        then();
    }

private:
    UploadAnswer AnswerOf(int kind, int status) const {
        switch (kind) {
        case 0:
            if (status >= 200 && status <= 299) return {UploadAnswer::Outcome::Acknowledged, {}};
            return {UploadAnswer::Outcome::Failed, "answer " + std::to_string(status)};
        case 2:
            return {UploadAnswer::Outcome::Failed,
                    "no answer within " + std::to_string(deadline_.count()) + " ms"};
        case 3:
            return {UploadAnswer::Outcome::Redirected, "a redirect"};
        default:
            return {UploadAnswer::Outcome::Failed,
                    "the browser could not reach " + address_ + ", or it does not take posts from this page"};
        }
    }

    const std::string address_;
    const std::chrono::milliseconds deadline_;
    const int number_;
    std::function<void(UploadAnswer)> done_;
    std::function<void()> then_;
};

} // namespace

std::unique_ptr<EventUpload> MakeEventUpload(std::string address, std::chrono::milliseconds deadline) {
    return std::make_unique<FetchEventUpload>(std::move(address), deadline);
}

} // namespace rw

extern "C" EMSCRIPTEN_KEEPALIVE void roadwise_event_upload_answered(int number, int kind, int status) {
    if (const auto upload = rw::eventUploads.find(number); upload != rw::eventUploads.end())
        upload->second->Answered(kind, status);
}

extern "C" EMSCRIPTEN_KEEPALIVE void roadwise_event_upload_paused(int number) {
    if (const auto upload = rw::eventUploads.find(number); upload != rw::eventUploads.end())
        upload->second->Paused();
}
