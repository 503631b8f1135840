#include "Content/Generator/ColorPanel.h"

#include "Content/Generator/UiElements.h"

#include <vector>

namespace scenegen {
namespace {

// A panel is this big, in layout units; everything in it is placed from its lower left corner.
constexpr double ColorPanelWidth = 540, ColorPanelHeight = 640;

// Text is Ivory, or Dim, which is the same tint at 70% opacity. Control fills the buttons and the
// input fields.
const J Ivory = Vec(0.94, 0.95, 0.97);
const J Dim = Color(0.94, 0.95, 0.97, 0.7);
const J Control = Color(0.24, 0.28, 0.36, 1);

// The name serves twice: as the picker's PickerTypeSelect value and, through PanelName, as the
// stem of the ids inside the panel. A new PickerType needs its own case here and in the two
// functions below, or it would be taken for stickers.
const char* TypeName(PickerType type) {
    switch (type) {
    case PickerType::BodyColor:
        return "BodyColor";
    case PickerType::WheelColor:
        return "WheelColor";
    case PickerType::WindowsColor:
        return "WindowsColor";
    default:
        return "StickerColor";
    }
}

const char* Caption(PickerType type) {
    switch (type) {
    case PickerType::BodyColor:
        return "Body paint";
    case PickerType::WheelColor:
        return "Wheel colour";
    case PickerType::WindowsColor:
        return "Window tint";
    default:
        return "Sticker colour";
    }
}

// The camera's view of each part, as MirelOrbitSpin names it.
const char* View(PickerType type) {
    // Wheels and stickers both reach the default, so opening the sticker panel swings the camera
    // to the wheels.
    switch (type) {
    case PickerType::BodyColor:
        return "SpinToBodyPaint";
    case PickerType::WindowsColor:
        return "SpinToWindows";
    default:
        return "SpinToWheels";
    }
}

// A text field with its label inside, `width` wide centred at (x, y).
J Field(const std::string& id, const std::string& name, double x, double y, double width, J onEndEdit) {
    const J text = WithId(id + ".text", UiObject("Text", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-12, 0)),
                                                                   Label("", 20, Ivory)})));
    return WithId(id, UiObject(name,
                               J::array({Box(x, y, width, 44),
                                         Picture("ui/button", Control),
                                         {{"type", "InputField"},
                                          {"textComponent", Ref(id + ".text")},
                                          {"onEndEdit", std::move(onEndEdit)}}}),
                               J::array({text})));
}

// One row of a slider group: the letter, the slider (0 to 1) and its number (the value times `scale`).
J SliderRow(const std::string& panel, const std::string& letter, double y, double scale) {
    // The plain id belongs to the slider itself, since ColorPicker refers to the slider by panel
    // and letter. The rest of the row adds a suffix: "BodyColorPanel.R" is the slider,
    // "BodyColorPanel.R.number" its field and "BodyColorPanel.R.row" the row.
    const std::string id = panel + "." + letter;
    const J slider =
        SliderObject(id, "Slider", 250, 0, 380, "ui/bar", Calls(panel, "ColorPicker", "OnSliderChanged"));
    // A typed number goes to the row's own SliderNumber, not to the picker. That component holds
    // the slider, the field and the scale between them, whereas moving the slider calls the picker
    // directly.
    const J number =
        Field(id + ".number", "Number", 482, 0, 64, Calls(id + ".row", "SliderNumber", "TypeNumber"));
    const J name = UiObject("Letter", J::array({Box(38, 0, 30, 40), Label(letter, 24, Ivory)}));
    // The row has no size: it is a point on the panel's left edge at height `y`. Its parts are
    // placed at height 0, so they are centred on that point and move with it.
    return WithId(id + ".row",
                  UiObject(letter + "Row",
                           J::array({Rect(Pair(0, 0), Pair(0, 0), Pair(0, 0), Pair(0.5, 0.5), Pair(0, y)),
                                     {{"type", "SliderNumber"},
                                      {"slider", Ref(id)},
                                      {"field", Ref(id + ".number")},
                                      {"scale", scale}}}),
                           J::array({name, slider, number})));
}

// A slider group: three rows above the alpha row, shown in its mode.
J SliderGroup(const std::string& panel, const std::string& name, const char* const letters[3],
              const double scales[3], bool shown) {
    // The rows stand at 210, 160 and 110. The alpha row at 60 carries on the same step of 50, so a
    // change of spacing has to include it.
    J rows = J::array();
    for (int i = 0; i < 3; ++i) rows.push_back(SliderRow(panel, letters[i], 210 - 50 * i, scales[i]));
    // The group is a sizeless object at the panel's lower left corner, so its rows keep the
    // panel's coordinates, and switching the group off hides all three at once.
    return WithId(panel + "." + name,
                  UiObject(name, J::array({Rect(Pair(0, 0), Pair(0, 0), Pair(0, 0))}), rows), shown);
}

} // namespace

