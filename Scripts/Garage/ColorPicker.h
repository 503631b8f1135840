#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"
#include "Platform/NamedEnum.h"
#include "Platform/PrefKey.h"
#include "Platform/Reflection.h"

#include <memory>
#include <string>
#include <vector>

namespace rw {

class GameObject;
class Image;
class InputField;
class Slider;
class Text;
class Texture2D;
class UiRect;

// Which slider group a colour panel shows: red, green and blue, or hue, saturation and value.
enum class ColorMode { Rgb = 0, Hsv = 1 };
inline constexpr EnumName<ColorMode> ColorModeNames[] = {{ColorMode::Rgb, "Rgb"}, {ColorMode::Hsv, "Hsv"}};
template <> struct FieldCodec<ColorMode> : NamedEnumCodec<ColorMode, ColorModeNames> {};

// The part of the car on show a colour panel paints.
enum class PickerType { BodyColor = 0, WheelColor = 1, WindowsColor = 2, StickerColor = 3 };
inline constexpr EnumName<PickerType> PickerTypeNames[] = {{PickerType::BodyColor, "BodyColor"},
                                                           {PickerType::WheelColor, "WheelColor"},
                                                           {PickerType::WindowsColor, "WindowsColor"},
                                                           {PickerType::StickerColor, "StickerColor"}};
template <> struct FieldCodec<PickerType> : NamedEnumCodec<PickerType, PickerTypeNames> {};

// A colour panel of the garage: a hue slider, a saturation and value pad with its handle, the red,
// green and blue or hue, saturation and value sliders, an alpha slider, a hex field and swatches of
// the saved and the current colour. Every change from any control paints the car on show's part at
// once and saves the colour under that part's key with the car's number ("CarColor_", "CarWheelsColor_",
// "CarWindowsColor_", "CarStickersColor_"); stickers take a colour only while the car lets them be
// painted and shows a sticker. Where there is nothing to paint (no car on show, a car without
// windows) nothing is saved either, while the panel's own controls still follow the colour. Opening
// the panel takes the car's saved colour for the part, if there is one, and paints and saves it.
class ColorPicker : public Component {
public:
    rw::Color Color = rw::Color::white();
    rw::ColorMode ColorMode = rw::ColorMode::Rgb;
    // The handle on the pad (a child of the pad, anchored at its lower left): shows the colour opaque.
    Ref<Image> ColorJoystick;
    // The pad: its picture is made from Texture.
    Ref<Image> Gradient;
    // The pad's area (its anchors meet, so its sizeDelta is its size): where the handle goes.
    Ref<UiRect> RectTransform;
    Ref<Slider> Hue;
    // Every component slider runs from 0 to 1.
    Ref<Slider> R;
    Ref<Slider> G;
    Ref<Slider> B;
    Ref<Slider> H;
    Ref<Slider> S;
    Ref<Slider> V;
    Ref<Slider> A;
    Ref<InputField> Hex;
    // Element 0 shows the last saved colour, element 1 the current one.
    std::vector<Ref<Image>> CompareLook;
    Ref<Image> TransparencyLook;
    // The mode button's caption: the mode it switches to.
    Ref<Text> Mode;
    Ref<GameObject> RgbSliders;
    Ref<GameObject> HsvSliders;
    // While the picker sets its own controls, their calls are ignored.
    bool Locked = false;
    PickerType PickerTypeSelect = PickerType::BodyColor;
    // The part painted: the body or window object of the car on show, or its wheels or stickers.
    Ref<GameObject> ItemColorToChange;
    std::vector<Ref<GameObject>> ItemsColorToChange;
    // The pad's picture, 128 x 128 pixels, made each time the panel opens.
    std::shared_ptr<Texture2D> Texture;

    // The car on show, as the panel takes it from the garage with the targets above: its catalogue
    // number and the index of the painted material among ItemColorToChange's renderer's materials.
    int CarNumber = 0;
    int MaterialIndex = 0;

    // A colour from any control: `picker`, `sliders`, `hex` and `hue` say which controls take it. A
    // colour without saturation keeps the hue the H slider has.
    void SetColor(rw::Color color, bool picker, bool sliders, bool hex, bool hue);
    // The change step: paints, saves and shows the colour of hue `h`, saturation `s`, value `v` (each 0
    // to 1) and alpha `a`.
    void SetColor(float h, float s, float v, float a, bool picker, bool sliders, bool hex, bool hue);
    // Saves the colour for the part of the car on show.
    void Select();
    void OnHueShanged(float value);
    void OnSliderChanged();
    void OnHexValueChanged(std::string value);
    // The pad dragged to `value` (shares of its width and height): saturation across, value up.
    void OnPadDragged(Vector2 value);
    void SwitchMode();
    void SetMode(rw::ColorMode mode);
    // Redraws the pad for the hue slider's hue.
    void UpdateGradient();

    void OnEnable() override;

private:
    // Where the targets come from: the car the garage shows and its applier.
    void TakeTargets();
    bool StickersMayBePainted() const;
    // The colour key of the part, with the car's number.
    JoinedPrefKey<rw::Color> Key() const;
    bool StickerShown() const;
    // Paints the part of the car on show; false when there is none (no car, no such part, a page
    // turn took the car away) or the stickers may not take the colour.
    bool Paint(rw::Color color) const;
    void RefreshControls(rw::Color color, float h, float s, float v, float a, bool picker, bool sliders,
                         bool hex, bool hue);
};

} // namespace rw
