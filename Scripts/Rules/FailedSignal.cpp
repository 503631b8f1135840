/*
 * Reads no indicator state: arriving here while the zone is still active is the failure, because
 * CheckSignal disables its paired failure zone once the asked-for side blinks.
 */
#include "Scripts/Rules/FailedSignal.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto failedSignalRegistration = Reflect<FailedSignal>("FailedSignal")
                                                 .Field("SignalChecker", &FailedSignal::SignalChecker)
                                                 .Field("signalLeft", &FailedSignal::signalLeft);

void FailedSignal::OnTriggerEnter(GameObject& other) {
    if (!other.CompareTag("PlayerCar")) return;
    if (!SignalChecker) return;
    // Goes off first, so that signalling late, after the failure, cannot bring up the pass popup.
    SignalChecker->SetActive(false);
    Warnings* hub = Warnings::instance;
    if (!hub) return;
    hub->warningsNbr += 1;
    if (signalLeft)
        hub->SignalLeftFailedPopupShow();
    else
        hub->SignalRightFailedPopupShow();
    gameObject().SetActive(false);
}

} // namespace rw
