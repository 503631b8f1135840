#include "Content/Generator/UiElements.h"

#include "Scripts/Garage/OfferedCars.h"

#include <vector>

namespace scenegen {
namespace {

// An on-screen driving control that works while held: a pedal or a steering arrow, `x` units from the
// bottom corner it keeps to (0 the left one, 1 the right one), so that a narrow screen keeps it apart
// from its neighbour.
J HoldControl(const std::string& name, const std::string& sprite, double corner, double x,
              const std::string& action) {
    // Both anchors sit on the chosen bottom corner, so x is negated at the right one to count
    // inwards. At 150 wide, a control at 100 spans 25 to 175 and one at 270 spans 195 to 345,
    // which leaves 20 between them. The action is appended to "Press" and "Release" to form the
    // method names, so it must match them exactly.
    return UiObject(name,
                    J::array({Rect(Pair(corner, 0), Pair(corner, 0), Pair(150, 150), Pair(0.5, 0.5),
                                   Pair(corner > 0 ? -x : x, 100)),
                              Picture(sprite, Color(1, 1, 1, 0.9)),
                              {{"type", "HoldButton"},
                               {"onPress", Calls("kartCanvas", "MobileControls", "Press" + action)},
                               {"onRelease", Calls("kartCanvas", "MobileControls", "Release" + action)}}}));
}

// A button that shifts the player's car by hand, above a pedal `x` units from the right edge; the
// pause menu hides it while the gearbox shifts by itself.
J GearButton(const std::string& id, const std::string& name, const std::string& caption,
             const std::string& op, double x) {
    // At height 232 and 80 tall the button starts at 192, just above the pedal, which ends at 175.
    // It starts switched off.
    return WithId(
        id,
        UiObject(name,
                 J::array({Rect(Pair(1, 0), Pair(1, 0), Pair(80, 80), Pair(0.5, 0.5), Pair(-x, 232)),
                           Picture("ui/button", Color(0.02, 0.03, 0.05, 0.75)),
                           {{"type", "Button"}, {"onClick", Calls("kartCanvas", "MobileControls", op)}}}),
                 J::array({UiObject("Label", J::array({Filling(), Label(caption, 44, Vec(1, 1, 1))}))})),
        false);
}

// The speed and gear of the player's car, bottom centre between the steering arrows and the pedals.
J SpeedometerGauge() {
    const J white = Vec(1, 1, 1);
    // The texts and the bar that change while driving get ids here, because the Speedometer
    // component below reaches them by reference.
    const J speed =
        WithId("gaugeSpeed",
               UiObject("Speed", J::array({Rect(Pair(0.04, 0.34), Pair(0.7, 1)), Label("0", 60, white)})));
    const J unit = WithId("gaugeUnit", UiObject("Unit", J::array({Rect(Pair(0.04, 0.12), Pair(0.7, 0.38)),
                                                                  Label("km/h", 20, Color(1, 1, 1, 0.7))})));
    const J gear =
        WithId("gaugeGear", UiObject("Gear", J::array({Filling(), Label("N", 34, Vec(1, 0.82, 0.2))})));
    J gearBox =
        UiObject("GearBox", J::array({At(0.84, 0.6, 60, 60), Picture("ui/gear_box", Color(1, 1, 1, 0.14))}),
                 J::array({gear}));
    J track = UiObject("SpeedTrack", J::array({Rect(Pair(0.07, 0.1), Pair(0.93, 0.1), Pair(0, 10)),
                                               Picture("ui/bar", Color(1, 1, 1, 0.18))}));
    // The bar has the same rectangle as the track and comes after it among the children, so its
    // filled part is drawn over the track. It starts empty.
    const J bar =
        WithId("gaugeBar", UiObject("SpeedBar", J::array({Rect(Pair(0.07, 0.1), Pair(0.93, 0.1), Pair(0, 10)),
                                                          {{"type", "Image"},
                                                           {"sprite", "ui/bar"},
                                                           {"color", Vec(0.3, 0.85, 1)},
                                                           {"fillAmount", 0},
                                                           {"raycastTarget", false}}})));
    // The pivot on the bottom edge puts the gauge's underside 14 above the screen's bottom. It
    // reaches 120 to either side of the centre and the controls reach 345 in from the edges, so
    // they stay apart down to a width of 930 units.
    return UiObject("Speedometer",
                    J::array({Rect(Pair(0.5, 0), Pair(0.5, 0), Pair(240, 132), Pair(0.5, 0), Pair(0, 14)),
                              {{"type", "Image"},
                               {"sprite", "ui/gauge"},
                               {"color", Color(0.06, 0.08, 0.12, 0.8)},
                               {"raycastTarget", false}},
                              {{"type", "Speedometer"},
                               {"speedText", Ref("gaugeSpeed")},
                               {"unitText", Ref("gaugeUnit")},
                               {"gearText", Ref("gaugeGear")},
                               {"speedBar", Ref("gaugeBar")}}}),
                    J::array({speed, unit, gearBox, track, bar}));
}

// A rule's banner: its sign on the left, the caption beside it, green for a pass and red for a
// failure. Top centre, below the indicator buttons and clear of every control.
J Banner(const std::string& id, const std::string& name, const std::string& caption, bool pass,
         const std::string& sign) {
    J signChildren = J::array();
    // The signs whose word is part of them.
    const std::string word = sign == "stop" ? "STOP" : sign == "slow" ? "SLOW" : "";
    if (!word.empty())
        signChildren.push_back(UiObject(
            "Word", J::array({Rect(Pair(0.1, 0.1), Pair(0.9, 0.9)),
                              Label(word, 17, sign == "stop" ? Vec(1, 1, 1) : Vec(0.1, 0.1, 0.1))})));
    J icon = UiObject("Sign",
                      J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(72, 72), Pair(0.5, 0.5), Pair(52, 0)),
                                Picture("ui/sign_" + sign, Vec(1, 1, 1))}),
                      signChildren);
    J text = UiObject("Caption",
                      J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-184, -12), Pair(0.5, 0.5), Pair(22, 0)),
                                Label(caption, 28, Vec(1, 1, 1), "MiddleLeft")}));
    // The verdict at the banner's end: a tick for a pass, a cross for a failure.
    J verdict = UiObject(
        "Verdict", J::array({Rect(Pair(1, 0.5), Pair(1, 0.5), Pair(52, 52), Pair(0.5, 0.5), Pair(-42, 0)),
                             Picture(pass ? "ui/tick" : "ui/cross", Vec(1, 1, 1))}));
    return WithId(
        id,
        UiObject(
            name,
            J::array(
                {At(0.5, 0.75, 640, 92),
                 Picture("ui/banner", pass ? Color(0.1, 0.55, 0.22, 0.95) : Color(0.78, 0.12, 0.1, 0.95)),
                 // The pass or failure stinger as it shows.
                 {{"type", "AudioSource"}, {"clip", pass ? "ui/pass" : "ui/fail"}, {"volume", 0.7}}}),
            J::array({icon, text, verdict})),
        false);
}

} // namespace

