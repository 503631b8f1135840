#include "Platform/UI/UiInput.h"

#include "Platform/GameObject.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/DragPad.h"
#include "Platform/UI/HoldButton.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/ModalLayer.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Toggle.h"
#include "Platform/UI/UiDrawList.h"
#include "Platform/Vehicle/VehicleDashboardButton.h"

namespace rw {
namespace {

// A slider or a drag pad follows the pointer held on it.
void Drag(Selectable* control, Vector2 p, Vector2 screen) {
    if (!control || !control->IsInteractable()) return;
    const Rect rect = UiDrawList::RectOf(control->gameObject(), screen);
    if (rect.width <= 0 || rect.height <= 0) return;
    if (auto* slider = dynamic_cast<Slider*>(control))
        slider->SetNormalizedValue((p.x - rect.x) / rect.width);
    else if (auto* pad = dynamic_cast<DragPad*>(control))
        pad->DragTo({(p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height});
}

} // namespace

void UiInput::PointerDown(int pointer, Vector2 p, Vector2 screen) {
    Selectable* control = UiDrawList::HitTest(screen, p);
    held_[pointer] = control;
    // The user interface has this touch: it turns no view.
    if (control) Input::ClaimTouch(pointer);
    Drag(control, p, screen);
    if (auto* hold = dynamic_cast<HoldButton*>(control)) hold->PointerDown();
}

void UiInput::PointerMove(int pointer, Vector2 p, Vector2 screen) {
    const auto it = held_.find(pointer);
    if (it == held_.end()) return;
    Drag(it->second, p, screen);
}

void UiInput::PointerUp(int pointer, Vector2 p, Vector2 screen) {
    const auto it = held_.find(pointer);
    if (it == held_.end()) return;
    Selectable* downOn = it->second;
    held_.erase(it);
    // A held control lets go wherever the pointer lifts.
    if (auto* hold = dynamic_cast<HoldButton*>(downOn)) {
        hold->PointerUp();
        return;
    }
    // Only a control still under the pointer counts (which also means it is still there).
    if (!downOn || UiDrawList::HitTest(screen, p) != downOn) {
        StopEditing();
        return;
    }
    if (auto* field = dynamic_cast<InputField*>(downOn)) {
        if (field != Editing()) StopEditing();
        editing_ = field;
        field->SetFocused(true);
        return;
    }
    StopEditing();
    if (auto* button = dynamic_cast<Button*>(downOn))
        button->Press();
    else if (auto* toggle = dynamic_cast<Toggle*>(downOn))
        toggle->Press();
}

void UiInput::StopEditing() {
    if (InputField* field = Editing()) {
        field->SetFocused(false);
        field->EndEdit();
    }
    editing_ = nullptr;
}

void UiInput::KeyDown(Key key) {
    InputField* field = Editing();
    if (!field) return;
    if (key == Key::Return) {
        StopEditing();
    } else if (key == Key::Backspace && !field->text().empty()) {
        std::string text = field->text();
        std::size_t cut = text.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // whole UTF-8 characters
        field->SetText(text.substr(0, cut));
    }
}

void UiInput::Typed(std::string_view text) {
    if (InputField* field = Editing()) {
        field->SetText(field->text() + std::string(text));
        return;
    }
    for (char c : text) Shortcut(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
}

bool UiInput::Shortcut(char letter) {
    DashboardButtonType type;
    switch (letter) {
    case 'L':
        type = DashboardButtonType::Lights;
        break;
    case 'Q':
        type = DashboardButtonType::LeftIndicator;
        break;
    case 'E':
        type = DashboardButtonType::RightIndicator;
        break;
    case 'H':
        type = DashboardButtonType::HazardLights;
        break;
    case 'B':
        type = DashboardButtonType::SeatBelt;
        break;
    default:
        return false;
    }
    // The dashboard is behind a popup.
    if (ModalLayer::AnyShown()) return false;
    for (VehicleDashboardButton* dash : GameObject::FindObjectsOfType<VehicleDashboardButton>()) {
        if (dash->buttonType != type || !dash->isActiveAndEnabled()) continue;
        // Through the button, so that its scene calls (the game's lesson steps) run as on a tap.
        if (Button* button = dash->gameObject().GetComponent<Button>()) {
            if (!button->IsInteractable()) continue;
            button->Press();
        } else {
            dash->OnClicked();
        }
        return true;
    }
    return false;
}

} // namespace rw
