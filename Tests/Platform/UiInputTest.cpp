#include "Platform/UI/UiInput.h"
#include "Platform/Input/Gestures.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/DragPad.h"
#include "Platform/UI/HoldButton.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/SliderNumber.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiRect.h"
#include "Platform/Vehicle/VehicleDashboardButton.h"
#include "Tests/Platform/StateWorld.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

using test::StateWorld;

// A control with a picture, 100 x 100 pixels from (x, 0), on `canvas`.
template <class Control> Control& Place(GameObject& canvas, const char* name, float x) {
    GameObject& object = GameObject::Create(name, &canvas.transform());
    auto& rect = object.AddComponent<UiRect>();
    // With both anchors and the pivot in the canvas's lower left corner, anchoredPosition is
    // directly the control's lower left corner. No size is set here, so the 100 x 100 that the
    // tests count on comes from UiRect's defaults.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {x, 0};
    object.AddComponent<Image>();
    return object.AddComponent<Control>();
}

TEST(UiInput, PressesWhatATapLiftsOnAndDragsSliders) {
    StateWorld world;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& button = Place<Button>(canvas, "Next", 0);
    auto& slider = Place<Slider>(canvas, "Volume", 200);
    int presses = 0;
    button.onClick.AddListener([&] { ++presses; });
    const Vector2 screen{800, 600};
    UiInput input;

    // Down and up inside; down inside and up outside; down outside and up inside.
    const std::tuple<Vector2, Vector2, int> taps[] = {
        {{50, 50}, {60, 40}, 1},
        {{50, 50}, {150, 50}, 0},
        {{150, 50}, {50, 50}, 0},
    };
    for (const auto& [down, up, pressed] : taps) {
        SCOPED_TRACE(up.x);
        // The listener adds to the same counter for each row, so it has to start from zero every
        // time.
        presses = 0;
        input.PointerDown(0, down, screen);
        input.PointerUp(0, up, screen);
        EXPECT_EQ(presses, pressed);
    }

    // Two fingers at once: each works what it went down on.
    input.PointerDown(1, {225, 50}, screen);
    // The slider spans x 200 to 300, so a finger landing at 225 sets (225 - 200) / 100 = 0.25 at
    // once, without a move.
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    input.PointerDown(2, {10, 10}, screen);
    // The height of 80 plays no part: x 275 gives 0.75 even though another finger went down in
    // between.
    input.PointerMove(1, {275, 80}, screen);
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    input.PointerMove(1, {900, 80}, screen); // past its end
    EXPECT_FLOAT_EQ(slider.value(), 1);
    // Finger 2 lifts on the button while finger 1 still holds the slider. The last tap row left
    // the counter at 0, so the single press expected below is this one.
    input.PointerUp(2, {10, 10}, screen);
    input.PointerUp(1, {900, 80}, screen);
    EXPECT_EQ(presses, 1);
    // Were finger 1 still dragging, x 210 would pull the slider down to 0.1.
    input.PointerMove(1, {210, 80}, screen); // no longer held
    EXPECT_FLOAT_EQ(slider.value(), 1);
}

TEST(UiInput, DragPadsFollowThePointerAndTheUserInterfaceKeepsItsTouches) {
    StateWorld world;
    // Touches outlive a world, so ones left by an earlier test would shift the indices used below.
    Input::Reset();
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& pad = Place<DragPad>(canvas, "Pad", 100);
    std::vector<Vector2> shares;
    pad.onDrag.AddListener([&](Vector2 share) { shares.push_back(share); });
    const Vector2 screen{800, 600};
    UiInput input;

    // A finger down on the pad is the pad's; one elsewhere is free for the view.
    Input::BeginTouch(1, {125, 75});
    // The touch is begun in Input first, so that UiInput finds one with the same id to claim for
    // the pad.
    input.PointerDown(1, {125, 75}, screen);
    Input::BeginTouch(2, {500, 500});
    input.PointerDown(2, {500, 500}, screen);
    // GetTouch takes a position in the list and not an id: 0 is the finger with id 1, and 1 is the
    // finger with id 2.
    EXPECT_TRUE(Input::GetTouch(0).claimed);
    EXPECT_FALSE(Input::GetTouch(1).claimed);
    // Two fingers are down, but the claimed one is left out of the gestures, so dragging the pad
    // does not move the view too.
    EXPECT_EQ(Gestures::Current().fingers, 1);
    input.PointerMove(1, {190, 300}, screen); // past its top: held within
    input.PointerUp(1, {190, 300}, screen);
    input.PointerMove(1, {150, 50}, screen); // no longer held
    // The pad starts at x 100, so (125, 75) is a share of (0.25, 0.75), reported on the press
    // itself. At (190, 300) the x share is 0.9 and the y share of 3 is held to 1. Neither the lift
    // nor the move after it adds an entry.
    EXPECT_EQ(shares, (std::vector<Vector2>{{0.25f, 0.75f}, {0.9f, 1}}));
    Input::Reset();
}

