#include "Platform/Audio/InterfaceSound.h"

namespace rw {
namespace {

// More than a frame asks for are dropped: the first taps are heard.
constexpr std::size_t MostWaiting = 16;

struct Queue {
    Queue() {
        waiting.reserve(MostWaiting);
        taken.reserve(MostWaiting);
    }
    std::vector<InterfaceSound::Cue> waiting, taken;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

} // namespace

void InterfaceSound::Play(std::string_view clip, float volume) {
    Queue& q = TheQueue();
    if (q.waiting.size() < MostWaiting) q.waiting.push_back({AudioClip(clip), volume});
}

const std::vector<InterfaceSound::Cue>& InterfaceSound::Take() {
    Queue& q = TheQueue();
    q.taken.swap(q.waiting);
    q.waiting.clear();
    return q.taken;
}

} // namespace rw
