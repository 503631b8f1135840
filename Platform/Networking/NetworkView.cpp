#include "Platform/Networking/NetworkView.h"

#include "Platform/Networking/NetworkBackend.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"

#include <algorithm>
#include <cmath>

namespace rw {

static const auto networkViewRegistration =
    Reflect<NetworkView>("NetworkView").Field("sendRate", &NetworkView::sendRate, FieldLimits::AtLeast(0));

namespace {
// The state of a view is its observers' parts in order, each after its length (16 bits, little-endian).
constexpr std::size_t MaximumPart = 0xFFFF;

NetworkBackend* RoomBackend() {
    NetworkBackend* backend = NetworkService::Backend();
    return backend && backend->State() == ClientState::Joined ? backend : nullptr;
}

std::vector<NetworkView*>& Views() {
    static std::vector<NetworkView*> views;
    return views;
}
} // namespace

NetworkView::NetworkView() {
    Views().push_back(this);
}

NetworkView::~NetworkView() {
    std::erase(Views(), this);
}

const std::vector<NetworkView*>& NetworkView::All() {
    return Views();
}

bool NetworkView::IsMine() const {
    return keptForNextRoom_ || (ownerActor != 0 && ownerActor == NetworkService::LocalActorNumber());
}

void NetworkView::KeepForNextRoom() {
    keptForNextRoom_ = true;
    viewId = 0;
    ownerActor = 0;
    lastSend_.reset();
}

void NetworkView::JoinedNextRoom(NetworkViewId id, int owner) {
    keptForNextRoom_ = false;
    viewId = id;
    ownerActor = owner;
}

void NetworkView::AddObserver(NetworkObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void NetworkView::RemoveObserver(NetworkObserver* observer) {
    std::erase(observers_, observer);
}

void NetworkView::FixedUpdate() {
    if (viewId == 0 || sendRate <= 0 || observers_.empty() || !IsMine()) return;
    NetworkBackend* backend = RoomBackend();
    if (!backend) return;
    const double interval = 1.0 / sendRate;
    if (const auto phase = backend->SendPhase()) {
        // On the room's clock: once at the first step at or after each of its send moments, which a
        // stall skips rather than makes up. The room tells its clock again now and then, from a later
        // moment and a little off the last: a moment within half an interval of the last one sent
        // at is that one.
        const double moment =
            *phase + std::floor((backend->SendClock() - *phase) / interval + 1e-9) * interval;
        if (lastSend_ && moment < *lastSend_ + interval / 2) return;
        lastSend_ = moment;
    } else {
        sinceSent_ += Time::fixedDeltaTime();
        if (sinceSent_ + 1e-9 < interval) return;
        // A steady rate: what is left over counts towards the next send, but a stall is not made up.
        sinceSent_ = std::min(sinceSent_ - interval, interval);
    }

    std::vector<std::uint8_t> state;
    std::vector<std::uint8_t> part;
    for (NetworkObserver* observer : observers_) {
        part.clear();
        observer->WriteState(part);
        if (part.size() > MaximumPart) part.clear();
        state.push_back(static_cast<std::uint8_t>(part.size() & 0xFF));
        state.push_back(static_cast<std::uint8_t>(part.size() >> 8));
        state.insert(state.end(), part.begin(), part.end());
    }
    backend->SendState(viewId, state);
}

void NetworkView::Receive(const std::vector<std::uint8_t>& state, double sentAt) {
    if (!statesTaken_.Take(Time::unscaledTime())) return;
    // Parts are handed over only when the whole state is well formed.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    for (std::size_t at = 0; at < state.size();) {
        if (state.size() - at < 2) return;
        const std::size_t size = state[at] | (std::size_t(state[at + 1]) << 8);
        at += 2;
        if (state.size() - at < size) return;
        parts.emplace_back(at, size);
        at += size;
    }
    const auto observers = observers_;
    for (std::size_t i = 0; i < observers.size() && i < parts.size(); ++i) {
        const auto begin = state.begin() + static_cast<std::ptrdiff_t>(parts[i].first);
        observers[i]->ReadState(
            std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(parts[i].second)), sentAt);
    }
}

void NetworkView::OnDestroy() {
    // The owner's copy takes every other copy with it.
    if (viewId != 0 && IsMine())
        if (NetworkBackend* backend = RoomBackend()) backend->DestroyObject(viewId);
    observers_.clear();
}

} // namespace rw
