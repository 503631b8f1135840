// The garage's colour panels, its camera and its view buttons, for the builder of the "Menu" scene.
//
//   ColorPanels()            one object for the garage screen's canvas: the four colour panels (body,
//                            wheels, windows, stickers), all closed, and the switch that opens one at
//                            a time. Every id inside starts with the panel's name
//                            ("BodyColorPanel.hue"). A garage button opens a panel with
//                            OpenPanelCalls(type), which also swings the camera to that part.
//   ColorPanel(name, type)   a single panel (closed) where another layout wants it; its close button
//                            deactivates it.
//   CameraTarget(id, at)     the point the garage's camera circles (the car's middle on its spot).
//   GarageCamera(targetId)   the camera: "MainCamera", an OrbitCamera round the target, starting at
//                            the initial view (yaw -33, pitch 4: from the target's -z side, off
//                            towards +x, so a car on its spot turned round, nose towards -z, shows
//                            its front three-quarter).
//   ViewButtons()            a row of buttons across the top, under the title (initial view, paint, windows,
//   wheels,
//                            spoiler) on an object carrying MirelOrbitSpin.
//
// The colour panels' ColorPicker takes the car on show when a panel opens (ColorPicker.h).
#pragma once

#include "Content/Generator/SceneJson.h"

#include <string>

namespace scenegen {

// The part a colour panel paints, as ColorPicker's PickerTypeSelect names it.
enum class PickerType { BodyColor, WheelColor, WindowsColor, StickerColor };

// "BodyColorPanel", "WheelColorPanel", "WindowsColorPanel", "StickerColorPanel".
std::string PanelName(PickerType type);

J ColorPanel(const std::string& name, PickerType type);
J ColorPanels();
// For a button's onClick: open the panel of `type` among ColorPanels() and swing the camera to it.
J OpenPanelCalls(PickerType type);

J CameraTarget(const std::string& id, J position);
J GarageCamera(const std::string& targetId);
J ViewButtons();

} // namespace scenegen
