#include "Scripts/Rules/Warnings.h"

#include "Platform/Animation/Animator.h"
#include "Platform/ContentError.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Vehicle/VehicleController.h"
#include "Platform/Vehicle/VehicleSceneManager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace rw {

static const auto warningsRegistration =
    Reflect<Warnings>("Warnings")
        .Field("SeatBeltBtn", &Warnings::SeatBeltBtn)
        .Field("SeatBeltOn", &Warnings::SeatBeltOn)
        .Field("SeatBeltCheckedOnce", &Warnings::SeatBeltCheckedOnce)
        .Field("SeatBeltFailed", &Warnings::SeatBeltFailed)
        .Field("warningsNbr", &Warnings::warningsNbr)
        .Operation("CheckSeatBelt", &Warnings::CheckSeatBelt)
        .DataMembers([](std::string_view name) { return RuleBook::Current().HubField(name); },
                     [](std::string_view name) { return RuleBook::Current().HubOperation(name); });

namespace {
constexpr float PopupSeconds = 3.0f;
// The rule the hub runs itself.
constexpr std::string_view SeatBelt = "seatBelt";
} // namespace

Warnings::Warnings() : book_(RuleBook::Current()), rules_(book_.rules().size()) {}

void Warnings::Awake() {
    // The hub that woke last is the one the zones find, since each Awake overwrites the pointer.
    instance = this;
}

void Warnings::OnDestroy() {
    // Clears the pointer only while it still names this hub. If a new level's hub wakes before the
    // old one is destroyed, the old one leaves the new pointer alone.
    if (instance == this) instance = nullptr;
}

std::size_t Warnings::PlaceOf(std::string_view rule) const {
    if (const auto place = book_.Find(rule)) return *place;
    throw ContentError("the rule book has no rule \"" + std::string(rule) + "\"");
}

const Warnings::RuleState& Warnings::State(std::size_t rule) const {
    if (rule >= rules_.size()) throw ContentError("the rule hub was made with another rule book");
    return rules_[rule];
}

Warnings::RuleState& Warnings::State(std::size_t rule) {
    return const_cast<RuleState&>(std::as_const(*this).State(rule));
}

GameObject*& Warnings::Popup(std::size_t rule, Verdict verdict) {
    return State(rule).popups[static_cast<int>(verdict)];
}

GameObject* Warnings::Popup(std::size_t rule, Verdict verdict) const {
    return State(rule).popups[static_cast<int>(verdict)];
}

GameObject*& Warnings::Popup(std::string_view rule, Verdict verdict) {
    return Popup(PlaceOf(rule), verdict);
}

bool& Warnings::Counted(std::size_t rule) {
    return State(rule).counted;
}

bool Warnings::Counted(std::size_t rule) const {
    return State(rule).counted;
}

bool& Warnings::Counted(std::string_view rule) {
    return Counted(PlaceOf(rule));
}

void Warnings::Show(std::size_t rule, Verdict verdict) {
    GameObject* popup = Popup(rule, verdict);
    if (!popup) return;
    popup->SetActive(true);
    const std::string& hide = book_.rules()[rule].popups[static_cast<int>(verdict)].hide;
    if (!hide.empty()) Invoke(hide, PopupSeconds);
}

void Warnings::Show(std::string_view rule, Verdict verdict) {
    Show(PlaceOf(rule), verdict);
}

void Warnings::Hide(std::size_t rule, Verdict verdict) {
    if (GameObject* popup = Popup(rule, verdict)) popup->SetActive(false);
}

void Warnings::Take(RuleBook::Step step, std::size_t rule, Verdict verdict) {
    switch (step) {
    case RuleBook::Step::Count:
        CountFailure(rule);
        break;
    case RuleBook::Step::CountOnce:
        if (Counted(rule)) break;
        Counted(rule) = true;
        CountFailure(rule);
        break;
    case RuleBook::Step::Popup:
        Show(rule, verdict);
        break;
    case RuleBook::Step::FailOnce:
        if (Counted(rule)) break;
        Counted(rule) = true;
        CountFailure(rule);
        Show(rule, verdict);
        break;
    case RuleBook::Step::PairedOff: // the zone's own steps
    case RuleBook::Step::PairedOffIfSet:
    case RuleBook::Step::PairedOn:
    case RuleBook::Step::SelfOff:
    case RuleBook::Step::DestroyOther:
        break;
    }
}

void Warnings::CountFailure(std::size_t rule) {
    warningsNbr += 1;
    const VehicleController* car = VehicleSceneManager::Instance().activePlayerVehicle;
    failures_.push_back({rule, car ? car->transform().position() : Vector3::zero()});
}

void Warnings::TakeBack(std::string_view rule) {
    warningsNbr -= 1;
    const std::size_t place = PlaceOf(rule);
    const auto last = std::find_if(failures_.rbegin(), failures_.rend(),
                                   [place](const Failure& failure) { return failure.rule == place; });
    if (last != failures_.rend()) failures_.erase(std::next(last).base());
}

void Warnings::CheckSeatBelt() {
    if (SeatBeltCheckedOnce) return;
    SeatBeltCheckedOnce = true;
    if (SeatBeltOn) return;
    Show(SeatBelt, Verdict::Failure);
    SeatBeltFailed = true;
    CountFailure(PlaceOf(SeatBelt));
    if (SeatBeltBtn)
        if (auto* animation = SeatBeltBtn->GetComponent<Animator>()) animation->SetEnabled(true);
}

} // namespace rw