// Where the anchors coincide, `size` is the size itself; where they lie apart, it is added to the
// span between them. Anchors at (0, 0) and (1, 1) with a size of (-40, -12) thus leave 20 free at
// each side and 6 above and below.
J Rect(J anchorMin, J anchorMax, J size, J pivot, J offset) {
    J rect = {{"type", "UiRect"}, {"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"sizeDelta", size}};
    // Pivot and offset are written only when they differ from the centre and zero, so whatever
    // reads the object must take those values for missing keys.
    if (pivot != Pair(0.5, 0.5)) rect["pivot"] = pivot;
    if (offset != Pair(0, 0)) rect["anchoredPosition"] = offset;
    return rect;
}
// The centre is a fraction of the parent while the size is in units, so the element moves with the
// parent's size but does not grow with it.
J At(double x, double y, double width, double height) {
    return Rect(Pair(x, y), Pair(x, y), Pair(width, height));
}
J Filling() {
    return Rect(Pair(0, 0), Pair(1, 1));
}

// The "layer" key has to stay, because WithId uses it to find where to switch an object off.
J UiObject(const std::string& name, J components, J children) {
    J o = {{"name", name}, {"layer", UiLayer}, {"components", std::move(components)}};
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

// Returns a copy and leaves `object` as it was. An id that the object already has would replace
// the one given here, since its keys are copied afterwards.
J WithId(const std::string& id, const J& object, bool active) {
    J o = {{"id", id}};
    for (const auto& [key, value] : object.items()) {
        o[key] = value;
        // "active" is written only to switch an object off, and only when the "layer" key comes
        // by. An object without a layer would stay active even if false was asked for.
        if (key == "layer" && !active) o["active"] = false;
    }
    return o;
}

// Leaves raycastTarget unset, so the picture catches touches: buttons need that, and so do
// backdrops that shield what lies behind them. Swatch is the variant for pure decoration.
J Picture(const std::string& sprite, J color) {
    return {{"type", "Image"}, {"sprite", sprite}, {"color", std::move(color)}};
}

J Modal(J dim) {
    return {{"type", "ModalLayer"}, {"dim", std::move(dim)}};
}

// Text does not catch touches, so a caption lying on a button leaves the touch to the button's
// picture.
J Label(const std::string& text, int fontSize, J color, const std::string& alignment) {
    return {{"type", "Text"}, {"text", text},           {"fontSize", fontSize},
            {"color", color}, {"alignment", alignment}, {"raycastTarget", false}};
}

// The centre is in units from the parent's bottom left corner, unlike At, which takes fractions.
J Box(double centreX, double centreY, double width, double height) {
    return Rect(Pair(0, 0), Pair(0, 0), Pair(width, height), Pair(0.5, 0.5), Pair(centreX, centreY));
}

J Swatch(const std::string& sprite, J color) {
    J image = Picture(sprite, std::move(color));
    image["raycastTarget"] = false;
    return image;
}

// The track "ui/bar" is treated as a plain bar: it is drawn faint and a coloured fill grows along
// it. With another sprite the track itself is the picture to read, so it is drawn at full strength
// and gets no fill.
J SliderObject(const std::string& id, const std::string& name, double x, double y, double width,
               const std::string& track, J calls) {
    // The height is the track's less 16, so 12 inside a track 28 high. The width starts at zero
    // and is left to the slider, which stretches its fill as the value changes.
    const J fill =
        WithId(id + ".fill", UiObject("Fill", J::array({Rect(Pair(0, 0), Pair(0, 1), Pair(0, -16)),
                                                        Swatch("ui/bar", Color(0.3, 0.75, 1, 0.9))})));
    // At 40 high the handle stands 6 out of the track above and below. The dark child is inset by
    // 3 on each side, which leaves a light rim around it.
    const J handle =
        WithId(id + ".handle",
               UiObject("Handle",
                        J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(14, 40)),
                                  Swatch("", Vec(0.94, 0.95, 0.97))}),
                        J::array({UiObject("Edge", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-6, -6)),
                                                             Swatch("", Vec(0.1, 0.1, 0.12))}))})));
    J children = J::array();
    // The fill has to come before the handle, because later children are drawn on top.
    if (track == "ui/bar") children.push_back(fill);
    children.push_back(handle);
    J slider = {
        {"type", "Slider"}, {"handleRect", Ref(id + ".handle")}, {"onValueChanged", std::move(calls)}};
    // The reference is set under the same condition as the fill itself, so the slider never points
    // at an object that was not made.
    if (track == "ui/bar") slider["fillRect"] = Ref(id + ".fill");
    return WithId(id,
                  UiObject(name,
                           J::array({Box(x, y, width, 28),
                                     Picture(track, Color(1, 1, 1, track == "ui/bar" ? 0.25 : 1)), slider}),
                           children));
}

