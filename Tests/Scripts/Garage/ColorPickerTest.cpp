#include "Scripts/Garage/ColorPicker.h"

#include "Content/Generator/ColorPanel.h"
#include "Platform/ColorPrefs.h"
#include "Platform/ColorText.h"
#include "Platform/Debug.h"
#include "Platform/PrefsStore.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture2D.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiRect.h"
#include "Tests/Platform/StateWorld.h"
#include "Tests/Scripts/Garage/CarOnShow.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// This number ends the preference keys spelled out below, such as CarColor_7, so those literals
// have to change along with it.
constexpr int Car = 7;

// The default tolerance suits colours kept as floats. The pad tests pass 0.6 / 255 instead, a
// little over half a step of an 8-bit channel, because pixels are rounded when the texture stores
// them.
void ExpectColor(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// An object whose renderer draws with materials of these names.
GameObject& Drawn(const std::string& name, std::initializer_list<const char*> materials,
                  Transform* parent = nullptr) {
    GameObject& object = GameObject::Create(name, parent);
    auto& renderer = object.AddComponent<MeshRenderer>();
    // The order of the names is the slot order, on which both CarBodyTextureNbr and MaterialColor
    // depend.
    for (const char* material : materials)
        renderer.sharedMaterials.push_back(std::make_shared<Material>(material));
    return object;
}

// Slots count from 0 and must lie below the number of names given to Drawn; slot 1 of the body is
// "Paint".
Color MaterialColor(GameObject& object, std::size_t slot) {
    return object.GetComponent<MeshRenderer>()->materials()[slot]->color();
}

// A car on show (its body paints with material 1 of two, its windows with their only one, four wheels
// with a rim and a tyre, two stickers) and a colour panel of the garage for it.
struct ColorPickerTest : ::testing::Test {
    ColorPickerTest() {
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel = GameObject::Create("Wheel" + std::to_string(i));
            // The renderer sits on a child that must be called "wheel", since the tests find it by
            // that name. Slot 0 is the rim, which gets painted, and slot 1 the tyre, which must
            // keep its colour.
            Drawn("wheel", {"Rim", "Tyre"}, &wheel.transform());
            wheels.push_back(&wheel);
        }
        for (int i = 0; i < 2; ++i) stickers.push_back(&GameObject::Create("Sticker" + std::to_string(i)));
        // No colour is set here; a sticker left unpainted is later expected to read white.
        for (GameObject* sticker : stickers) sticker->AddComponent<Image>().sprite = "stickers/2";
    }

    // Builds the panel for `type`, gives it the car's parts (unless the car has none) and opens it.
    void Open(PickerType type, bool withParts = true) {
        world.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                   scenegen::ColorPanel("Panel", static_cast<scenegen::PickerType>(type)).dump() + "]}]}");
        picker = GameObject::FindObjectsOfType<ColorPicker>(true).back();
        shown.applier.canStickerBePainted = stickersPaintable;
        if (withParts) {
            shown.applier.CarBodyColor = &body;
            shown.applier.CarBodyTextureNbr = 1;
            shown.applier.CarWindowsColor = &windows;
            shown.applier.Wheels.assign(wheels.begin(), wheels.end());
            shown.applier.Stickers.assign(stickers.begin(), stickers.end());
        }
        picker->gameObject().SetActive(true);
    }
    void ShowSticker(int current) { PrefsStore::SetInt("CarStickersCurrent_7", current); }

    // Members are built in this order, so the preferences, the log capture and the world exist
    // before the initialisers of body and windows create objects. The constructor's body runs last
    // and adds the wheels and stickers.
    ScopedPrefs prefs;
    LogCapture log;
    test::StateWorld world;
    test::CarOnShow shown{Car};
    GameObject& body = Drawn("Body", {"Trim", "Paint"});
    GameObject& windows = Drawn("Windows", {"Glass"});
    std::vector<GameObject*> wheels, stickers;
    bool stickersPaintable = true;
    ColorPicker* picker = nullptr;
};

// The colour key of each part with the car's number, and where the car shows it.
struct Target {
    // Becomes part of the test's name, so gtest needs it unique and free of spaces and
    // punctuation.
    const char* name;
    PickerType type;
    const char* key;
    // Whether a sticker is shown (the key "CarStickersCurrent_7" and its value) and may be painted.
    bool hasCurrent = false;
    // Written only when hasCurrent is true. The value 0 is worth its own case because the first
    // sticker could be mistaken for none.
    int current = 0;
    bool paintable = true;
    // The expected outcome, not an input: whether the change is saved and also appears on the car.
    // The two go together in every case.
    bool painted = true;
};

class ChangeStepTest : public ColorPickerTest, public ::testing::WithParamInterface<Target> {};

