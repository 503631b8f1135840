/*
 * Gives the rule zones one place to report to: they read `instance`, raise warningsNbr when a rule
 * was broken, and call the popup method for the outcome. Those methods come in pairs working on
 * the same popup field, and the showing half names its partner in a string. The private Show and
 * Hide do the work for all the pairs. The seat-belt, rock and deer checks differ in that they
 * count for themselves, each guarded by a flag.
 */
#pragma once

#include "Platform/Component.h"

namespace rw {

class GameObject;

// The rule hub of a lesson: owns every pass and failure popup, shows each for 3 s, counts the
// level's rule failures in `warningsNbr` and runs the seat-belt check. Each driving scene has its
// own hub, so every level starts with a count of 0 and fresh flags.
class Warnings : public Component {
public:
    // Set in Awake and cleared in OnDestroy, so it can be null and the zones test it before use.
    // It doesn't own the hub or keep it alive.
    static inline Warnings* instance = nullptr;

    GameObject* SeatBeltWarning = nullptr;
    GameObject* SeatBeltBtn = nullptr;
    GameObject* SeatBeltSuccessPopup = nullptr;
    // CheckSeatBelt looks at this on its first call only; turning it on after a failed check takes
    // nothing back.
    bool SeatBeltOn = false;
    // True after the first check, whichever way it went.
    bool SeatBeltCheckedOnce = false;
    // Goes true together with the raised count when the check finds the belt off.
    bool SeatBeltFailed = false;
    // The stop, slow-down, traffic and railroad failure zones add 1 here directly before calling
    // their popup, as the popup methods leave it unchanged.
    int warningsNbr = 0;
    GameObject* PoliceCheckupPopupComplete = nullptr;
    // A popup object, unlike the similarly named SeatBeltFailed, which is a flag.
    GameObject* PoliceCheckupFailed = nullptr;
    GameObject* RailroadCheckupPopupComplete = nullptr;
    GameObject* RailroadCheckupFailed = nullptr;
    GameObject* RockPopupComplete = nullptr;
    GameObject* RockPopupFailed = nullptr;
    GameObject* DeerPopupComplete = nullptr;
    GameObject* DeerPopupFailed = nullptr;
    // Set by rocksFailTrigger; while true, further calls neither count nor show the popup.
    bool RockTriggered = false;
    bool DeerTriggered = false;
    GameObject* ConstructionPopupComplete = nullptr;
    GameObject* ConstructionPopupFailed = nullptr;
    GameObject* CrosswalkPopupComplete = nullptr;
    GameObject* CrosswalkPopupFailed = nullptr;
    bool CrosswalkTriggered = false;
    GameObject* SignalLeftPopupComplete = nullptr;
    GameObject* SignalLeftPopupFailed = nullptr;
    GameObject* SignalRightPopupComplete = nullptr;
    GameObject* SignalRightPopupFailed = nullptr;
    GameObject* StopPopupComplete = nullptr;
    GameObject* StopPopupFailed = nullptr;
    GameObject* TrafficPopupComplete = nullptr;
    GameObject* TrafficPopupFailed = nullptr;
    GameObject* SlowDownComplete = nullptr;
    // Inside this class the name means the popup and hides the component class rw::SlowDownFailed.
    GameObject* SlowDownFailed = nullptr;
    GameObject* LightsOnPopupPassed = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void CheckSeatBelt();
    // Hides the warning only; the button's Animator keeps its state.
    void SeatBeltPopupHide();
    // Unlike DeerFailedPopupShow below, this also counts the failure, and only while DeerTriggered
    // is false.
    void deerFailTrigger();
    void rocksFailTrigger();

