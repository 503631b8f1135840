#include "Platform/Vehicle/NetworkSync.h"

#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Networking/Protocol/RoomProtocol.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rw {

static const auto networkSyncRegistration =
    Reflect<NetworkSync>("NetworkSync")
        .Field("interpolationDelay", &NetworkSync::interpolationDelay, FieldLimits::AtLeast(0))
        .Field("maxExtrapolation", &NetworkSync::maxExtrapolation, FieldLimits::AtLeast(0));

namespace {
// The most states a copy keeps: a second of them at the send rate of 20 a second.
constexpr std::size_t KeptStates = 20;
// How fast the copy lets go of the least latency it has seen, in seconds per second, so that a clock
// that drifts or a path that slows down is followed within a minute without a visible step.
constexpr double OffsetRelease = 0.005;

enum Flag : std::uint8_t { Nos = 1, LowBeam = 2, HighBeam = 4 };

void Put(wire::Writer& out, Vector3 v) {
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

// False when a number is not a finite one.
bool Take(wire::Reader& in, Vector3& v) {
    return in.F32(v.x) && in.F32(v.y) && in.F32(v.z);
}

// The point between two states at a fraction of the time between them, on the curve that leaves
// the first and meets the second with their velocities (cubic Hermite), so that speed does not jump.
Vector3 Between(Vector3 p0, Vector3 v0, Vector3 p1, Vector3 v1, float span, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return p0 * (2 * t3 - 3 * t2 + 1) + v0 * (span * (t3 - 2 * t2 + t)) + p1 * (-2 * t3 + 3 * t2) +
           v1 * (span * (t3 - t2));
}
} // namespace

bool NetworkSync::OfAnotherPlayer(const GameObject& car) {
    if (!car.GetComponent<NetworkSync>()) return false;
    const auto* view = car.GetComponent<NetworkView>();
    return view && !view->IsMine();
}

void NetworkSync::OnEnable() {
    Attach();
}

void NetworkSync::Start() {
    // A networked car gets its view once it is built, after it is first enabled.
    Attach();
}

void NetworkSync::OnDisable() {
    StopListening();
}

void NetworkSync::OnDestroy() {
    StopListening();
    view_ = nullptr;
}

void NetworkSync::StopListening() {
    // The view may have gone first.
    if (view_) view_->RemoveObserver(this);
}

void NetworkSync::Attach() {
    if (!view_) view_ = gameObject().GetComponent<NetworkView>();
    if (!view_) return;
    view_->RemoveObserver(this);
    view_->AddObserver(this);
    car_ = gameObject().GetComponent<VehicleController>();
    if (!view_->IsMine() && !copy_) BecomeCopy();
}

void NetworkSync::BecomeCopy() {
    copy_ = true;
    if (auto* body = gameObject().GetComponent<Rigidbody>()) body->SetKinematic(true);
    if (car_) {
        car_->SetCanControl(false);
        car_->externalController = true;
    }
}

void NetworkSync::WriteState(std::vector<std::uint8_t>& state) {
    wire::Writer out(state);
    const Transform& t = transform();
    Put(out, t.position());
    const Quaternion r = t.rotation();
    out.F32(r.x);
    out.F32(r.y);
    out.F32(r.z);
    out.F32(r.w);
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    Put(out, body ? body->velocity() : Vector3::zero());
    const VehicleController* car = car_ ? car_ : gameObject().GetComponent<VehicleController>();
    out.F32(car ? car->throttleInput : 0);
    out.F32(car ? car->brakeInput : 0);
    out.F32(car ? car->steerInput : 0);
    out.F32(car ? car->handbrakeInput : 0);
    std::uint8_t flags = 0;
    if (car && car->nosInput) flags |= Nos;
    if (car && car->lowBeamHeadLightsOn) flags |= LowBeam;
    if (car && car->highBeamHeadLightsOn) flags |= HighBeam;
    out.U8(flags);
    out.U8(static_cast<std::uint8_t>(car ? car->indicatorsOn : IndicatorsOn::Off));
}

std::optional<NetworkSync::Snapshot> NetworkSync::Decode(const std::vector<std::uint8_t>& state,
                                                         double sentAt) {
    // The owner's clock counts seconds since its game started.
    if (state.size() != StateSize || !(sentAt >= 0 && sentAt <= MaxClock)) return std::nullopt;
    wire::Reader in(state);
    Snapshot s;
    s.time = sentAt;
    std::uint8_t flags = 0, indicators = 0;
    // Every number must be a finite one.
    if (!Take(in, s.position) || !in.F32(s.rotation.x) || !in.F32(s.rotation.y) || !in.F32(s.rotation.z) ||
        !in.F32(s.rotation.w) || !Take(in, s.velocity) || !in.F32(s.throttle) || !in.F32(s.brake) ||
        !in.F32(s.steer) || !in.F32(s.handbrake) || !in.U8(flags) || !in.U8(indicators))
        return std::nullopt;
    // A car stays in its scene and below any speed a car reaches: with both bounded, what the copy
    // makes of two states (between them, or on along the last) is a place too.
    const auto within = [](Vector3 v, float bound) {
        return std::abs(v.x) <= bound && std::abs(v.y) <= bound && std::abs(v.z) <= bound;
    };
    if (!within(s.position, MaxCoordinate) || !within(s.velocity, MaxSpeed)) return std::nullopt;
    s.throttle = std::clamp(s.throttle, 0.0f, 1.0f);
    s.brake = std::clamp(s.brake, 0.0f, 1.0f);
    s.steer = std::clamp(s.steer, -1.0f, 1.0f);
    s.handbrake = std::clamp(s.handbrake, 0.0f, 1.0f);
    s.nos = flags & Nos;
    s.lowBeam = flags & LowBeam;
    s.highBeam = flags & HighBeam;
    s.indicators = std::min<std::uint8_t>(indicators, static_cast<std::uint8_t>(IndicatorsOn::All));
    const float norm = std::sqrt(Quaternion::Dot(s.rotation, s.rotation));
    if (!std::isfinite(norm) || norm < 1e-3f) return std::nullopt;
    s.rotation = {s.rotation.x / norm, s.rotation.y / norm, s.rotation.z / norm, s.rotation.w / norm};
    return s;
}

void NetworkSync::ReadState(const std::vector<std::uint8_t>& state, double sentAt) {
    // What another device sent is checked before it moves anything.
    const std::optional<Snapshot> read = Decode(state, sentAt);
    if (!read) {
        if (!std::exchange(refusedOne_, true))
            Debug::LogWarning(gameObject().name + ": a state of " + std::to_string(state.size()) +
                              " bytes from its owner is not a car's; such states are ignored");
        return;
    }
    const Snapshot& s = *read;
    const double offset = Time::unscaledTime() - sentAt;
    if (!haveOffset_ || offset < clockOffset_) clockOffset_ = offset;
    haveOffset_ = true;

    // In the owner's order; a state that comes after a newer one still fills its place.
    auto at =
        std::find_if(states_.begin(), states_.end(), [&](const Snapshot& o) { return o.time >= s.time; });
    if (at != states_.end() && at->time == s.time) return;
    states_.insert(at, s);
    while (states_.size() > KeptStates) states_.pop_front();
}

void NetworkSync::Update() {
    if (!copy_ || states_.empty()) return;
    clockOffset_ += Time::unscaledDeltaTime() * OffsetRelease;
    Follow(Time::unscaledTime() - clockOffset_ - interpolationDelay);
}

void NetworkSync::Follow(double ownerTime) {
    // The states before the one just ahead of the moment shown are no longer needed.
    while (states_.size() > 2 && states_[1].time <= ownerTime) states_.pop_front();
    const Snapshot& first = states_.front();
    if (ownerTime <= first.time || states_.size() == 1) return Hold(first, ownerTime);
    const Snapshot& next = states_[1];
    // Only two states left and both past: go on along the newest one's velocity for a while.
    if (ownerTime >= next.time) return Hold(next, ownerTime);
    const float span = static_cast<float>(next.time - first.time);
    const float f = static_cast<float>((ownerTime - first.time) / span);
    Transform& t = transform();
    t.SetPosition(Between(first.position, first.velocity, next.position, next.velocity, span, f));
    t.SetRotation(Quaternion::Slerp(first.rotation, next.rotation, f));
    ShowControls(first);
}

void NetworkSync::Hold(const Snapshot& s, double ownerTime) {
    const float ahead =
        static_cast<float>(std::clamp(ownerTime - s.time, 0.0, static_cast<double>(maxExtrapolation)));
    transform().SetPosition(s.position + s.velocity * ahead);
    transform().SetRotation(s.rotation);
    ShowControls(s);
}

void NetworkSync::ShowControls(const Snapshot& s) {
    if (!car_) return;
    car_->throttleInput = s.throttle;
    car_->brakeInput = s.brake;
    car_->steerInput = s.steer;
    car_->handbrakeInput = s.handbrake;
    car_->nosInput = s.nos;
    car_->lowBeamHeadLightsOn = s.lowBeam;
    car_->highBeamHeadLightsOn = s.highBeam;
    car_->indicatorsOn = static_cast<IndicatorsOn>(s.indicators);
}

} // namespace rw