J TextButton(const std::string& id, const std::string& name, const std::string& caption, double x, double y,
             double width, double height, J color, J onClick, bool active, int fontSize) {
    // The Button sits on the same object as its picture, so the whole drawn area reacts. The id
    // belongs to this outer object and not to the caption.
    return WithId(id,
                  UiObject(name,
                           J::array({At(x, y, width, height),
                                     Picture("ui/button", std::move(color)),
                                     {{"type", "Button"}, {"onClick", std::move(onClick)}}}),
                           J::array({UiObject(
                               "Caption", J::array({Filling(), Label(caption, fontSize, Vec(1, 1, 1))}))})),
                  active);
}

J CarOfferWindow(const std::string& id, const rw::catalogue::CatalogueCar& car, const std::string& caption,
                 double x, double y, double width, double height, J onClick) {
    return WithId(
        id,
        UiObject(car.name + "Window",
                 J::array({At(x, y, width, height), Picture("ui/card", Color(0.16, 0.22, 0.34, 1))}),
                 J::array({UiObject("CarName", J::array({Rect(Pair(0.05, 0.81), Pair(0.95, 0.97)),
                                                         Label(car.name, 24, Vec(1, 1, 1))})),
                           UiObject("Picture", J::array({Rect(Pair(0.06, 0.43), Pair(0.94, 0.8)),
                                                         Swatch("Cars/" + car.id, Vec(1, 1, 1))})),
                           TextButton(id + "Button", "RewardButton", caption, 0.5, 0.22, width - 30, 76,
                                      Vec(0.55, 0.3, 0.75), std::move(onClick), true, 22)})),
        false);
}

J PhoneCanvas(int sortingOrder) {
    // The designed 1280 x 720 fits whatever the window's shape: a wider phone (2400 x 1080) gets more
    // room between the controls at the sides, a 4:3 tablet more above and below, and nothing grows
    // into its neighbour; a notch keeps nothing under it.
    J canvas{{"type", "Canvas"},
             {"referenceResolution", J::array({1280, 720})},
             {"expand", true},
             {"keepInSafeArea", true}};
    if (sortingOrder != 0) canvas["sortingOrder"] = sortingOrder;
    return canvas;
}

J DashboardButton(const std::string& id, const std::string& kind, const std::string& sprite, double x,
                  double y, bool animated) {
    // The glow around the button: lit by the car's state (DashboardLamp) for the kinds the vehicle
    // package knows, tinted by the game's button for drift, sport and the seat belt.
    const bool gameKind = kind == "Drift" || kind == "Sport" || kind == "SeatBelt";
    // The glow reaches 8 past the button on each side. Its alpha of zero keeps it invisible until
    // something lights it, and it ignores touches so that the rim does not widen the button.
    J glowComponents = J::array(
        {Rect(Pair(0, 0), Pair(1, 1), Pair(16, 16)),
         {{"type", "Image"}, {"sprite", "ui/glow"}, {"color", Color(1, 1, 1, 0)}, {"raycastTarget", false}}});
    // The glow has just one owner. Here a lamp component lights it, green for the headlights and
    // amber for the indicators and hazard lights; for the other kinds the button gets the
    // reference further down. Giving both would let two components set the same colour.
    if (!gameKind)
        glowComponents.push_back({{"type", "DashboardLamp"},
                                  {"button", Ref(id)},
                                  {"onColor", kind == "Lights" ? Vec(0.25, 0.9, 0.35) : Vec(1, 0.7, 0.1)}});
    const J glow = WithId(id + "Glow", UiObject("Glow", glowComponents));
    J dashboard = {{"type", "DashboardButton"}, {"buttonType", kind}, {"button", Ref(id)}};
    if (gameKind) dashboard["BtnImgToChange"] = Ref(id + "Glow");
    // The click calls the DashboardButton component on this same object, so the id must be unique
    // in the scene or the call and the glow's references could reach another button.
    J components = J::array({At(x, y, 96, 96),
                             Picture(sprite, Vec(1, 1, 1)),
                             {{"type", "Button"}, {"onClick", Calls(id, "DashboardButton", "OnClicked")}},
                             dashboard});
    // Added disabled, so the button stays still until something enables the animator.
    if (animated) components.push_back({{"type", "Animator"}, {"enabled", false}});
    return WithId(id, UiObject(kind + "Button", components, J::array({glow})));
}

