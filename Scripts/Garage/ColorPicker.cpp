#include "Scripts/Garage/ColorPicker.h"

#include "Platform/ColorText.h"
#include "Platform/Debug.h"
#include "Platform/GameObject.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Rendering/Texture2D.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiRect.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"
#include "Scripts/Garage/CarSelection.h"

#include <cctype>

namespace rw {

static const auto colorPickerRegistration =
    Reflect<ColorPicker>("ColorPicker")
        .Field("Color", &ColorPicker::Color)
        .Field("ColorMode", &ColorPicker::ColorMode)
        .Field("ColorJoystick", &ColorPicker::ColorJoystick)
        .Field("Gradient", &ColorPicker::Gradient)
        .Field("RectTransform", &ColorPicker::RectTransform)
        .Field("Hue", &ColorPicker::Hue)
        .Field("R", &ColorPicker::R)
        .Field("G", &ColorPicker::G)
        .Field("B", &ColorPicker::B)
        .Field("H", &ColorPicker::H)
        .Field("S", &ColorPicker::S)
        .Field("V", &ColorPicker::V)
        .Field("A", &ColorPicker::A)
        .Field("Hex", &ColorPicker::Hex)
        .Field("CompareLook", &ColorPicker::CompareLook)
        .Field("TransparencyLook", &ColorPicker::TransparencyLook)
        .Field("Mode", &ColorPicker::Mode)
        .Field("RgbSliders", &ColorPicker::RgbSliders)
        .Field("HsvSliders", &ColorPicker::HsvSliders)
        .Field("Locked", &ColorPicker::Locked)
        .Field("PickerTypeSelect", &ColorPicker::PickerTypeSelect)
        .Field("ItemColorToChange", &ColorPicker::ItemColorToChange)
        .Field("ItemsColorToChange", &ColorPicker::ItemsColorToChange)
        .Operation("SetColor", static_cast<void (ColorPicker::*)(rw::Color, bool, bool, bool, bool)>(
                                   &ColorPicker::SetColor))
        .Operation("Select", &ColorPicker::Select)
        .Operation("OnHueShanged", &ColorPicker::OnHueShanged)
        .Operation("OnSliderChanged", &ColorPicker::OnSliderChanged)
        .Operation("OnHexValueChanged", &ColorPicker::OnHexValueChanged)
        .Operation("OnPadDragged", &ColorPicker::OnPadDragged)
        .Operation("SwitchMode", &ColorPicker::SwitchMode)
        .Operation("SetMode", &ColorPicker::SetMode)
        .Operation("UpdateGradient", &ColorPicker::UpdateGradient);

namespace {

constexpr int PadSize = 128;

// A slider the panel lacks reads as 0; for A that means the hue, pad and component handlers
// produce a fully transparent colour.
float ValueOf(const Slider* slider) {
    return slider ? slider->value() : 0.0f;
}

void Take(Slider* slider, float value) {
    if (slider) slider->SetValue(value);
}

} // namespace

// The targets are the parts of the car the garage shows, as its applier names them.
void ColorPicker::TakeTargets() {
    // Cleared before any early return, so a panel opened without a garage or a car keeps no part
    // from an earlier opening.
    ItemColorToChange = nullptr;
    ItemsColorToChange.clear();
    const CarSelection* garage = CarSelection::instance;
    if (!garage) return;
    CarNumber = garage->MenuCurrentCar;
    const CarCustomization* applier = garage->ShownCustomization();
    if (!applier) return;
    switch (PickerTypeSelect) {
    case PickerType::BodyColor:
        ItemColorToChange = applier->CarBodyColor;
        MaterialIndex = applier->CarBodyTextureNbr;
        break;
    case PickerType::WindowsColor:
        ItemColorToChange = applier->CarWindowsColor;
        MaterialIndex = applier->CarWindowsTextureNbr;
        break;
    case PickerType::WheelColor:
        // Wheels and stickers set no MaterialIndex, because Paint uses a rim's first material or a
        // sticker's image instead.
        ItemsColorToChange = applier->Wheels;
        break;
    case PickerType::StickerColor:
        ItemsColorToChange = applier->Stickers;
        break;
    }
}

bool ColorPicker::StickersMayBePainted() const {
    return CarCustomization::instance && CarCustomization::instance->canStickerBePainted;
}

void ColorPicker::OnEnable() {
    Texture = Texture2D::Create(PadSize, PadSize, FilterMode::Point);
    if (Gradient) Gradient->sprite = Texture->name();

    TakeTargets();
    // The car's saved colour for the part, if it has one; else the panel's last colour stays.
    const bool saved =
        PickerTypeSelect == PickerType::StickerColor ? Key().Has() && StickerShown() : Key().Has();
    if (saved) Color = Key().Get();

    SetColor(Color, true, true, true, true);
    if (!CompareLook.empty()) Tint(CompareLook[0], Color);
}

JoinedPrefKey<rw::Color> ColorPicker::Key() const {
    static constexpr const PrefKeyFamily<rw::Color, 1>* Keys[] = {
        &SavedState::CarColor, &SavedState::CarWheelsColor, &SavedState::CarWindowsColor,
        &SavedState::CarStickersColor};
    return (*Keys[static_cast<int>(PickerTypeSelect)])(CarNumber);
}

bool ColorPicker::StickerShown() const {
    const auto current = SavedState::CarStickersCurrent(CarNumber);
    return current.Has() && current.Get() != -1;
}

// Splits the colour and hands it to the other overload. Example: mid grey (0.5, 0.5, 0.5) has
// saturation 0, so with the H slider at 0.6 it goes on as hue 0.6, saturation 0, value 0.5.
void ColorPicker::SetColor(rw::Color color, bool picker, bool sliders, bool hex, bool hue) {
    float h = 0, s = 0, v = 0;
    rw::Color::RGBToHSV(color, h, s, v);
    // Grey, black and white have no hue of their own: they keep the one the panel shows.
    if (s <= 0) h = ValueOf(H);
    SetColor(h, s, v, color.a, picker, sliders, hex, hue);
}

void ColorPicker::SetColor(float h, float s, float v, float a, bool picker, bool sliders, bool hex,
                           bool hue) {
    rw::Color color = rw::Color::HSVToRGB(h, s, v);
    color.a = a;
    if (CompareLook.size() > 1) Tint(CompareLook[1], color);
    Tint(TransparencyLook, color);
    // Set before Select, which saves this member and not the local colour.
    Color = color;

    // Saved only when painted; the panel's own controls follow the colour either way.
    if (Paint(color)) Select();

    Tint(ColorJoystick, {color.r, color.g, color.b, 1});
    RefreshControls(color, h, s, v, a, picker, sliders, hex, hue);
    // Comes after RefreshControls because the pad is drawn from the Hue slider, which may just
    // have been moved there.
    UpdateGradient();
}

bool ColorPicker::Paint(rw::Color color) const {
    if (PickerTypeSelect == PickerType::BodyColor || PickerTypeSelect == PickerType::WindowsColor) {
        if (!ItemColorToChange) return false;
        MeshRenderer* renderer = ItemColorToChange->GetComponent<MeshRenderer>();
        if (!renderer || MaterialIndex < 0) return false;
        const auto& materials = renderer->materials();
        if (static_cast<std::size_t>(MaterialIndex) >= materials.size()) return false;
        materials[static_cast<std::size_t>(MaterialIndex)]->SetColor(color);
        return true;
    }
    std::vector<GameObject*> targets;
    for (GameObject* item : ItemsColorToChange)
        if (item) targets.push_back(item);
    if (targets.empty()) return false;
    if (PickerTypeSelect == PickerType::WheelColor) {
        for (GameObject* wheel : targets) {
            Transform* rim = wheel->transform().Find("wheel");
            MeshRenderer* renderer = rim ? rim->gameObject().GetComponent<MeshRenderer>() : nullptr;
            if (renderer && !renderer->materials().empty()) renderer->materials()[0]->SetColor(color);
        }
        return true;
    }
    if (!StickersMayBePainted() || !StickerShown()) return false;
    for (GameObject* sticker : targets)
        if (Image* image = sticker->GetComponent<Image>()) image->color = color;
    return true;
}

void ColorPicker::RefreshControls(rw::Color color, float h, float s, float v, float a, bool picker,
                                  bool sliders, bool hex, bool hue) {
    Locked = true;
    // The group on screen follows the player's hand; the other one always takes the colour.
    if (sliders || ColorMode == rw::ColorMode::Hsv) {
        Take(R, color.r);
        Take(G, color.g);
        Take(B, color.b);
    }
    // Example: moving R in Rgb mode passes `sliders` as false, so R, G and B stay where the player
    // put them while H, S and V take the new colour.
    if (sliders || ColorMode == rw::ColorMode::Rgb) {
        Take(H, h);
        Take(S, s);
        Take(V, v);
    }
    Take(A, a);
    // `hue` is false for changes from the hue slider and the pad, since their colour already uses
    // that slider's hue.
    if (hue) Take(Hue, h);
    if (hex && Hex) Hex->SetTextWithoutNotify(ColorText::ToHtmlRGBA(color));
    // Saturation and value are shares of the pad's size: on a 200 x 200 pad, s 0.25 and v 0.5 put
    // the handle at (50, 100).
    if (picker && ColorJoystick && RectTransform)
        if (UiRect* handle = ColorJoystick->gameObject().GetComponent<UiRect>())
            handle->anchoredPosition = {s * RectTransform->sizeDelta.x, v * RectTransform->sizeDelta.y};
    Locked = false;
}

void ColorPicker::Select() {
    if (!CompareLook.empty()) Tint(CompareLook[0], Color);
    Key().Set(Color);
    Debug::Log("Color selected: " + ColorText::ToString(Color));
}

void ColorPicker::UpdateGradient() {
    if (!Texture) return;
    // The colour of hue h, saturation s and value v is v x (white blended towards h's pure colour by s).
    const rw::Color pure = rw::Color::HSVToRGB(ValueOf(Hue), 1, 1);
    const int width = Texture->width(), height = Texture->height();
    for (int y = 0; y < height; ++y) {
        // Divides by the size and not by the last index, so v and s stop just short of 1: row 127
        // of 128 gives about 0.992.
        const float v = static_cast<float>(y) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float s = static_cast<float>(x) / static_cast<float>(width);
            // Example: pure red (1, 0, 0) with s 0.5 and v 0.8 gives (0.8, 0.4, 0.4).
            Texture->SetPixel(
                x, y,
                {v * (1 - s * (1 - pure.r)), v * (1 - s * (1 - pure.g)), v * (1 - s * (1 - pure.b)), 1});
        }
    }
    Texture->Apply();
}