    // The string has to match the name its partner is registered under in the reflection list; the
    // same holds for each showing method below.
    void PoliceCheckupPopupShow() { Show(PoliceCheckupPopupComplete, "PoliceCheckupPopupHide"); }
    void PoliceCheckupPopupHide() { Hide(PoliceCheckupPopupComplete); }
    void PoliceCheckupFailedShow() { Show(PoliceCheckupFailed, "PoliceCheckupFailedHide"); }
    void PoliceCheckupFailedHide() { Hide(PoliceCheckupFailed); }
    void RailroadCheckupPassPopupShow() {
        Show(RailroadCheckupPopupComplete, "RailroadCheckupPassPopupHide");
    }
    void RailroadCheckupPassPopupHide() { Hide(RailroadCheckupPopupComplete); }
    // Shows without counting; RailroadFailDetector has raised warningsNbr by the time it calls
    // this.
    void RailroadCheckupFailedShow() { Show(RailroadCheckupFailed, "RailroadCheckupFailedHide"); }
    void RailroadCheckupFailedHide() { Hide(RailroadCheckupFailed); }
    void RocksPassPopupShow() { Show(RockPopupComplete, "RocksPassPopupHide"); }
    void RocksPassPopupHide() { Hide(RockPopupComplete); }
    void RocksFailedPopupShow() { Show(RockPopupFailed, "RocksFailedPopupHide"); }
    void RocksFailedPopupHide() { Hide(RockPopupFailed); }
    void DeerPassPopupShow() { Show(DeerPopupComplete, "DeerPassPopupHide"); }
    void DeerPassPopupHide() { Hide(DeerPopupComplete); }
    void DeerFailedPopupShow() { Show(DeerPopupFailed, "DeerFailedPopupHide"); }
    void DeerFailedPopupHide() { Hide(DeerPopupFailed); }
    void ConstructionPassPopupShow() { Show(ConstructionPopupComplete, "ConstructionPassPopupHide"); }
    void ConstructionPassPopupHide() { Hide(ConstructionPopupComplete); }
    void ConstructionFailedPopupShow() { Show(ConstructionPopupFailed, "ConstructionFailedPopupHide"); }
    void ConstructionFailedPopupHide() { Hide(ConstructionPopupFailed); }
    void CrosswalkPassPopupShow() { Show(CrosswalkPopupComplete, "CrosswalkPassPopupHide"); }
    void CrosswalkPassPopupHide() { Hide(CrosswalkPopupComplete); }
    void CrosswalkFailedPopupShow() { Show(CrosswalkPopupFailed, "CrosswalkFailedPopupHide"); }
    void CrosswalkFailedPopupHide() { Hide(CrosswalkPopupFailed); }
    void SignalLeftPassPopupShow() { Show(SignalLeftPopupComplete, "SignalLeftPassPopupHide"); }
    void SignalLeftPassPopupHide() { Hide(SignalLeftPopupComplete); }
    void SignalLeftFailedPopupShow() { Show(SignalLeftPopupFailed, "SignalLeftFailedPopupHide"); }
    void SignalLeftFailedPopupHide() { Hide(SignalLeftPopupFailed); }
    void SignalRightPassPopupShow() { Show(SignalRightPopupComplete, "SignalRightPassPopupHide"); }
    void SignalRightPassPopupHide() { Hide(SignalRightPopupComplete); }
    void SignalRightFailedPopupShow() { Show(SignalRightPopupFailed, "SignalRightFailedPopupHide"); }
    void SignalRightFailedPopupHide() { Hide(SignalRightPopupFailed); }
    void StopPassPopupShow() { Show(StopPopupComplete, "StopPassPopupHide"); }
    void StopPassPopupHide() { Hide(StopPopupComplete); }
    void StopFailedPopupShow() { Show(StopPopupFailed, "StopFailedPopupHide"); }
    void StopFailedPopupHide() { Hide(StopPopupFailed); }
    void TrafficPassPopupShow() { Show(TrafficPopupComplete, "TrafficPassPopupHide"); }
    void TrafficPassPopupHide() { Hide(TrafficPopupComplete); }
    void TrafficFailedPopupShow() { Show(TrafficPopupFailed, "TrafficFailedPopupHide"); }
    void TrafficFailedPopupHide() { Hide(TrafficPopupFailed); }
    void SlowDownPassPopupShow() { Show(SlowDownComplete, "SlowDownPassPopupHide"); }
    void SlowDownPassPopupHide() { Hide(SlowDownComplete); }
    void SlowDownFailedPopupShow() { Show(SlowDownFailed, "SlowDownFailedPopupHide"); }
    void SlowDownFailedPopupHide() { Hide(SlowDownFailed); }
    void LightsOnPassPopupShow() { Show(LightsOnPopupPassed, "LightsOnPassPopupHide"); }
    void LightsOnPassPopupHide() { Hide(LightsOnPopupPassed); }

private:
    // Shows the popup and schedules its hide by name 3 s later; earlier hides stay scheduled.
    void Show(GameObject* popup, const char* hideOperation);
    // Static, as it touches no hub state; a null popup is ignored.
    static void Hide(GameObject* popup);
};

} // namespace rw
