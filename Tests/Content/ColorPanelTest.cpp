// The garage's colour panels, camera and view buttons as the generator writes them, worked by
// touches and typing as a player would.

#include "Content/Generator/ColorPanel.h"
#include "Content/Generator/UiElements.h"
#include "Platform/ColorPrefs.h"
#include "Platform/Debug.h"
#include "Platform/Input/Input.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiDrawList.h"
#include "Platform/UI/UiInput.h"
#include "Scripts/Garage/ColorPicker.h"
#include "Scripts/Garage/OrbitCamera.h"
#include "Tests/Platform/StateWorld.h"
#include "Tests/Scripts/Garage/CarOnShow.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using scenegen::J;

// Builds a small garage scene as generator JSON, with a canvas of colour panels, view buttons and
// one paint button, plus a camera and its target, then loads it into a fresh world for each test.
// The tests send pointer and key events through the fixture's input and read the results back from
// the pickers, the orbit camera, the car's material and the stored colours. The same screen size
// serves both to work out a point and to deliver the touch, so a computed position lands on the
// intended control.
const Vector2 Screen{1280, 720};

struct ColorPanelTest : ::testing::Test {
    ColorPanelTest() {
        J canvas = scenegen::UiObject("Canvas", J::array({scenegen::PhoneCanvas(0)}),
                                      J::array({scenegen::ColorPanels(), scenegen::ViewButtons()}));
        J opener = scenegen::UiObject(
            "PaintButton",
            J::array({scenegen::At(0.1, 0.5, 100, 100),
                      scenegen::Picture("ui/button", scenegen::Vec(1, 1, 1)),
                      {{"type", "Button"},
                       {"onClick", scenegen::OpenPanelCalls(scenegen::PickerType::WheelColor)}}}));
        canvas["children"].push_back(opener);
        // The id "spot" goes to both the target and the camera, which ties the two together; a
        // mismatch would leave the camera test without its target.
        const J scene = {
            {"objects", J::array({canvas, scenegen::CameraTarget("spot", scenegen::Vec(0, 0.7, 0)),
                                  scenegen::GarageCamera("spot")})}};
        world.Load(scene.dump());
        // One frame runs before any test body. The camera test steps no further, so the position
        // it reads comes from loading and this step.
        world.engine.Step(0.02f);
    }
    // Input is reached through static calls, so its state would outlive the fixture and reach the
    // next test.
    ~ColorPanelTest() override { Input::Reset(); }

    ColorPicker& Picker(const std::string& panel) {
        // The true includes inactive objects. The panels start closed and could not be found
        // without it.
        for (ColorPicker* picker : GameObject::FindObjectsOfType<ColorPicker>(true))
            if (picker->gameObject().name == panel) return *picker;
        throw std::logic_error("no panel " + panel);
    }
    // The point at shares (x, y) of an object's rectangle on the screen.
    static Vector2 PointIn(const GameObject& object, float x, float y) {
        const Rect r = UiDrawList::RectOf(object, Screen);
        // Shares run from 0 to 1, with y growing upwards: on a rectangle starting at x 100 and 200
        // wide, a share of 0.25 gives x 150.
        return {r.x + r.width * x, r.y + r.height * y};
    }
    void Tap(const GameObject& object) {
        const Vector2 p = PointIn(object, 0.5f, 0.5f);
        input.PointerDown(0, p, Screen);
        input.PointerUp(0, p, Screen);
    }
    void Type(const GameObject& field, const std::string& text) {
        Tap(field);
        // The length is read once, before the text starts to shrink, so there is one Backspace for
        // each character and none for an empty field. Without this the new text would join the
        // old. Return then commits the entry.
        for (std::size_t i = field.GetComponent<InputField>()->text().size(); i > 0; --i)
            input.KeyDown(Key::Backspace);
        input.Typed(text);
        input.KeyDown(Key::Return);
    }

    // Members are built in this order and destroyed in reverse, so the scoped preferences are in
    // place before the world exists and outlast it.
    ScopedPrefs prefs;
    LogCapture log;
    test::StateWorld world;
    UiInput input;
};

TEST_F(ColorPanelTest, FourClosedPanelsOneForEachPart) {
    const std::pair<const char*, PickerType> panels[] = {{"BodyColorPanel", PickerType::BodyColor},
                                                         {"WheelColorPanel", PickerType::WheelColor},
                                                         {"WindowsColorPanel", PickerType::WindowsColor},
                                                         {"StickerColorPanel", PickerType::StickerColor}};
    for (const auto& [name, type] : panels) {
        SCOPED_TRACE(name);
        ColorPicker& picker = Picker(name);
        EXPECT_EQ(picker.PickerTypeSelect, type);
        EXPECT_FALSE(picker.gameObject().activeSelf());
        EXPECT_EQ(picker.CompareLook.size(), 2u);
        for (const Slider* slider :
             {picker.Hue, picker.R, picker.G, picker.B, picker.H, picker.S, picker.V, picker.A})
            ASSERT_NE(slider, nullptr);
        EXPECT_TRUE(picker.RgbSliders->activeSelf());
        EXPECT_FALSE(picker.HsvSliders->activeSelf());
        // The label names the mode a press would switch to, not the current one: it reads HSV
        // while the RGB sliders show.
        EXPECT_EQ(picker.Mode->text, "HSV");
    }
}

