// The user interface of the driving scenes: the driving controls and dashboard, the rule hub's
// popups and the finish popup.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

// A canvas laid out for a landscape phone at 1280 x 720 layout units.
J PhoneCanvas(int sortingOrder);

// A dashboard button of the driving controls, working the kind it names, at a point of the screen.
J DashboardButton(const std::string& id, const std::string& kind, const std::string& sprite, double x,
                  double y, bool animated = false);

// The driving controls' children: the dashboard buttons every driving scene has, the steering arrows,
// the pedals and the speedometer.
J DrivingControls();

// The rule hub's popups, each set on its field of the hub (a Warnings component), and the headlights
// check's own popup.
J RulePopups(J& hub);

// The finish popup over the whole screen: the title, the stars, the rewards counting up beside their
// labels, and next, restart and menu.
J FinishPopup();

} // namespace scenegen
