/*
 * Holds the popup, counting and seat-belt logic that the rule zones share. Awake publishes the hub
 * through `instance`, zones fetch it from there, and the popup methods in the header funnel into
 * Show, which turns a popup on and books its hide by name. The seat-belt check and the rock and
 * deer triggers add to warningsNbr themselves, each once while its flag stands. The plain popup
 * methods don't count, so that is left to their callers.
 */
#include "Scripts/Rules/Warnings.h"

#include "Platform/Animation/Animator.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

// The hide names that the popup methods pass as strings are registered here, "SeatBeltPopupHide"
// included. Renaming one, or adding a popup, means changing the string and this list together, as
// the compiler doesn't compare them.
static const auto warningsRegistration =
    Reflect<Warnings>("Warnings")
        .Field("SeatBeltWarning", &Warnings::SeatBeltWarning)
        .Field("SeatBeltBtn", &Warnings::SeatBeltBtn)
        .Field("SeatBeltSuccessPopup", &Warnings::SeatBeltSuccessPopup)
        .Field("SeatBeltOn", &Warnings::SeatBeltOn)
        .Field("SeatBeltCheckedOnce", &Warnings::SeatBeltCheckedOnce)
        .Field("SeatBeltFailed", &Warnings::SeatBeltFailed)
        .Field("warningsNbr", &Warnings::warningsNbr)
        .Field("PoliceCheckupPopupComplete", &Warnings::PoliceCheckupPopupComplete)
        .Field("PoliceCheckupFailed", &Warnings::PoliceCheckupFailed)
        .Field("RailroadCheckupPopupComplete", &Warnings::RailroadCheckupPopupComplete)
        .Field("RailroadCheckupFailed", &Warnings::RailroadCheckupFailed)
        .Field("RockPopupComplete", &Warnings::RockPopupComplete)
        .Field("RockPopupFailed", &Warnings::RockPopupFailed)
        .Field("DeerPopupComplete", &Warnings::DeerPopupComplete)
        .Field("DeerPopupFailed", &Warnings::DeerPopupFailed)
        .Field("RockTriggered", &Warnings::RockTriggered)
        .Field("DeerTriggered", &Warnings::DeerTriggered)
        .Field("ConstructionPopupComplete", &Warnings::ConstructionPopupComplete)
        .Field("ConstructionPopupFailed", &Warnings::ConstructionPopupFailed)
        .Field("CrosswalkPopupComplete", &Warnings::CrosswalkPopupComplete)
        .Field("CrosswalkPopupFailed", &Warnings::CrosswalkPopupFailed)
        .Field("CrosswalkTriggered", &Warnings::CrosswalkTriggered)
        .Field("SignalLeftPopupComplete", &Warnings::SignalLeftPopupComplete)
        .Field("SignalLeftPopupFailed", &Warnings::SignalLeftPopupFailed)
        .Field("SignalRightPopupComplete", &Warnings::SignalRightPopupComplete)
        .Field("SignalRightPopupFailed", &Warnings::SignalRightPopupFailed)
        .Field("StopPopupComplete", &Warnings::StopPopupComplete)
        .Field("StopPopupFailed", &Warnings::StopPopupFailed)
        .Field("TrafficPopupComplete", &Warnings::TrafficPopupComplete)
        .Field("TrafficPopupFailed", &Warnings::TrafficPopupFailed)
        .Field("SlowDownComplete", &Warnings::SlowDownComplete)
        .Field("SlowDownFailed", &Warnings::SlowDownFailed)
        .Field("LightsOnPopupPassed", &Warnings::LightsOnPopupPassed)
        .Operation("CheckSeatBelt", &Warnings::CheckSeatBelt)
        .Operation("SeatBeltPopupHide", &Warnings::SeatBeltPopupHide)
        .Operation("deerFailTrigger", &Warnings::deerFailTrigger)
        .Operation("rocksFailTrigger", &Warnings::rocksFailTrigger)
        .Operation("PoliceCheckupPopupShow", &Warnings::PoliceCheckupPopupShow)
        .Operation("PoliceCheckupPopupHide", &Warnings::PoliceCheckupPopupHide)
        .Operation("PoliceCheckupFailedShow", &Warnings::PoliceCheckupFailedShow)
        .Operation("PoliceCheckupFailedHide", &Warnings::PoliceCheckupFailedHide)
        .Operation("RailroadCheckupPassPopupShow", &Warnings::RailroadCheckupPassPopupShow)
        .Operation("RailroadCheckupPassPopupHide", &Warnings::RailroadCheckupPassPopupHide)
        .Operation("RailroadCheckupFailedShow", &Warnings::RailroadCheckupFailedShow)
        .Operation("RailroadCheckupFailedHide", &Warnings::RailroadCheckupFailedHide)
        .Operation("RocksPassPopupShow", &Warnings::RocksPassPopupShow)
        .Operation("RocksPassPopupHide", &Warnings::RocksPassPopupHide)
        .Operation("RocksFailedPopupShow", &Warnings::RocksFailedPopupShow)
        .Operation("RocksFailedPopupHide", &Warnings::RocksFailedPopupHide)
        .Operation("DeerPassPopupShow", &Warnings::DeerPassPopupShow)
        .Operation("DeerPassPopupHide", &Warnings::DeerPassPopupHide)
        .Operation("DeerFailedPopupShow", &Warnings::DeerFailedPopupShow)
        .Operation("DeerFailedPopupHide", &Warnings::DeerFailedPopupHide)
        .Operation("ConstructionPassPopupShow", &Warnings::ConstructionPassPopupShow)
        .Operation("ConstructionPassPopupHide", &Warnings::ConstructionPassPopupHide)
        .Operation("ConstructionFailedPopupShow", &Warnings::ConstructionFailedPopupShow)
        .Operation("ConstructionFailedPopupHide", &Warnings::ConstructionFailedPopupHide)
        .Operation("CrosswalkPassPopupShow", &Warnings::CrosswalkPassPopupShow)
        .Operation("CrosswalkPassPopupHide", &Warnings::CrosswalkPassPopupHide)
        .Operation("CrosswalkFailedPopupShow", &Warnings::CrosswalkFailedPopupShow)
        .Operation("CrosswalkFailedPopupHide", &Warnings::CrosswalkFailedPopupHide)
        .Operation("SignalLeftPassPopupShow", &Warnings::SignalLeftPassPopupShow)
        .Operation("SignalLeftPassPopupHide", &Warnings::SignalLeftPassPopupHide)
        .Operation("SignalLeftFailedPopupShow", &Warnings::SignalLeftFailedPopupShow)
        .Operation("SignalLeftFailedPopupHide", &Warnings::SignalLeftFailedPopupHide)
        .Operation("SignalRightPassPopupShow", &Warnings::SignalRightPassPopupShow)
        .Operation("SignalRightPassPopupHide", &Warnings::SignalRightPassPopupHide)
        .Operation("SignalRightFailedPopupShow", &Warnings::SignalRightFailedPopupShow)
        .Operation("SignalRightFailedPopupHide", &Warnings::SignalRightFailedPopupHide)
        .Operation("StopPassPopupShow", &Warnings::StopPassPopupShow)
        .Operation("StopPassPopupHide", &Warnings::StopPassPopupHide)
        .Operation("StopFailedPopupShow", &Warnings::StopFailedPopupShow)
        .Operation("StopFailedPopupHide", &Warnings::StopFailedPopupHide)
        .Operation("TrafficPassPopupShow", &Warnings::TrafficPassPopupShow)
        .Operation("TrafficPassPopupHide", &Warnings::TrafficPassPopupHide)
        .Operation("TrafficFailedPopupShow", &Warnings::TrafficFailedPopupShow)
        .Operation("TrafficFailedPopupHide", &Warnings::TrafficFailedPopupHide)
        .Operation("SlowDownPassPopupShow", &Warnings::SlowDownPassPopupShow)
        .Operation("SlowDownPassPopupHide", &Warnings::SlowDownPassPopupHide)
        .Operation("SlowDownFailedPopupShow", &Warnings::SlowDownFailedPopupShow)
        .Operation("SlowDownFailedPopupHide", &Warnings::SlowDownFailedPopupHide)
        .Operation("LightsOnPassPopupShow", &Warnings::LightsOnPassPopupShow)
        .Operation("LightsOnPassPopupHide", &Warnings::LightsOnPassPopupHide);