J DrivingControls() {
    // The gear buttons reuse the pedals' distances from the right edge, 100 and 270, so "+" stands
    // above the gas and "-" above the brake. They end at 272 and the drift button above starts at
    // about 283 on a canvas 720 high, so little room is left to move either.
    return J::array(
        {DashboardButton("lightsButton", "Lights", "ui/lights", 0.06, 0.46),
         DashboardButton("leftIndicatorButton", "LeftIndicator", "ui/indicator_left", 0.38, 0.9),
         DashboardButton("hazardButton", "HazardLights", "ui/hazard", 0.5, 0.9),
         DashboardButton("rightIndicatorButton", "RightIndicator", "ui/indicator_right", 0.62, 0.9),
         DashboardButton("driftButton", "Drift", "ui/drift", 0.94, 0.46),
         DashboardButton("sportButton", "Sport", "ui/sport", 0.94, 0.62),
         HoldControl("SteerLeft", "ui/steer_left", 0, 100, "Left"),
         HoldControl("SteerRight", "ui/steer_right", 0, 270, "Right"),
         HoldControl("Brake", "ui/pedal_brake", 1, 270, "Brake"),
         HoldControl("Gas", "ui/pedal_gas", 1, 100, "Gas"), SpeedometerGauge(),
         GearButton("gearUpButton", "GearUpButton", "+", "ShiftUp", 100),
         GearButton("gearDownButton", "GearDownButton", "-", "ShiftDown", 270)});
}

namespace {

// This colour and the next are built during start-up, before main. Another global's initialiser
// that calls the settings functions could run earlier and find them still empty.
const J SettingsWhite = Vec(1, 1, 1);
const J SettingsGold = Vec(1, 0.84, 0.25);

// The pivot on the left edge makes -540 the caption's start, so the captions of all rows line up
// there. They end at -240, and the first choice begins at -180.
J SettingsCaption(const std::string& caption) {
    return UiObject(
        "Caption", J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(300, 70), Pair(0, 0.5), Pair(-540, 0)),
                             Label(caption, 30, SettingsWhite, "MiddleLeft")}));
}

// A choice button with its mark: a gold frame around it while it is the chosen one.
J Choice(const std::string& name, const std::string& caption, const std::string& markId, J onClick,
         double x) {
    // The mark is 12 larger than the button, and the face is drawn over it, so only a rim 6 wide
    // remains visible.
    J mark = WithId(markId, UiObject("Mark", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(12, 12)),
                                                       Picture("ui/button", SettingsGold)})));
    // Index 1 is the picture, as the rectangle comes first in the components above; a change in
    // their order has to be followed here. Without this the rim would catch touches that miss the
    // face.
    mark["components"][1]["raycastTarget"] = false;
    J face =
        UiObject("Face",
                 J::array({Filling(),
                           Picture("ui/button", Color(0.2, 0.27, 0.38, 1)),
                           {{"type", "Button"}, {"onClick", std::move(onClick)}}}),
                 J::array({UiObject("Label", J::array({Filling(), Label(caption, 26, SettingsWhite)}))}));
    // The outer object has only a rectangle. It holds mark and face as siblings in drawing order,
    // so the mark can be switched on and off without touching the button.
    return UiObject(
        name, J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(200, 80), Pair(0.5, 0.5), Pair(x, 0))}),
        J::array({mark, face}));
}

// `choices` is taken by value and emptied into the children after the caption. The row spans its
// parent's width, and y counts from the parent's middle, upwards positive.
J Row(const std::string& name, const std::string& caption, J choices, double y) {
    J children = J::array({SettingsCaption(caption)});
    for (J& c : choices) children.push_back(std::move(c));
    return UiObject(name,
                    J::array({Rect(Pair(0, 0.5), Pair(1, 0.5), Pair(0, 80), Pair(0.5, 0.5), Pair(0, y))}),
                    children);
}

} // namespace

J SettingsToggleRow(const std::string& name, const std::string& caption, const std::string& labelId,
                    const std::string& text, J onClick, double y) {
    // The label carries the id because the text itself shows the setting's state, so the menu
    // component must be able to rewrite it.
    J label = WithId(labelId, UiObject("Label", J::array({Filling(), Label(text, 28, SettingsGold)})));
    J button =
        UiObject("Button",
                 J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(200, 80), Pair(0.5, 0.5), Pair(-80, 0)),
                           Picture("ui/button", Color(0.2, 0.27, 0.38, 1)),
                           {{"type", "Button"}, {"onClick", std::move(onClick)}}}),
                 J::array({label}));
    // The button's place of -80 is also that of the first choice in the other rows, so the columns
    // line up.
    return Row(name, caption, J::array({button}), y);
}

// Besides returning the rows, this writes references to the marks and texts into `menu`. The
// caller must put `menu` into its object only after the call, or the copy lacks them. `target` is
// the id of the object carrying `component`, which has to offer every method named here.
J SettingsRows(const std::string& target, const std::string& component, J& menu, double top, double rowStep) {
    // `op` is the method a choice calls. `field` is both the menu's key for the choice's mark and,
    // after the target's id, the mark's own id.
    struct Option {
        const char *name, *caption, *op, *field;
    };
    const Option controls[] = {{"Arrows", "Arrows", "ArrowsControl", "CheckMarkArrowControl"},
                               {"Tilt", "Tilt", "GyroControl", "CheckMarkGyroControl"},
                               {"Wheel", "Wheel", "SteeringWheelControl", "CheckMarkSteeringControl"}};
    const Option qualities[] = {{"Low", "Low", "GraphicsLow", "CheckGraphicLow"},
                                {"Medium", "Medium", "GraphicsMedium", "CheckGraphicMedium"},
                                {"High", "High", "GraphicsHigh", "CheckGraphicHigh"}};
    // The parameter is a reference to an array of exactly three, so a list of another length does
    // not compile; the loop and the spacing count on three as well.
    auto choices = [&](const Option(&options)[3]) {
        J row = J::array();
        for (int i = 0; i < 3; ++i) {
            // The target's id in front keeps the marks of two menus apart, as in
            // "pauseCanvasCheckMarkGyroControl".
            const std::string markId = target + options[i].field;
            menu[options[i].field] = Ref(markId);
            // The centres fall at -80, 150 and 380. Buttons 200 wide leave 30 between them, of
            // which the marks' rims take 6 on either side.
            row.push_back(Choice(options[i].name, options[i].caption, markId,
                                 Calls(target, component, options[i].op), -80 + 230.0 * i));
        }
        return row;
    };
    menu["UnitsTxt"] = Ref(target + "UnitsTxt");
    menu["GearTxt"] = Ref(target + "GearTxt");
    // The two calls of `choices` in this expression still add to `menu`. With a top of 175 and a
    // step of 88 the rows lie at 175, 87, -1 and -89, and their height of 80 leaves 8 between
    // them.
    return UiObject(
        "Choices", J::array({Filling()}),
        J::array({Row("Controls", "Controls", choices(controls), top),
                  Row("Graphics", "Graphics", choices(qualities), top - rowStep),
                  SettingsToggleRow("SpeedUnit", "Speed unit", target + "UnitsTxt", "KMH",
                                    Calls(target, component, "SetUnits"), top - 2 * rowStep),
                  SettingsToggleRow("ManualGears", "Manual gears", target + "GearTxt", "OFF",
                                    Calls(target, component, "SetAutomaticGear"), top - 3 * rowStep)}));
}