// The colour a panel starts from, which a car with no colour of its own for the part takes when the
// panel opens: a silver paint, graphite rims, a smoked see-through glass and white stickers.
J EditorColor(PickerType type) {
    switch (type) {
    case PickerType::BodyColor:
        return Color(0.75, 0.76, 0.78, 1);
    case PickerType::WheelColor:
        return Color(0.22, 0.23, 0.25, 1);
    case PickerType::WindowsColor:
        return Color(0.1, 0.12, 0.15, 0.45);
    default:
        return Color(1, 1, 1, 1);
    }
}

// ColorPanels uses this string as both the object's name and its id, so a reference to a panel can
// be made from its type alone.
std::string PanelName(PickerType type) {
    return std::string(TypeName(type)) + "Panel";
}

J ColorPanel(const std::string& name, PickerType type) {
    const std::string& p = name;
    J children = J::array();
    children.push_back(
        UiObject("Title", J::array({Box(200, 596, 352, 48), Label(Caption(type), 30, Ivory, "MiddleLeft")})));
    children.push_back(WithId(
        p + ".close",
        UiObject("Close",
                 J::array({Box(500, 596, 52, 52),
                           Picture("ui/badge", Control),
                           {{"type", "Button"}, {"onClick", Calls(p + ".close", "ActiveSwitch", "HideAll")}},
                           {{"type", "ActiveSwitch"}, {"objects", J::array({Ref(p)})}}}),
                 J::array({UiObject("X", J::array({Filling(), Label("X", 26, Ivory)}))}))));

    // The saturation and value pad, its handle showing the colour.
    const J ring = UiObject(
        "Ring", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(8, 8)), Swatch("ui/ring", Vec(0.1, 0.1, 0.12))}));
    const J handle = WithId(
        p + ".handle",
        UiObject("Handle", J::array({Rect(Pair(0, 0), Pair(0, 0), Pair(26, 26)), Swatch("ui/badge", Ivory)}),
                 J::array({ring})));
    children.push_back(WithId(
        p + ".pad",
        UiObject("Pad",
                 J::array({Box(154, 420, 260, 260),
                           Picture("", Ivory),
                           {{"type", "DragPad"}, {"onDrag", Calls(p, "ColorPicker", "OnPadDragged")}}}),
                 J::array({handle}))));
    children.push_back(
        SliderObject(p + ".hue", "Hue", 154, 264, 260, "ui/hue", Calls(p, "ColorPicker", "OnHueShanged")));

    // The saved colour beside the new one, and the new one over squares that show its alpha.
    children.push_back(WithId(
        p + ".saved", UiObject("Saved", J::array({Box(360, 510, 104, 76), Swatch("ui/card", Ivory)}))));
    children.push_back(WithId(
        p + ".current", UiObject("Current", J::array({Box(464, 510, 104, 76), Swatch("ui/card", Ivory)}))));
    children.push_back(UiObject("SavedCaption", J::array({Box(360, 456, 104, 28), Label("Saved", 18, Dim)})));
    children.push_back(UiObject("CurrentCaption", J::array({Box(464, 456, 104, 28), Label("New", 18, Dim)})));
    children.push_back(UiObject(
        "Transparency", J::array({Box(412, 398, 208, 44), Swatch("ui/transparency", Ivory)}),
        J::array({WithId(p + ".alpha", UiObject("Colour", J::array({Filling(), Swatch("", Ivory)})))})));

    // The mode button, captioned with the mode it switches to, and the hex field.
    children.push_back(UiObject(
        "ModeButton",
        J::array({Box(336, 332, 72, 48),
                  Picture("ui/button", Control),
                  {{"type", "Button"}, {"onClick", Calls(p, "ColorPicker", "SwitchMode")}}}),
        J::array(
            {WithId(p + ".mode", UiObject("Caption", J::array({Filling(), Label("HSV", 22, Ivory)})))})));
    children.push_back(UiObject("Hash", J::array({Box(384, 332, 20, 44), Label("#", 24, Dim)})));
    children.push_back(Field(p + ".hex", "Hex", 460, 332, 128, Calls(p, "ColorPicker", "OnHexValueChanged")));

    static const char* const rgb[3] = {"R", "G", "B"};
    static const char* const hsv[3] = {"H", "S", "V"};
    static const double bytes[3] = {255, 255, 255};
    static const double hsvScales[3] = {360, 100, 100};
    children.push_back(SliderGroup(p, "RgbSliders", rgb, bytes, true));
    children.push_back(SliderGroup(p, "HsvSliders", hsv, hsvScales, false));
    children.push_back(SliderRow(p, "A", 60, 255));

    J picker = {{"type", "ColorPicker"},
                {"ColorJoystick", Ref(p + ".handle")},
                {"Gradient", Ref(p + ".pad")},
                {"RectTransform", Ref(p + ".pad")},
                {"Hue", Ref(p + ".hue")}};
    for (const char* letter : {"R", "G", "B", "H", "S", "V", "A"}) picker[letter] = Ref(p + "." + letter);
    picker["Hex"] = Ref(p + ".hex");
    picker["CompareLook"] = J::array({Ref(p + ".saved"), Ref(p + ".current")});
    picker["TransparencyLook"] = Ref(p + ".alpha");
    picker["Mode"] = Ref(p + ".mode");
    picker["RgbSliders"] = Ref(p + ".RgbSliders");
    picker["HsvSliders"] = Ref(p + ".HsvSliders");
    picker["PickerTypeSelect"] = TypeName(type);
    picker["Color"] = EditorColor(type);

    return WithId(p,
                  UiObject(name,
                           J::array({Rect(Pair(1, 0.5), Pair(1, 0.5), Pair(ColorPanelWidth, ColorPanelHeight),
                                          Pair(1, 0.5), Pair(-24, 0)),
                                     Picture("ui/card", Color(0.07, 0.09, 0.13, 0.94)), picker,
                                     // Over the garage's buttons while it is open; the car still shows.
                                     Modal(Color(0, 0, 0, 0.25))}),
                           children),
                  false);
}

