/*
 * Reports the first-level event when its component starts, and does nothing if no analytics
 * component is registered by then.
 */
#include "Scripts/Analytics/triggerFirstLevelAnalytics.h"

#include "Platform/Reflection.h"
#include "Scripts/Analytics/FireAnalytics.h"

namespace rw {

static const auto triggerFirstLevelAnalyticsRegistration =
    Reflect<triggerFirstLevelAnalytics>("triggerFirstLevelAnalytics");

void triggerFirstLevelAnalytics::Start() {
    if (FireAnalytics::instance) FireAnalytics::instance->LogFirstLevelReached();
}

} // namespace rw