J PauseCanvas() {
    J menu = {{"type", "PauseMenu"},
              {"PauseMenuPanel", Ref("pausePanel")},
              {"GearUp", Ref("gearUpButton")},
              {"GearDown", Ref("gearDownButton")}};
    J rows = SettingsRows("pauseCanvas", "PauseMenu", menu, 175, 88);
    auto action = [](const std::string& name, const std::string& caption, const std::string& op, J color,
                     double x) {
        return UiObject(
            name,
            J::array({Rect(Pair(0.5, 0), Pair(0.5, 0), Pair(260, 84), Pair(0.5, 0.5), Pair(x, 90)),
                      Picture("ui/button", std::move(color)),
                      {{"type", "Button"}, {"onClick", Calls("pauseCanvas", "PauseMenu", op)}}}),
            J::array({UiObject("Label", J::array({Filling(), Label(caption, 32, SettingsWhite)}))}));
    };
    J title = UiObject(
        "Title", J::array({Rect(Pair(0.5, 1), Pair(0.5, 1), Pair(560, 80), Pair(0.5, 0.5), Pair(0, -62)),
                           Label("Paused", 52, SettingsWhite)}));
    J panel =
        WithId("pausePanel",
               UiObject("PausePanel", J::array({Filling(), Modal(Color(0.03, 0.05, 0.09, 0.9))}),
                        J::array({title, rows,
                                  action("ResumeButton", "Resume", "ResumeGame", Vec(0.16, 0.56, 0.3), -290),
                                  action("RestartButton", "Restart", "RestartGame", Vec(0.25, 0.3, 0.42), 0),
                                  action("MenuButton", "Menu", "MainMenu", Vec(0.72, 0.48, 0.1), 290)})),
               false);
    J pauseButton = UiObject(
        "PauseButton",
        J::array({At(0.94, 0.9, 96, 96),
                  Picture("ui/button", Color(0.02, 0.03, 0.05, 0.75)),
                  {{"type", "Button"}, {"onClick", Calls("pauseCanvas", "PauseMenu", "PauseGame")}}}),
        J::array({UiObject("Label", J::array({Filling(), Label("II", 44, SettingsWhite)}))}));
    return {{"id", "pauseCanvas"},
            {"name", "PauseCanvas"},
            {"layer", UiLayer},
            {"components", J::array({PhoneCanvas(20), menu})},
            {"children", J::array({pauseButton, panel})}};
}

J RulePopups(J& hub, const J& ruleTable) {
    J popups = J::array();
    for (const J& rule : ruleTable["rules"])
        for (const J& popup : rule.value("popups", J::array())) {
            const bool own = popup.contains("standalone");
            const std::string name = own ? popup["standalone"]["name"] : popup["field"];
            const std::string id = own ? popup["standalone"]["id"].get<std::string>() : "popup" + name;
            if (!own) hub[name] = Ref(id);
            J banner = Banner(id, name, popup["caption"], popup["verdict"] == "pass", popup["sign"]);
            // A popup the hub does not hide hides itself.
            if (popup.contains("hidesItself"))
                banner["components"].push_back(
                    {{"type", "HideInSeconds"}, {"secondsToHide", popup["hidesItself"]}});
            // The belt clicks as it is fastened.
            if (name == "SeatBeltSuccessPopup")
                banner["components"].push_back({{"type", "AudioSource"}, {"clip", "car/seatbelt_click"}});
            popups.push_back(banner);
        }
    return popups;
}

