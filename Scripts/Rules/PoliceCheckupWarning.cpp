/*
 * Ends the checkup as passed through an operation registered by name, without touching the failure
 * count.
 */
#include "Scripts/Rules/PoliceCheckupWarning.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto policeCheckupWarningRegistration =
    Reflect<PoliceCheckupWarning>("PoliceCheckupWarning")
        .Field("policeCheckupDetector", &PoliceCheckupWarning::policeCheckupDetector)
        .Operation("ShowWarningAndEndPoliceCheckup", &PoliceCheckupWarning::ShowWarningAndEndPoliceCheckup);

void PoliceCheckupWarning::ShowWarningAndEndPoliceCheckup() {
    if (Warnings* hub = Warnings::instance) hub->PoliceCheckupPopupShow();
    // Runs even without a hub, so a car that drives on after its stop is not counted as having
    // driven past.
    if (policeCheckupDetector) policeCheckupDetector->SetActive(false);
}

} // namespace rw