namespace {
// Shared by Show and the seat-belt warning, which schedules its own hide.
constexpr float PopupSeconds = 3.0f;
} // namespace

void Warnings::Awake() {
    // The hub that woke last is the one the zones find, since each Awake overwrites the pointer.
    instance = this;
}

void Warnings::OnDestroy() {
    // Clears the pointer only while it still names this hub. If a new level's hub wakes before the
    // old one is destroyed, the old one leaves the new pointer alone.
    if (instance == this) instance = nullptr;
}

void Warnings::Show(GameObject* popup, const char* hideOperation) {
    // An empty popup field ends the call before anything is scheduled; a failure the caller has
    // counted still stands.
    if (!popup) return;
    popup->SetActive(true);
    // Each call books its own hide. Shown at 0 s and again at 2 s, the popup goes off at 3 s
    // through the first booking, and the second, at 5 s, finds it already hidden.
    Invoke(hideOperation, PopupSeconds);
}

void Warnings::Hide(GameObject* popup) {
    // The null test matters for the seat belt, whose hide is scheduled even when SeatBeltWarning
    // is empty.
    if (popup) popup->SetActive(false);
}

void Warnings::CheckSeatBelt() {
    if (SeatBeltCheckedOnce) return;
    // Set before the belt is looked at, so a check that finds the belt on uses up the single
    // chance too, and a later call won't notice it taken off.
    SeatBeltCheckedOnce = true;
    if (SeatBeltOn) return;
    if (SeatBeltWarning) SeatBeltWarning->SetActive(true);
    SeatBeltFailed = true;
    // Counted even if the level names no warning or button. Two calls with the belt off raise the
    // count by 1, as the second returns at the first test.
    warningsNbr += 1;
    // Button and Animator are both optional. SeatBeltPopupHide doesn't disable the Animator again.
    if (SeatBeltBtn)
        if (auto* animation = SeatBeltBtn->GetComponent<Animator>()) animation->SetEnabled(true);
    Invoke("SeatBeltPopupHide", PopupSeconds);
}

void Warnings::SeatBeltPopupHide() {
    Hide(SeatBeltWarning);
}

void Warnings::rocksFailTrigger() {
    // Three calls add one failure and show the popup once. Calling RocksFailedPopupShow directly
    // bypasses both the flag and the count.
    if (RockTriggered) return;
    RockTriggered = true;
    warningsNbr += 1;
    RocksFailedPopupShow();
}

void Warnings::deerFailTrigger() {
    // Has its own flag, apart from the rocks', so a level can count one failure of each, 2 in all.
    if (DeerTriggered) return;
    DeerTriggered = true;
    warningsNbr += 1;
    DeerFailedPopupShow();
}

} // namespace rw