J FinishPopup(const rw::catalogue::Catalogue& cars) {
    const J white = Vec(1, 1, 1), gold = Vec(1, 0.84, 0.25), blue = Vec(0.3, 0.4, 0.6);
    auto row = [&](const std::string& id, const std::string& name, const std::string& caption, double y,
                   int size) {
        const J value = WithId(id, UiObject(name, J::array({Rect(Pair(0.55, y), Pair(0.92, y), Pair(0, 40)),
                                                            Label("0", size, gold, "MiddleRight")})));
        return J::array(
            {WithId(id + "Label",
                    UiObject(name + "Label", J::array({Rect(Pair(0.08, y), Pair(0.55, y), Pair(0, 40)),
                                                       Label(caption, size, white, "MiddleLeft")}))),
             value});
    };
    auto button = [&](const std::string& id, const std::string& name, const std::string& caption,
                      const std::string& op, double x, double width, J color, int fontSize = 28,
                      bool shown = true) {
        return WithId(
            id,
            UiObject(
                name,
                J::array({At(x, 0.085, width, 64),
                          Picture("ui/button", std::move(color)),
                          {{"type", "Button"}, {"onClick", Calls("finishPopup", "LevelFinishPopup", op)}}}),
                J::array({UiObject("Caption", J::array({Filling(), Label(caption, fontSize, white)}))})),
            shown);
    };
    J card = J::array(
        {UiObject("Title", J::array({Rect(Pair(0, 1), Pair(1, 1), Pair(-40, 64), Pair(0.5, 1), Pair(0, -18)),
                                     Label("Level complete!", 40, white)}))});
    // Each star over its empty slot: a star the run missed leaves its slot showing.
    for (int i = 1; i <= 3; ++i) {
        const J place = At(0.35 + 0.15 * (i - 1), 0.76, 84, 84);
        card.push_back(UiObject("StarSlot" + std::to_string(i),
                                J::array({place, Picture("ui/star", Color(1, 1, 1, 0.16))})));
        card.push_back(WithId("star" + std::to_string(i),
                              UiObject("Star" + std::to_string(i),
                                       J::array({place,
                                                 Picture("ui/star", Vec(1, 0.82, 0.15)),
                                                 {{"type", "AudioSource"}, {"clip", "ui/star"}}}))));
    }
    // The run's failures in order: the rule's sign, what went wrong, and where on the road from the
    // start (left) to the finish (right).
    J rows = J::array();
    for (int i = 0; i < 3; ++i) {
        const double y = 0.625 - 0.06 * i;
        const std::string id = "finishFailure" + std::to_string(i + 1);
        const J strip = UiObject(
            "Strip",
            J::array(
                {Rect(Pair(0.64, 0.5), Pair(1, 0.5), Pair(0, 14)), Picture("", Color(0.3, 0.32, 0.36, 1))}),
            J::array({UiObject("CentreLine", J::array({Rect(Pair(0, 0.5), Pair(1, 0.5), Pair(-8, 2)),
                                                       Picture("", Color(1, 1, 1, 0.5))})),
                      UiObject("Marker", J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(10, 26)),
                                                   Picture("ui/badge", Vec(1, 0.35, 0.25))}))}));
        card.push_back(WithId(
            id,
            UiObject(
                "Failure" + std::to_string(i + 1),
                J::array({Rect(Pair(0.06, y), Pair(0.94, y), Pair(0, 32))}),
                J::array(
                    {UiObject("Icon", J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(32, 32), Pair(0, 0.5)),
                                                Picture("", white)})),
                     UiObject("What", J::array({Rect(Pair(0, 0), Pair(0.62, 1), Pair(-44, 0), Pair(1, 0.5)),
                                                Label("", 20, white, "MiddleLeft")})),
                     strip})),
            false));
        rows.push_back(Ref(id));
    }
    card.push_back(
        WithId("finishMoreFailures",
               UiObject("MoreFailures", J::array({Rect(Pair(0.06, 0.455), Pair(0.94, 0.455), Pair(0, 26)),
                                                  Label("", 18, Color(1, 1, 1, 0.7), "MiddleLeft")})),
               false));
    card.push_back(
        WithId("finishCleanRun",
               UiObject("CleanRun", J::array({Rect(Pair(0.06, 0.565), Pair(0.94, 0.565), Pair(0, 40)),
                                              Label("A clean run: no rule broken", 26, Vec(0.45, 1, 0.55))})),
               false));
    for (const J& part : row("levelReward", "LevelReward", "Level reward", 0.39, 26)) card.push_back(part);
    for (const J& part : row("rulesReward", "RulesReward", "Rules reward", 0.32, 26)) card.push_back(part);
    card.push_back(UiObject("Rule", J::array({Rect(Pair(0.08, 0.275), Pair(0.92, 0.275), Pair(0, 2)),
                                              Picture("", Color(1, 1, 1, 0.3))})));
    for (const J& part : row("totalReward", "TotalReward", "Total", 0.225, 30)) card.push_back(part);
    // The coins clink as the total counts up.
    card.back()["components"].push_back({{"type", "CountUpSound"}});
    card.push_back(button("nextButton", "Next", "Next", "NextLvl", 0.83, 190, Vec(0.2, 0.68, 0.3)));
    card.push_back(button("restartButton", "Restart", "Restart", "RestartLvl", 0.5, 200, blue));
    card.push_back(button("finishRetryButton", "Retry", "Retry for three stars", "RestartLvl", 0.485, 300,
                          Vec(0.75, 0.5, 0.12), 22, false));
    card.push_back(button("menuButton", "Menu", "Menu", "Menu", 0.15, 170, blue));

    // The last lesson's card: the driver's licence, and the way on to free ride.
    const J licence = WithId(
        "finishLicence",
        UiObject(
            "LicenceCard", J::array({At(0.5, 0.5, 760, 600), Picture("ui/card", Color(0.1, 0.2, 0.16, 1))}),
            J::array(
                {UiObject("Title",
                          J::array({At(0.5, 0.88, 680, 64), Label("Driving licence earned!", 40, gold)})),
                 UiObject(
                     "Licence", J::array({At(0.5, 0.52, 520, 280), Picture("ui/card", Vec(0.93, 0.9, 0.8))}),
                     J::array(
                         {UiObject("Heading", J::array({At(0.5, 0.84, 460, 44),
                                                        Label("DRIVING LICENCE", 30, Vec(0.1, 0.25, 0.2))})),
                          UiObject("Badge", J::array({At(0.2, 0.42, 110, 110),
                                                      Picture("ui/star", Vec(0.9, 0.7, 0.15))})),
                          WithId("finishLicenceName",
                                 UiObject("Name", J::array({At(0.64, 0.5, 300, 50),
                                                            Label("", 30, Vec(0.1, 0.1, 0.12))}))),
                          UiObject("Passed",
                                   J::array({At(0.64, 0.3, 300, 36),
                                             Label("Every lesson passed", 20, Vec(0.25, 0.25, 0.28))}))})),
                 button("finishLicenceFreeRide", "FreeRide", "Free ride", "NextLvl", 0.7, 220,
                        Vec(0.2, 0.68, 0.3)),
                 button("finishLicenceMenu", "Menu", "Menu", "Menu", 0.3, 200, blue)})),
        false);
    const J debrief = {{"type", "FinishDebrief"},
                       {"FailureRows", rows},
                       {"MoreFailures", Ref("finishMoreFailures")},
                       {"CleanRun", Ref("finishCleanRun")},
                       {"RetryButton", Ref("finishRetryButton")},
                       {"RestartButton", Ref("restartButton")},
                       {"LessonsOnly", J::array({Ref("rulesRewardLabel"), Ref("rulesReward")})},
                       {"LicenceCard", Ref("finishLicence")},
                       {"OrdinaryCard", Ref("finishCard")},
                       {"LicenceName", Ref("finishLicenceName")}};

    // Beside the card: the coin reward, and the free-car offer of a car not owned yet.
    J coins = TextButton("finishDoubleButton", "DoubleRewardButton", "+ COINS", 0.5, 0.6, 190, 84,
                         Vec(0.85, 0.6, 0.1),
                         J::array({Call("finishDoubleReward", "DoubleRewardFinish", "DoubleRewardNow"),
                                   Call("finishDoubleButton", "HideObject", "HideObjNow")}),
                         true, 24);
    coins["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref("finishDoubleButton")}});
    coins["children"][0] = WithId("finishDoubleCaption", coins["children"][0]);
    const J coinOffer = WithId(
        "finishDoubleReward",
        UiObject("CoinReward",
                 J::array({At(0.1, 0.5, 210, 300),
                           {{"type", "DoubleRewardFinish"},
                            {"popupRewardDoubled", Ref("finishCoinsAdded")},
                            {"payLabel", Ref("finishDoubleCaption")}}}),
                 J::array({coins, WithId("finishCoinsAdded",
                                         UiObject("CoinsAdded", J::array({Rect(Pair(0, 0.05), Pair(1, 0.3)),
                                                                          Label("Coins added!", 22, gold)})),
                                         false)})));
    struct Offer {
        const char* field;
        const char* id;
        std::string_view car;
        const char* op;
    };
    static constexpr Offer offers[] = {
        {"FocusWindow", "finishOfferFocus", rw::offered::Focus, "UnlockRewardedFocus"},
        {"CivicRWindow", "finishOfferCivicR", rw::offered::CivicR, "UnlockRewardedCivicR"},
        {"SupraWindow", "finishOfferSupra", rw::offered::Supra, "UnlockRewardedSupra"},
        {"BmwM4Window", "finishOfferM4", rw::offered::M4, "UnlockRewardedM4"}};
    J carOffer = {{"type", "UnlockCarFinishLvl"}, {"CarUnlockedPopup", Ref("finishCarUnlocked")}};
    J windows = J::array();
    for (const Offer& offer : offers) {
        carOffer[offer.field] = Ref(offer.id);
        windows.push_back(CarOfferWindow(
            offer.id, rw::catalogue::CarWithId(cars, offer.car, "the finish's offer"), "FREE CAR", 0.5, 0.5,
            210, 300, Calls("finishCarOffer", "UnlockCarFinishLvl", offer.op)));
    }
    windows.push_back(WithId("finishCarUnlocked",
                             UiObject("CarUnlocked", J::array({Rect(Pair(0, 0.05), Pair(1, 0.3)),
                                                               Label("Car unlocked!", 22, gold)})),
                             false));
    const J freeCar = WithId("finishCarOffer",
                             UiObject("FreeCarOffer", J::array({At(0.9, 0.5, 210, 300), carOffer}), windows));
    // Over the driving controls and the pause button, which take no touches while it shows.
    return WithId(
        "finishPopup",
        UiObject(
            "FinishPopup",
            J::array(
                {Filling(), Modal(Color(0.02, 0.03, 0.06, 0.93)), {{"type", "LevelFinishPopup"}}, debrief}),
            J::array(
                {WithId("finishCard", UiObject("Card",
                                               J::array({At(0.5, 0.5, 760, 600),
                                                         Picture("ui/card", Color(0.12, 0.16, 0.26, 1))}),
                                               card)),
                 licence, coinOffer, freeCar})),
        false);
}