// Keeps the saturation and value of the current colour and replaces only its hue. On a grey the
// painted colour stays the same, yet the H slider and the pad take the new hue.
void ColorPicker::OnHueShanged(float value) {
    if (Locked) return;
    float h = 0, s = 0, v = 0;
    rw::Color::RGBToHSV(Color, h, s, v);
    SetColor(value, s, v, ValueOf(A), true, true, true, false);
}

// Reads the group of the current mode and passes `sliders` as false so that this group is not
// written back. In Hsv mode the values skip the conversion from RGB, so at V 0 the S slider keeps
// its place although black has no saturation.
void ColorPicker::OnSliderChanged() {
    if (Locked) return;
    if (ColorMode == rw::ColorMode::Rgb)
        SetColor(rw::Color{ValueOf(R), ValueOf(G), ValueOf(B), ValueOf(A)}, true, false, true, true);
    else
        SetColor(ValueOf(H), ValueOf(S), ValueOf(V), ValueOf(A), true, false, true, true);
}

void ColorPicker::OnHexValueChanged(std::string value) {
    if (Locked) return;
    // Keeps hex digits only, in upper case: "ff-80 00" becomes "FF8000".
    std::string cleaned;
    for (char c : value) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F')) cleaned += upper;
    }
    if (Hex) Hex->SetTextWithoutNotify(cleaned);
    // Text that does not parse leaves the colour alone. `hex` is false so that the field keeps
    // what the player typed and is not rewritten as RGBA.
    if (const auto color = ColorText::ParseHtml("#" + cleaned)) SetColor(*color, true, true, false, true);
}

void ColorPicker::OnPadDragged(Vector2 value) {
    if (Locked) return;
    // A drag may end outside the pad: (1.2, -0.1) is held to saturation 1 and value 0. The hue
    // comes from the slider because a grey Color could not supply it.
    SetColor(ValueOf(Hue), Mathf::Clamp01(value.x), Mathf::Clamp01(value.y), ValueOf(A), true, true, true,
             false);
}

void ColorPicker::SwitchMode() {
    SetMode(ColorMode == rw::ColorMode::Rgb ? rw::ColorMode::Hsv : rw::ColorMode::Rgb);
}

// Changes only which group is visible; no values need converting, since RefreshControls keeps the
// hidden group up to date.
void ColorPicker::SetMode(rw::ColorMode mode) {
    ColorMode = mode;
    if (RgbSliders) RgbSliders->SetActive(mode == rw::ColorMode::Rgb);
    if (HsvSliders) HsvSliders->SetActive(mode == rw::ColorMode::Hsv);
    if (Mode) Mode->text = mode == rw::ColorMode::Rgb ? "HSV" : "RGB";
}

} // namespace rw