// A car with no stored colour takes the panel's own colour when a panel opens: each part its own, the
// windows a see-through tint rather than opaque white.
TEST_F(ColorPanelTest, EachPanelHasAColourOfItsOwnPartAndTheWindowsASeeThroughTint) {
    const Color body = Picker("BodyColorPanel").Color, wheels = Picker("WheelColorPanel").Color,
                windows = Picker("WindowsColorPanel").Color;
    EXPECT_NE(body, wheels);
    EXPECT_NE(body, windows);
    EXPECT_NE(wheels, Color::white());
    EXPECT_FLOAT_EQ(body.a, 1);
    EXPECT_FLOAT_EQ(wheels.a, 1);
    EXPECT_GT(windows.a, 0.2f);
    EXPECT_LT(windows.a, 0.7f) << "the windows would not show the inside of the car";
    EXPECT_LT(windows.r + windows.g + windows.b, 1.0f) << "a tint darkens the glass";
}

TEST_F(ColorPanelTest, AGarageButtonOpensOnePanelAndSwingsTheCameraToThatPart) {
    Tap(*GameObject::Find("PaintButton"));
    EXPECT_TRUE(Picker("WheelColorPanel").gameObject().activeSelf());
    EXPECT_FALSE(Picker("BodyColorPanel").gameObject().activeSelf());
    ASSERT_NE(OrbitCamera::instance, nullptr);
    EXPECT_TRUE(OrbitCamera::instance->MirelSpinOn);
    EXPECT_FLOAT_EQ(OrbitCamera::instance->MirelOrbitX, -90);

    // The open panel stands over the garage's buttons: a tap on a view button behind it works nothing
    // until the panel is closed. The view buttons swing the camera too.
    Tap(*GameObject::Find("SpoilerView"));
    EXPECT_FLOAT_EQ(OrbitCamera::instance->MirelOrbitX, -90);
    Tap(Picker("WheelColorPanel").transform().Find("Close")->gameObject());
    EXPECT_FALSE(Picker("WheelColorPanel").gameObject().activeSelf());
    Tap(*GameObject::Find("SpoilerView"));
    EXPECT_FLOAT_EQ(OrbitCamera::instance->MirelOrbitX, -154.933f);
}

TEST_F(ColorPanelTest, EveryControlOfAnOpenPanelPaintsTheCar) {
    GameObject& body = GameObject::Create("Body");
    body.AddComponent<MeshRenderer>().sharedMaterials = {std::make_shared<Material>("Paint")};
    // The 3 is the car's number, and it returns below as the ending of the stored key
    // "CarColor_3".
    test::CarOnShow shown{3};
    shown.applier.CarBodyColor = &body;
    ColorPicker& picker = Picker("BodyColorPanel");
    picker.gameObject().SetActive(true);
    // Fetches the material at each call, so every check sees the colour left by the latest input.
    auto painted = [&] { return body.GetComponent<MeshRenderer>()->materials()[0]->color(); };

    // The pad: a quarter across and three quarters up.
    const GameObject& pad = picker.Gradient->gameObject();
    input.PointerDown(0, PointIn(pad, 0.25f, 0.75f), Screen);
    input.PointerUp(0, PointIn(pad, 0.25f, 0.75f), Screen);
    EXPECT_NEAR(picker.S->value(), 0.25f, 0.01f);
    EXPECT_NEAR(picker.V->value(), 0.75f, 0.01f);

    // The hue slider, halfway: cyan's hue.
    const GameObject& hue = picker.Hue->gameObject();
    input.PointerDown(0, PointIn(hue, 0.5f, 0.5f), Screen);
    input.PointerUp(0, PointIn(hue, 0.5f, 0.5f), Screen);
    // The drag was on Hue but the check is on H, so the two sliders must stay in step. With S 0.25
    // and V 0.75, hue 0.5 gives roughly red 0.56, green 0.75 and blue 0.75.
    EXPECT_NEAR(picker.H->value(), 0.5f, 0.01f);
    EXPECT_EQ(painted(), picker.Color);

    // Typed into the hex field.
    Type(picker.Hex->gameObject(), "#ff0000");
    EXPECT_EQ(picker.Color, Color::red());
    EXPECT_EQ(ColorPrefs::GetColor("CarColor_3"), Color::red());

    // A number typed for green: 255.
    Type(GameObject::Find("GRow")->transform().Find("Number")->gameObject(), "255");
    // Builds on the red typed just before: green goes from 0 to 255/255 = 1 while red and blue
    // stay, giving yellow.
    EXPECT_EQ(painted(), (Color{1, 1, 0, 1}));

    // The mode button, then closing.
    Tap(*GameObject::Find("ModeButton"));
    EXPECT_TRUE(picker.HsvSliders->activeSelf());
    EXPECT_EQ(picker.Mode->text, "RGB");
    Tap(*GameObject::Find("Close"));
    EXPECT_FALSE(picker.gameObject().activeSelf());
}

TEST_F(ColorPanelTest, TheCameraCirclesItsTargetFromTheInitialView) {
    OrbitCamera& camera = *OrbitCamera::instance;
    EXPECT_EQ(camera.gameObject().tag, "MainCamera");
    EXPECT_EQ(camera.target, &GameObject::Find("CameraTarget")->transform());
    // The subtracted point repeats the target position given in the fixture's scene, so changing
    // one means changing the other.
    const Vector3 offset = camera.transform().position() - Vector3{0, 0.7f, 0};
    EXPECT_NEAR(offset.magnitude(), camera.distance, 1e-3f);
    EXPECT_NEAR(camera.transform().eulerAngles().x, 4, 1e-3f);
}

} // namespace
} // namespace rw