// Takes the same place as the rule banners, so a banner shown in the first five seconds overlaps
// it. It has no id and is not switched off, so it shows from the start and goes away by its own
// timer.
J GoalHint(const std::string& text) {
    return UiObject("GoalHint",
                    J::array({At(0.5, 0.75, 760, 80),
                              Picture("ui/banner", Color(0.05, 0.2, 0.45, 0.92)),
                              {{"type", "HideInSeconds"}, {"secondsToHide", 5.0}}}),
                    J::array({UiObject("Caption", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-40, -12)),
                                                            Label(text, 30, Vec(1, 1, 1))}))}));
}

J RetryPromptCard(const std::string& id, J onRetry) {
    return WithId(
        id,
        UiObject(
            "RetryPrompt",
            J::array({At(0.5, 0.48, 560, 230), Picture("ui/card", Color(0.05, 0.2, 0.45, 0.94))}),
            J::array({UiObject("Caption", J::array({Rect(Pair(0.05, 0.55), Pair(0.95, 0.92)),
                                                    Label("Stuck? Try the level again", 30, Vec(1, 1, 1))})),
                      TextButton(id + "Button", "RetryButton", "Retry", 0.5, 0.28, 220, 76,
                                 Vec(0.95, 0.55, 0.1), std::move(onRetry))})),
        false);
}

