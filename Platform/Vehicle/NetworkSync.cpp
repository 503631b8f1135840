#include "Platform/Vehicle/NetworkSync.h"

#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Reflection.h"
#include "Platform/Time.h"
#include "Platform/Vehicle/VehicleController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace rw {

static const auto registration =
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

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void Float(float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Vector(Vector3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Byte(std::uint8_t v) { out_.push_back(v); }

private:
    std::vector<std::uint8_t>& out_;
};

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& in) : in_(in) {}
    float Float() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t{in_[at_++]} << (8 * i);
        return std::bit_cast<float>(bits);
    }
    Vector3 Vector() {
        const float x = Float(), y = Float(), z = Float();
        return {x, y, z};
    }
    std::uint8_t Byte() { return in_[at_++]; }

private:
    const std::vector<std::uint8_t>& in_;
    std::size_t at_ = 0;
};

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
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
    if (view_ && Engine::Current().Alive(view_)) view_->RemoveObserver(this);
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
    Writer out(state);
    const Transform& t = transform();
    out.Vector(t.position());
    const Quaternion r = t.rotation();
    out.Float(r.x);
    out.Float(r.y);
    out.Float(r.z);
    out.Float(r.w);
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    out.Vector(body ? body->velocity() : Vector3::zero());
    const VehicleController* car = car_ ? car_ : gameObject().GetComponent<VehicleController>();
    out.Float(car ? car->throttleInput : 0);
    out.Float(car ? car->brakeInput : 0);
    out.Float(car ? car->steerInput : 0);
    out.Float(car ? car->handbrakeInput : 0);
    std::uint8_t flags = 0;
    if (car && car->nosInput) flags |= Nos;
    if (car && car->lowBeamHeadLightsOn) flags |= LowBeam;
    if (car && car->highBeamHeadLightsOn) flags |= HighBeam;
    out.Byte(flags);
    out.Byte(static_cast<std::uint8_t>(car ? car->indicatorsOn : IndicatorsOn::Off));
}

std::optional<NetworkSync::Snapshot> NetworkSync::Decode(const std::vector<std::uint8_t>& state,
                                                         double sentAt) {
    if (state.size() != StateSize || !std::isfinite(sentAt)) return std::nullopt;
    Reader in(state);
    Snapshot s;
    s.time = sentAt;
    s.position = in.Vector();
    s.rotation.x = in.Float();
    s.rotation.y = in.Float();
    s.rotation.z = in.Float();
    s.rotation.w = in.Float();
    s.velocity = in.Vector();
    s.throttle = std::clamp(in.Float(), 0.0f, 1.0f);
    s.brake = std::clamp(in.Float(), 0.0f, 1.0f);
    s.steer = std::clamp(in.Float(), -1.0f, 1.0f);
    s.handbrake = std::clamp(in.Float(), 0.0f, 1.0f);
    const std::uint8_t flags = in.Byte();
    s.nos = flags & Nos;
    s.lowBeam = flags & LowBeam;
    s.highBeam = flags & HighBeam;
    s.indicators = std::min<std::uint8_t>(in.Byte(), static_cast<std::uint8_t>(IndicatorsOn::All));
    const float norm = std::sqrt(Quaternion::Dot(s.rotation, s.rotation));
    if (!Finite(s.position) || !Finite(s.velocity) || !std::isfinite(norm) || norm < 1e-3f ||
        !std::isfinite(s.throttle + s.brake + s.steer + s.handbrake))
        return std::nullopt;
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
    Transform& t = transform();
    const Snapshot& first = states_.front();
    if (ownerTime <= first.time || states_.size() == 1) {
        const float ahead = static_cast<float>(
            std::clamp(ownerTime - first.time, 0.0, static_cast<double>(maxExtrapolation)));
        t.SetPosition(first.position + first.velocity * ahead);
        t.SetRotation(first.rotation);
        ShowControls(first);
        return;
    }
    const Snapshot& next = states_[1];
    const float span = static_cast<float>(next.time - first.time);
    if (ownerTime >= next.time) {
        // Only two states left and both past: go on along the newest one's velocity for a while.
        const float ahead =
            static_cast<float>(std::min(ownerTime - next.time, static_cast<double>(maxExtrapolation)));
        t.SetPosition(next.position + next.velocity * ahead);
        t.SetRotation(next.rotation);
        ShowControls(next);
        return;
    }
    const float f = static_cast<float>((ownerTime - first.time) / span);
    t.SetPosition(Between(first.position, first.velocity, next.position, next.velocity, span, f));
    t.SetRotation(Quaternion::Slerp(first.rotation, next.rotation, f));
    ShowControls(first);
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