TEST(Gestures, OneFingerDragsTwoPinchAndTheWheelSpreads) {
    Input::Reset();
    Input::BeginTouch(1, {10, 10});
    // The drag is the movement within the frame: (13, 14) - (10, 10) = (3, 4).
    Input::MoveTouch(1, {13, 14});
    Input::ScrollMouse(-2);
    Gestures now = Gestures::Current();
    EXPECT_EQ(now.fingers, 1);
    EXPECT_EQ(now.drag, (Vector2{3, 4}));
    EXPECT_FLOAT_EQ(now.wheelSpread, -2 * Gestures::PixelsPerWheelNotch);

    // A new frame drops the movement and the wheel turn of the last one but keeps the finger down
    // at (13, 14). With the second finger at (13, 24) the span is 10.
    Input::BeginFrame();
    Input::BeginTouch(2, {13, 24});
    now = Gestures::Current();
    EXPECT_EQ(now.fingers, 2);
    EXPECT_EQ(now.drag, (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(now.pinchSpan, 10);
    EXPECT_FLOAT_EQ(now.wheelSpread, 0);
    Input::Reset();
}

TEST(SliderShow, FillHandleAndNumberFollowTheValueAndTypedNumbersSetIt) {
    StateWorld world;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& slider = Place<Slider>(canvas, "Red", 0);
    auto& fill = GameObject::Create("Fill", &slider.transform()).AddComponent<UiRect>();
    auto& handle = GameObject::Create("Handle", &slider.transform()).AddComponent<UiRect>();
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    auto& field = Place<InputField>(canvas, "Number", 200);
    auto& label = GameObject::Create("Text", &field.transform()).AddComponent<Text>();
    field.textComponent = &label;
    auto& number = GameObject::Create("RedNumber").AddComponent<SliderNumber>();
    // SliderNumber links the two controls: the field shows the slider's value times the scale, and
    // a typed number is divided by it.
    number.slider = &slider;
    number.field = &field;
    number.scale = 255;
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    // No event is sent here, so the fill, the handle and the number must pick the value up during
    // the engine step.
    slider.SetValueWithoutNotify(0.5f);
    world.engine.Step(0.02f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.5f);
    EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.5f);
    // 0.5 * 255 is 127.5, which is shown rounded up.
    EXPECT_EQ(field.text(), "128");
    EXPECT_EQ(label.text, "128");

    // 51 / 255 is 0.2, with the blanks around it ignored, and 300 is held to the slider's top.
    // Text without a number leaves the value at 1 from the row before.
    const std::pair<const char*, float> typed[] = {{" 51 ", 0.2f}, {"300", 1}, {"red", 1}, {"", 1}};
    for (const auto& [text, value] : typed) {
        SCOPED_TRACE(text);
        number.TypeNumber(text);
        EXPECT_FLOAT_EQ(slider.value(), value);
        // The field is rewritten within TypeNumber, without a step, so after "red" or nothing it
        // reads 255 again.
        EXPECT_EQ(field.text(), std::to_string(static_cast<int>(value * 255)));
    }
    // Two entries for four typed texts: the rejected ones change nothing and so announce nothing,
    // as did the silent set above.
    EXPECT_EQ(changes, (std::vector<float>{0.2f, 1}));
}

TEST(UiInput, ShortcutKeysPressTheDashboardButtons) {
    StateWorld world;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    std::vector<std::string> pressed;
    const std::pair<const char*, DashboardButtonType> buttons[] = {
        {"Lights", DashboardButtonType::Lights},        {"Left", DashboardButtonType::LeftIndicator},
        {"Right", DashboardButtonType::RightIndicator}, {"Hazard", DashboardButtonType::HazardLights},
        {"Belt", DashboardButtonType::SeatBelt},
    };
    float x = 0;
    for (const auto& [name, type] : buttons) {
        auto& button = Place<Button>(canvas, name, x += 100);
        button.gameObject().AddComponent<VehicleDashboardButton>().buttonType = type;
        button.onClick.AddListener([&pressed, name = std::string(name)] { pressed.push_back(name); });
    }

    UiInput input;
    input.Typed("lqEhbx");
    EXPECT_EQ(pressed, (std::vector<std::string>{"Lights", "Left", "Right", "Hazard", "Belt"}));

    // A dashboard behind a popup takes none.
    GameObject& popup = GameObject::Create("Popup", &canvas.transform());
    popup.AddComponent<ModalLayer>();
    EXPECT_FALSE(UiInput::Shortcut('L'));
    popup.SetActive(false);

    // Hidden dashboards take no shortcuts.
    canvas.SetActive(false);
    EXPECT_FALSE(UiInput::Shortcut('L'));
    EXPECT_FALSE(UiInput::Shortcut('Z'));
    EXPECT_EQ(pressed.size(), 5u);
}

} // namespace
} // namespace rw

