// The user interface of the driving scenes: the driving controls and dashboard, the rule hub's
// popups and the finish popup.
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

// A UiRect: between two anchors (a point when they meet), `size` bigger, its pivot `offset` from them.
J Rect(J anchorMin, J anchorMax, J size = Pair(0, 0), J pivot = Pair(0.5, 0.5), J offset = Pair(0, 0));
// A rectangle `width` by `height` centred on a point of the parent (shares of its size).
J At(double x, double y, double width, double height);
// A rectangle filling the parent.
J Filling();
// An object of the user interface's layer.
J UiObject(const std::string& name, J components, J children = J::array());
// The object with an id (first, as in every scene file), and inactive unless `active`.
J WithId(const std::string& id, const J& object, bool active = true);
J Picture(const std::string& sprite, J color);
// A text that takes no touches (the control under it gets them).
J Label(const std::string& text, int fontSize, J color, const std::string& alignment = "MiddleCenter");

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
