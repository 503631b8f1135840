#pragma once

#include "Platform/UI/Selectable.h"
#include "Platform/UI/UiEvent.h"

#include <string>

namespace rw {

class Text;

// A line of text the player types (a name). The keyboard back end sets the text as it changes and
// ends the edit when the keyboard closes.
class InputField : public Selectable {
public:
    // The most characters the text holds; 0 for no limit.
    int characterLimit = 0;
    // The label that shows the text, if any.
    Ref<Text> textComponent;
    // Fired with the new text when SetText changes it.
    UiEvent<std::string> onValueChanged;
    // Fired with the text when the edit ends.
    UiEvent<std::string> onEndEdit;

    // The text, cut to the character limit.
    std::string text() const;
    // Cuts the text to the limit and fires onValueChanged if that changes the text.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // The player is done editing.
    void EndEdit();
    // Whether the player is typing into it (the user interface's input says so); its label then
    // shows a caret after the text.
    bool isFocused() const { return focused_; }
    void SetFocused(bool focused);

    // The label shows the text from the start.
    void Awake() override { Show(); }

private:
    static const bool registered_; // in InputField.cpp, where it may name text_
    void Show() const;
    std::string text_;
    bool focused_ = false;
};

} // namespace rw