TEST_P(ChangeStepTest, PaintsThePartOfTheCarOnShowAndSavesItsColour) {
    const Target& t = GetParam();
    if (t.hasCurrent) ShowSticker(t.current);
    stickersPaintable = t.paintable;
    Open(t.type);
    // Read after opening and before the change. Where nothing may be painted no key exists, so
    // this is the answer for an absent key, and it must be the same afterwards.
    const Color before = ColorPrefs::GetColor(t.key);
    const Color orange{1, 0.5f, 0, 1};
    picker->SetColor(orange, true, true, true, true);

    // The panel shows the colour whatever the part allows.
    ExpectColor(picker->Color, orange);
    ExpectColor(picker->CompareLook[1]->color, orange);
    ExpectColor(picker->TransparencyLook->color, orange);
    // Half green is 0.5 * 255 = 127.5, shown rounded up as 128, hex 80. The last pair is the
    // alpha.
    EXPECT_EQ(picker->Hex->text(), "FF8000FF");
    // For a part that may not be painted, neither opening the panel nor changing the colour may
    // create the key.
    EXPECT_EQ(PrefsStore::HasKey(t.key), t.painted);
    if (t.painted)
        ExpectColor(ColorPrefs::GetColor(t.key), orange);
    else
        ExpectColor(ColorPrefs::GetColor(t.key), before);

    const Color white = Color::white();
    switch (t.type) {
    case PickerType::BodyColor:
        ExpectColor(MaterialColor(body, 1), orange);
        ExpectColor(MaterialColor(body, 0), white);
        break;
    case PickerType::WindowsColor:
        ExpectColor(MaterialColor(windows, 0), orange);
        break;
    case PickerType::WheelColor:
        for (GameObject* wheel : wheels) {
            // Despite its name this is the whole "wheel" child, tyre included.
            GameObject& rim = wheel->transform().Find("wheel")->gameObject();
            ExpectColor(MaterialColor(rim, 0), orange);
            ExpectColor(MaterialColor(rim, 1), white);
        }
        break;
    case PickerType::StickerColor:
        // All stickers in the list take the colour, not just the current one: the case with
        // current 3 has only two objects here and still expects both painted.
        for (GameObject* sticker : stickers)
            ExpectColor(sticker->GetComponent<Image>()->color, t.painted ? orange : white);
        break;
    }
}

