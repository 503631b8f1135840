// The user interface of the scenes: the parts panels are built of, the driving controls and
// dashboard, the rule hub's popups and the finish popup.
#pragma once

#include "Content/Catalogue/CarCatalogue.h"
#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

// The parts every panel is built of.

// A UiRect: between two anchors (a point when they meet), `size` bigger, its pivot `offset` from them.
J Rect(J anchorMin, J anchorMax, J size = Pair(0, 0), J pivot = Pair(0.5, 0.5), J offset = Pair(0, 0));
// A UiRect `width` by `height` centred on a point of the parent (shares of its size).
J At(double x, double y, double width, double height);
// A UiRect that fills its parent.
J Filling();
// An object of the user interface layer.
J UiObject(const std::string& name, J components, J children = J::array());
// The object with an id (first, as in every scene file), and inactive unless `active`.
J WithId(const std::string& id, const J& object, bool active = true);
J Picture(const std::string& sprite, J color);
// Makes the object a popup over everything on screen, on a screen dimmed by `dim` that takes every
// touch behind it (ModalLayer).
J Modal(J dim);
// A text that takes no touches (the control under it gets them).
J Label(const std::string& text, int fontSize, J color, const std::string& alignment = "MiddleCenter");

// A UiRect `width` by `height` centred on a point `centreX`, `centreY` layout units from the parent's
// lower left corner.
J Box(double centreX, double centreY, double width, double height);
// A picture that takes no touches.
J Swatch(const std::string& sprite, J color);
// A horizontal slider `width` wide centred at (x, y) of the parent's lower left corner: a track that
// takes the touches ("ui/bar" with a fill, else the track's picture), a fill and a handle. `calls` run
// on every change.
J SliderObject(const std::string& id, const std::string& name, double x, double y, double width,
               const std::string& track, J calls);
// A button of `width` x `height` centred on a point of the parent (shares of its size), its caption
// across it.
J TextButton(const std::string& id, const std::string& name, const std::string& caption, double x, double y,
             double width, double height, J color, J onClick, bool active = true, int fontSize = 26);

// An offer window of a car, inactive: its name and its picture (Content/Pictures/Cars/<id>.png,
// tools/offer-pictures.sh) over a button (`caption`) that makes `onClick`, in a card of `width` x
// `height` centred on a point of the parent (shares of its size).
J CarOfferWindow(const std::string& id, const rw::catalogue::CatalogueCar& car, const std::string& caption,
                 double x, double y, double width, double height, J onClick);

// A canvas laid out for a landscape phone at 1280 x 720 layout units.
J PhoneCanvas(int sortingOrder);

// A dashboard button of the driving controls, working the kind it names, at a point of the screen.
J DashboardButton(const std::string& id, const std::string& kind, const std::string& sprite, double x,
                  double y, bool animated = false);

// The driving controls' children: the dashboard buttons every driving scene has, the steering arrows,
// the pedals and the speedometer.
J DrivingControls();

// The choices the settings panel and the pause menu share, in rows from `top` (units above the
// centre) down: the control kind and the graphics quality with their marks, the speed unit and the
// gearbox with their labels, all calling `component` on the object `target`. Sets the marks and
// labels on `menu` (a SettingsMenu or PauseMenu). Each row is `rowStep` units below the last.
J SettingsRows(const std::string& target, const std::string& component, J& menu, double top, double rowStep);
// A row of the settings: a caption, and a button with a label whose id is `labelId`.
J SettingsToggleRow(const std::string& name, const std::string& caption, const std::string& labelId,
                    const std::string& text, J onClick, double y);

// The pause menu of a driving scene: a pause button at the top of the screen and the panel it
// opens (resume, restart, menu and the settings), on a canvas over everything else.
J PauseCanvas();

// The popups of the rule table's rules (Content/Rules.json): each popup of the hub set on its field of
// the hub (a Warnings component), and those that stand on their own (the headlights check's).
J RulePopups(J& hub, const J& ruleTable);

// The finish popup over the whole screen: the title, the stars, the rewards counting up beside their
// labels, and next, restart and menu; beside the card, the coin reward (DoubleRewardFinish, its button
// gone once pressed) and the free-car offer (UnlockCarFinishLvl, one window of a car not owned yet, each
// showing the name the catalogue gives it).
J FinishPopup(const rw::catalogue::Catalogue& cars);

// The first lesson's guidance: a title card with the lesson's goal and a skip, over the intro on a canvas
// of its own (the first element), and pointers for the driving controls at the seat belt, the gas pedal
// and the indicators, each shown the first time it is needed (FirstTimePointer).
J FirstLessonTitleCard(const std::string& goal);
J FirstTimePointers();

// The cue of a lesson with traffic lights, beside the controls: the light ahead, large (TrafficLightCue).
J TrafficLightCue();

// The gauge of the braking and parking modes, at the left edge: how far the car is from the zone it must
// stop in (TargetZoneGauge).
J TargetZoneGauge();

// What the player has to do in a level, shown across the top of the screen when the driving controls
// show at the level's start, gone a few seconds later.
J GoalHint(const std::string& text);

// The prompt of a car stuck on a stunt level, inactive: a card in the middle of the screen that says so,
// with a Retry button that makes `onRetry`.
J RetryPromptCard(const std::string& id, J onRetry);

} // namespace scenegen
