/*
 * Supplies the slow-down popup to the speed-zone base class through its pass hook; the hub arrives
 * by reference, so no lookup or null test is needed here.
 */
#include "Scripts/Rules/CheckSlowDown.h"

#include "Platform/Reflection.h"
#include "Scripts/Rules/Warnings.h"

namespace rw {

static const auto checkSlowDownRegistration = Reflect<CheckSlowDown>("CheckSlowDown")
                                                  .Field("currSpeed", &CheckSlowDown::currSpeed)
                                                  .Field("FailedSlowDown", &CheckSlowDown::FailedSlowDown);

void CheckSlowDown::ShowPass(Warnings& hub) const {
    hub.SlowDownPassPopupShow();
}

} // namespace rw