J FirstLessonTitleCard(const std::string& goal) {
    const J white = Vec(1, 1, 1);
    J skip = TextButton("titleCardSkip", "SkipButton", "Skip", 0.5, 0.17, 180, 64, Vec(0.3, 0.4, 0.6),
                        Calls("titleCardSkip", "HideObject", "HideObjNow"), true, 26);
    skip["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref("titleCard")}});
    const J card = WithId(
        "titleCard",
        UiObject(
            "TitleCard",
            J::array({At(0.5, 0.6, 760, 280),
                      Picture("ui/card", Color(0.06, 0.2, 0.36, 0.95)),
                      // Gone by itself as the intro ends.
                      {{"type", "HideInSeconds"}, {"secondsToHide", 5.0}}}),
            J::array(
                {UiObject("Title",
                          J::array({At(0.5, 0.84, 700, 56), Label("Lesson 1: your first drive", 36, white)})),
                 UiObject("Goal", J::array({At(0.5, 0.53, 700, 96), Label(goal, 24, Color(1, 1, 1, 0.85))})),
                 skip})));
    return {{"name", "GuideCanvas"},
            {"layer", UiLayer},
            {"components", J::array({PhoneCanvas(15)})},
            {"children", J::array({card})}};
}

J FirstTimePointers() {
    const J yellow = Color(1, 0.8, 0.15, 0.95), ink = Vec(0.1, 0.08, 0.02);
    // A yellow plate with its words, and a chevron at its left end when it points left; it takes no
    // touches, so the controls and the view beside it work as ever.
    auto pointer = [&](const std::string& kind, J rect, const std::string& words, bool chevron) {
        J children = J::array();
        if (chevron)
            children.push_back(UiObject(
                "Arrow", J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(40, 40), Pair(0, 0.5), Pair(6, 0)),
                                   Swatch("ui/back", ink)})));
        children.push_back(UiObject(
            "Words",
            J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(chevron ? -56 : -16, 0), Pair(1, 0.5), Pair(-8, 0)),
                      Label(words, 20, ink)})));
        const J plate =
            UiObject("Pointer", J::array({std::move(rect), Swatch("ui/button", yellow)}), children);
        return UiObject(
            kind + "Pointer",
            J::array({Filling(),
                      {{"type", "FirstTimePointer"}, {"pointsAt", kind}, {"Pointer", Ref(kind + "Plate")}}}),
            J::array({WithId(kind + "Plate", plate, false)}));
    };
    return J::array(
        {pointer("SeatBelt", At(0.19, 0.62, 230, 56), "Fasten the belt", true),
         pointer("Indicator", At(0.77, 0.9, 240, 56), "Signal the turn", true),
         pointer("Gas", Rect(Pair(1, 0), Pair(1, 0), Pair(170, 56), Pair(0.5, 0.5), Pair(-100, 220)),
                 "Hold the gas", false)});
}

J TargetZoneGauge() {
    const J bar = UiObject(
        "Bar", J::array({At(0.5, 0.5, 28, 200), Swatch("ui/bar", Color(0.05, 0.06, 0.08, 0.8))}),
        J::array({WithId("zoneGaugeZone",
                         UiObject("Zone", J::array({Rect(Pair(0, 0.85), Pair(1, 1)),
                                                    Swatch("ui/bar", Color(0.2, 0.85, 0.35, 0.95))}))),
                  WithId("zoneGaugeMarker",
                         UiObject("Marker", J::array({Rect(Pair(0.5, 0), Pair(0.5, 0), Pair(44, 14)),
                                                      Swatch("ui/bar", Vec(1, 0.8, 0.15))})))}));
    return UiObject("ZoneGauge",
                    J::array({At(0.07, 0.74, 150, 260),
                              {{"type", "TargetZoneGauge"},
                               {"Marker", Ref("zoneGaugeMarker")},
                               {"Distance", Ref("zoneGaugeDistance")},
                               {"Zone", Ref("zoneGaugeZone")}}}),
                    J::array({bar, WithId("zoneGaugeDistance",
                                          UiObject("Distance", J::array({Rect(Pair(0, 0), Pair(1, 0),
                                                                              Pair(0, 32), Pair(0.5, 0)),
                                                                         Label("", 20, Vec(1, 1, 1))})))}));
}

J TrafficLightCue() {
    auto lamp = [](const std::string& id, const std::string& name, double y) {
        return WithId(id, UiObject(name, J::array({At(0.5, y, 56, 56),
                                                   Swatch("ui/badge", Color(0.25, 0.25, 0.28, 1))})));
    };
    const J cue =
        WithId("lightCue",
               UiObject("Light", J::array({Filling(), Swatch("ui/button", Color(0.05, 0.05, 0.06, 0.9))}),
                        J::array({lamp("lightCueRed", "Red", 0.73), lamp("lightCueGreen", "Green", 0.27)})),
               false);
    return UiObject("TrafficLightCue",
                    J::array({At(0.82, 0.8, 84, 136),
                              {{"type", "TrafficLightCue"},
                               {"Cue", Ref("lightCue")},
                               {"RedLamp", Ref("lightCueRed")},
                               {"GreenLamp", Ref("lightCueGreen")}}}),
                    J::array({cue}));
}

} // namespace scenegen