// Each of the three unpainted cases fails one condition alone: no key, a current of -1, or no
// permission to paint.
INSTANTIATE_TEST_SUITE_P(
    Parts, ChangeStepTest,
    ::testing::Values(
        Target{"Body", PickerType::BodyColor, "CarColor_7"},
        Target{"Wheels", PickerType::WheelColor, "CarWheelsColor_7"},
        Target{"Windows", PickerType::WindowsColor, "CarWindowsColor_7"},
        Target{"StickerShown", PickerType::StickerColor, "CarStickersColor_7", true, 3},
        Target{"FirstStickerShown", PickerType::StickerColor, "CarStickersColor_7", true, 0},
        Target{"NoStickerChosen", PickerType::StickerColor, "CarStickersColor_7", false, 0, true, false},
        Target{"StickersCleared", PickerType::StickerColor, "CarStickersColor_7", true, -1, true, false},
        Target{"StickersMayNotBePainted", PickerType::StickerColor, "CarStickersColor_7", true, 3, false,
               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorPickerTest, OpeningAPanelTakesTheSavedColourOrSavesItsOwn) {
    // No wheel colour saved for this car: the panel's own colour becomes it, and the wheels show it.
    Open(PickerType::WheelColor);
    const Color own = picker->Color;
    ExpectColor(ColorPrefs::GetColor("CarWheelsColor_7"), own);
    ExpectColor(picker->CompareLook[0]->color, own);

    // A saved colour is what the panel opens with, and what it paints.
    const Color teal{0, 0.5f, 0.5f, 1};
    ColorPrefs::SetColor("CarWheelsColor_7", teal);
    picker->gameObject().SetActive(false);
    picker->gameObject().SetActive(true);
    ExpectColor(picker->Color, teal);
    ExpectColor(picker->CompareLook[0]->color, teal);
    GameObject& rim = wheels[2]->transform().Find("wheel")->gameObject();
    ExpectColor(MaterialColor(rim, 0), teal);
    EXPECT_EQ(picker->Hex->text(), "008080FF");

    // A sticker colour is taken only while a sticker is shown.
    ColorPrefs::SetColor("CarStickersColor_7", Color::red());
    Open(PickerType::StickerColor);
    ExpectColor(picker->Color, Color::white());
    ShowSticker(4);
    picker->gameObject().SetActive(false);
    picker->gameObject().SetActive(true);
    ExpectColor(picker->Color, Color::red());
}

TEST_F(ColorPickerTest, NothingOnShowToPaintSavesNothing) {
    // A car without windows.
    Open(PickerType::WindowsColor, false);
    EXPECT_FALSE(PrefsStore::HasKey("CarWindowsColor_7"));

    // A car that has gone (a page turn destroys it) while its panel stayed open.
    Open(PickerType::WheelColor);
    const Color own = picker->Color;
    for (GameObject* wheel : wheels) GameObject::Destroy(wheel);
    world.engine.Step(0.02f);
    picker->SetColor(Color::red(), true, true, true, true);
    ExpectColor(ColorPrefs::GetColor("CarWheelsColor_7"), own);
    // The panel itself still shows the colour.
    EXPECT_EQ(picker->Hex->text(), "FF0000FF");
    ExpectColor(picker->ColorJoystick->color, Color::red());
    ExpectColor(picker->Texture->GetPixel(127, 127), Color::HSVToRGB(0, 127.0f / 128, 127.0f / 128),
                0.6f / 255);
}

// Greys have no hue of their own, and a plain conversion gives 0, which would throw the sliders
// back to red. The picker has to keep the hue it had, on both the Hue and the H slider.
TEST_F(ColorPickerTest, AGreyKeepsTheHueTheSlidersShow) {
    Open(PickerType::BodyColor);
    picker->Hue->SetValue(0.6f);
    for (const Color grey : {Color{0.5f, 0.5f, 0.5f, 1}, Color::black(), Color::white()}) {
        // The greys follow one another on the same panel, so the hue has to survive three changes
        // in a row.
        picker->SetColor(grey, true, true, true, true);
        ExpectColor(picker->Color, grey);
        EXPECT_FLOAT_EQ(picker->Hue->value(), 0.6f);
        EXPECT_FLOAT_EQ(picker->H->value(), 0.6f);
        EXPECT_FLOAT_EQ(picker->S->value(), 0);
    }
}

TEST_F(ColorPickerTest, TheHexFieldTakesHtmlColoursAndDropsEverythingElse) {
    Open(PickerType::BodyColor);
    const Color green{0, 1, 0, 1};
    // Starting from green makes the first case, red, a real change.
    picker->SetColor(green, true, true, true, true);

    struct Typed {
        const char* text;
        const char* cleaned;
        Color color;
    };
    // The order matters, since text that is no colour leaves the previous one in place: "zz" still
    // expects red, and the five digits of "#12345" the colour of 0F08. Four digits are each
    // doubled, so the alpha 8 becomes hex 88, 136 / 255 = 0.5333. Hex 80 gives 128 / 255 =
    // 0.50196.
    const Typed cases[] = {
        {"#ff0000", "FF0000", Color::red()},
        {"zz", "", Color::red()},
        {"0f08", "0F08", {0, 1, 0, 0.533333f}},
        {"#12345", "12345", {0, 1, 0, 0.533333f}},
        {"3366CC80", "3366CC80", {0.2f, 0.4f, 0.8f, 0.501961f}},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(typed.text);
        picker->OnHexValueChanged(typed.text);
        EXPECT_EQ(picker->Hex->text(), typed.cleaned);
        ExpectColor(picker->Color, typed.color);
        // The saved colour keeps step with the panel, so rejected text may neither change nor
        // clear it.
        ExpectColor(ColorPrefs::GetColor("CarColor_7"), typed.color);
    }
}

TEST_F(ColorPickerTest, HalfAlphaIsSavedAndPaintedWhileTheHandleShowsTheColourOpaque) {
    Open(PickerType::BodyColor);
    const Color seeThrough{0.2f, 0.4f, 0.6f, 0.5f};
    picker->SetColor(seeThrough, true, true, true, true);
    ExpectColor(ColorPrefs::GetColor("CarColor_7"), seeThrough);
    ExpectColor(MaterialColor(body, 1), seeThrough);
    ExpectColor(picker->TransparencyLook->color, seeThrough);
    ExpectColor(picker->ColorJoystick->color, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_FLOAT_EQ(picker->A->value(), 0.5f);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, hex 33, 66 and 99; the alpha of 127.5 rounds up
    // to hex 80.
    EXPECT_EQ(picker->Hex->text(), "33669980");
}

TEST_F(ColorPickerTest, EverySavedChangeIsLogged) {
    Open(PickerType::BodyColor);
    picker->SetColor({1, 0.5f, 0, 1}, true, true, true, true);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Color selected: RGBA(1.000, 0.500, 0.000, 1.000)"));
}

// A change in one slider group makes the picker set the other, and those settings must not come
// back as changes of their own. That is why the tests read a slider of the group that was not
// moved.
TEST_F(ColorPickerTest, ControlsReachTheChangeStepUnlessThePickerIsSettingThem) {
    Open(PickerType::BodyColor);
    // Red, green and blue sliders in their mode; the hue group follows off screen.
    picker->R->SetValue(0.0f);
    picker->G->SetValue(0.0f);
    picker->B->SetValue(1.0f);
    ExpectColor(picker->Color, {0, 0, 1, 1});
    // Pure blue lies at 240 of 360 degrees, so its hue is 2/3.
    EXPECT_NEAR(picker->H->value(), 2.0f / 3, 1e-5f);

    picker->SetMode(ColorMode::Hsv);
    // Blue at value 1 and saturation 0.5 has red and green at 1 * (1 - 0.5) = 0.5.
    picker->S->SetValue(0.5f);
    ExpectColor(picker->Color, {0.5f, 0.5f, 1, 1});
    EXPECT_NEAR(picker->R->value(), 0.5f, 1e-5f);

    // Dragging the pad: saturation across, value up; the handle goes there.
    picker->OnPadDragged({0.25f, 0.75f});
    EXPECT_NEAR(picker->S->value(), 0.25f, 1e-5f);
    EXPECT_NEAR(picker->V->value(), 0.75f, 1e-5f);
    // Pad positions are fractions of its size, so the handle's place is the fraction times the
    // width or height.
    const Vector2 size = picker->RectTransform->sizeDelta;
    const Vector2 at = picker->ColorJoystick->gameObject().GetComponent<UiRect>()->anchoredPosition;
    EXPECT_FLOAT_EQ(at.x, 0.25f * size.x);
    EXPECT_FLOAT_EQ(at.y, 0.75f * size.y);

    // Locked, no control changes anything.
    const Color now = picker->Color;
    picker->Locked = true;
    // The handlers are called directly, as the controls would call them, and one comparison at the
    // end covers all four.
    picker->OnHueShanged(0.1f);
    picker->OnSliderChanged();
    picker->OnHexValueChanged("FFFFFF");
    picker->OnPadDragged({1, 1});
    ExpectColor(picker->Color, now);
}

TEST_F(ColorPickerTest, TheModeShowsOneSliderGroupAndCaptionsTheOther) {
    Open(PickerType::BodyColor);
    struct Step {
        void (*action)(ColorPicker&);
        ColorMode mode;
        // The caption names the mode a switch would lead to, not the one in use.
        const char* caption;
    };
    // The steps run in order on one picker, because SwitchMode flips whatever the step before has
    // left.
    const Step steps[] = {
        {[](ColorPicker& p) { p.SetMode(ColorMode::Hsv); }, ColorMode::Hsv, "RGB"},
        {[](ColorPicker& p) { p.SwitchMode(); }, ColorMode::Rgb, "HSV"},
        {[](ColorPicker& p) { p.SwitchMode(); }, ColorMode::Hsv, "RGB"},
        {[](ColorPicker& p) { p.SetMode(ColorMode::Rgb); }, ColorMode::Rgb, "HSV"},
    };
    for (const Step& step : steps) {
        step.action(*picker);
        EXPECT_EQ(picker->ColorMode, step.mode);
        EXPECT_EQ(picker->Mode->text, step.caption);
        EXPECT_EQ(picker->RgbSliders->activeSelf(), step.mode == ColorMode::Rgb);
        EXPECT_EQ(picker->HsvSliders->activeSelf(), step.mode == ColorMode::Hsv);
    }
}

TEST_F(ColorPickerTest, ThePadShowsSaturationAcrossAndValueUpForTheHue) {
    Open(PickerType::BodyColor);
    picker->Hue->SetValue(1.0f / 3); // green
    const Texture2D& pad = *picker->Texture;
    EXPECT_EQ(pad.width(), 128);
    EXPECT_EQ(pad.height(), 128);
    EXPECT_EQ(pad.filterMode(), FilterMode::Point);
    EXPECT_EQ(picker->Gradient->sprite, pad.name());
    // Pixel x stands for x / 128, so the last column and row reach 0.992 and not 1.
    const float top = 127.0f / 128;
    // Row 0 is the bottom, where value 0 gives black at any saturation. At the top left,
    // saturation 0 gives a grey.
    const std::tuple<int, int, Color> corners[] = {
        {0, 0, Color::black()},
        {127, 0, Color::black()},
        {0, 127, {top, top, top, 1}},
        {127, 127, Color::HSVToRGB(1.0f / 3, top, top)},
    };
    for (const auto& [x, y, color] : corners) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        ExpectColor(pad.GetPixel(x, y), color, 0.6f / 255);
    }
    // Each change draws it again: a new version for the window to show.
    const auto version = pad.version();
    picker->Hue->SetValue(0.0f);
    EXPECT_GT(pad.version(), version);
    // The reference pad was taken before the hue changed, so the picker has to redraw the same
    // texture and not replace it.
    ExpectColor(pad.GetPixel(127, 127), Color::HSVToRGB(0, top, top), 0.6f / 255);
}

} // namespace
} // namespace rw