namespace {

// A pedal works from the finger going down on it until that finger lifts, wherever it lifts.
TEST(HoldButtonTest, WorksWhileHeldAndLetsGoWhereverThePointerLifts) {
    rw::test::StateWorld world;
    rw::GameObject& canvas = rw::GameObject::Create("Canvas");
    canvas.AddComponent<rw::Canvas>();
    rw::GameObject& pedal = rw::GameObject::Create("Gas", &canvas.transform());
    auto& rect = pedal.AddComponent<rw::UiRect>();
    // On the 1000 x 500 screen this anchor lies at (900, 50), the point where the finger goes
    // down.
    rect.anchorMin = rect.anchorMax = {0.9f, 0.1f};
    rect.sizeDelta = {100, 100};
    pedal.AddComponent<rw::Image>();
    auto& hold = pedal.AddComponent<rw::HoldButton>();
    int presses = 0, releases = 0;
    hold.onPress.AddListener([&] { ++presses; });
    hold.onRelease.AddListener([&] { ++releases; });
    rw::UiInput input;
    const rw::Vector2 screen{1000, 500};
    input.PointerDown(1, {900, 50}, screen);
    EXPECT_TRUE(hold.held());
    input.PointerMove(1, {500, 300}, screen);
    EXPECT_TRUE(hold.held()); // sliding off keeps the pedal down until the finger lifts
    input.PointerUp(1, {500, 300}, screen);
    EXPECT_FALSE(hold.held());
    // A finger that began elsewhere does not work the pedal by lifting on it, so both counts stay
    // at one.
    input.PointerDown(2, {100, 400}, screen); // elsewhere
    input.PointerUp(2, {900, 50}, screen);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

} // namespace

namespace {

// A tap on a text field edits it: typing goes in, shortcuts wait, Backspace and Return work.
TEST(InputFieldEditTest, TapTypeTakeBackAndEnd) {
    rw::test::StateWorld world;
    rw::GameObject& canvas = rw::GameObject::Create("Canvas");
    canvas.AddComponent<rw::Canvas>();
    rw::GameObject& name = rw::GameObject::Create("DriverName", &canvas.transform());
    auto& rect = name.AddComponent<rw::UiRect>();
    // The anchor is the middle of the 1000 x 500 screen, (500, 250), where the tap lands.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.sizeDelta = {300, 60};
    name.AddComponent<rw::Image>();
    auto& field = name.AddComponent<rw::InputField>();
    field.textComponent = &rw::GameObject::Create("Text", &name.transform()).AddComponent<rw::Text>();
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    rw::UiInput input;
    const rw::Vector2 screen{1000, 500};
    // Typed text goes to the field being edited, and before the tap there is none.
    input.Typed("ignored");
    EXPECT_EQ(field.text(), "");
    input.PointerDown(0, {500, 250}, screen);
    input.PointerUp(0, {500, 250}, screen);
    input.Typed("Zoë");
    // "ë" takes two bytes in UTF-8, so removing a single byte would leave broken text behind.
    input.KeyDown(rw::Key::Backspace); // takes the whole "ë" back
    EXPECT_EQ(field.text(), "Zo");
    // The caret is added to the drawn label alone, so text() and the text handed to onEndEdit stay
    // free of it.
    EXPECT_EQ(field.textComponent->text, "Zo|"); // the caret while typing
    // Return ends the edit: the caret goes and onEndEdit gets the text, once.
    input.KeyDown(rw::Key::Return);
    EXPECT_EQ(field.textComponent->text, "Zo");
    input.Typed("x"); // no longer editing
    EXPECT_EQ(field.text(), "Zo");
    EXPECT_EQ(ended, (std::vector<std::string>{"Zo"}));
}

} // namespace
