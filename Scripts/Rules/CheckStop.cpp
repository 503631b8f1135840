/*
 * Fills the pass hook of the speed-zone base class with the stop popup, using the hub it is handed
 * and keeping no state.
 */
#include "Scripts/Rules/CheckStop.h"

#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto checkStopRegistration = Reflect<CheckStop>("CheckStop")
                                              .Field("currSpeed", &CheckStop::currSpeed)
                                              .Field("FailedStop", &CheckStop::FailedStop);

void CheckStop::ShowPass(Warnings& hub) const {
    hub.StopPassPopupShow();
}

} // namespace rw