J ColorPanels() {
    J panels = J::array(), refs = J::array();
    // Keep this the order of the enumerators: the position in `refs` is the index given to Show,
    // so 2 has to be the windows panel.
    for (PickerType type : {PickerType::BodyColor, PickerType::WheelColor, PickerType::WindowsColor,
                            PickerType::StickerColor}) {
        panels.push_back(ColorPanel(PanelName(type), type));
        refs.push_back(Ref(PanelName(type)));
    }
    return WithId("colorPanels", UiObject("ColorPanels",
                                          J::array({Filling(),
                                                    {{"type", "ActiveSwitch"}, {"objects", refs}},
                                                    {{"type", "MirelOrbitSpin"}}}),
                                          panels));
}

// Both calls go to the object "colorPanels", so they need the result of ColorPanels in the same
// scene. For WindowsColor they are Show with 2, then SpinToWindows.
J OpenPanelCalls(PickerType type) {
    return J::array({Call("colorPanels", "ActiveSwitch", "Show", J::array({static_cast<int>(type)})),
                     Call("colorPanels", "MirelOrbitSpin", View(type))});
}

// An object with a position and no components, because the camera needs just a point to circle.
J CameraTarget(const std::string& id, J position) {
    return {{"id", id}, {"name", "CameraTarget"}, {"position", std::move(position)}};
}

// The starting distance 6.5 lies within 4 to 11 and the starting pitch 4 within 0 to 60. Keep them
// inside if the limits change, so that the first view is one the limits allow.
J GarageCamera(const std::string& targetId) {
    return {{"name", "GarageCamera"},
            {"tag", "MainCamera"},
            {"components", J::array({{{"type", "Camera"}, {"fieldOfView", 50}},
                                     {{"type", "OrbitCamera"},
                                      {"target", Ref(targetId)},
                                      {"distance", 6.5},
                                      {"minDistance", 4},
                                      {"maxDistance", 11},
                                      {"initialAngleX", -33},
                                      {"initialAngleY", 4},
                                      {"yMinLimit", 0},
                                      {"yMaxLimit", 60},
                                      {"xSpeed", 0.6},
                                      {"ySpeed", 0.6}}})}};
}

J ViewButtons() {
    struct View {
        const char* op;
        const char* caption;
    };
    // `op` is the MirelOrbitSpin operation, matched by name. The caption is also the stem of the
    // object's name, as in "PaintView".
    static constexpr View views[] = {{"SpinToInitialPosition", "Front"},
                                     {"SpinToBodyPaint", "Paint"},
                                     {"SpinToWindows", "Windows"},
                                     {"SpinToWheels", "Wheels"},
                                     {"SpinToSpoiler", "Spoiler"}};
    J buttons = J::array();
    // The first centre is half a button in, and a step of 116 leaves gaps of 8 between buttons 108
    // wide. The fifth centre is 54 + 4 * 116 = 518, so the row ends at 572, the width given to the
    // parent below. Another button needs 116 more there.
    double x = 54;
    for (const View& view : views) {
        buttons.push_back(UiObject(
            std::string(view.caption) + "View",
            J::array({Box(x, 40, 108, 80),
                      Picture("ui/button", Control),
                      {{"type", "Button"}, {"onClick", Calls("garageViews", "MirelOrbitSpin", view.op)}}}),
            J::array({UiObject("Caption", J::array({Filling(), Label(view.caption, 22, Ivory)}))})));
        x += 116;
    }
    // The row hangs from the middle of the top edge, 96 units down. It has its own MirelOrbitSpin,
    // so its buttons do not depend on the colour panels.
    return WithId(
        "garageViews",
        UiObject("GarageViews",
                 J::array({Rect(Pair(0.5, 1), Pair(0.5, 1), Pair(572, 80), Pair(0.5, 1), Pair(0, -96)),
                           {{"type", "MirelOrbitSpin"}}}),
                 buttons));
}

} // namespace scenegen
