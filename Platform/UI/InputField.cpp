#include "Platform/UI/InputField.h"

#include "Platform/UI/Text.h"

namespace rw {

const bool InputField::registered_ = (Reflect<InputField>("InputField")
                                          .Extends<Selectable>()
                                          .Field("text", &InputField::text_)
                                          .Field("characterLimit", &InputField::characterLimit)
                                          .Field("textComponent", &InputField::textComponent)
                                          .Field("onValueChanged", &InputField::onValueChanged)
                                          .Field("onEndEdit", &InputField::onEndEdit)
                                          .Operation("SetText", &InputField::SetText)
                                          .Operation("EndEdit", &InputField::EndEdit),
                                      true);

namespace {

// The first `limit` characters of UTF-8 text (all of it for 0).
std::string FirstCharacters(const std::string& text, int limit) {
    if (limit <= 0) return text;
    std::size_t end = 0;
    // Each pass takes one lead byte and then its continuation bytes (10xxxxxx), so no character is
    // split: with a limit of 2, "éab" gives "éa", three bytes long.
    for (int count = 0; end < text.size() && count < limit; ++count) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

} // namespace

std::string InputField::text() const {
    return FirstCharacters(text_, characterLimit);
}

void InputField::SetText(const std::string& value) {
    // Read through text(), so that a stored text longer than the limit is compared as it was seen.
    const std::string before = text();
    text_ = FirstCharacters(value, characterLimit);
    Show();
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = value;
    Show();
}

void InputField::SetFocused(bool focused) {
    focused_ = focused;
    Show();
}

void InputField::Show() const {
    if (textComponent) textComponent->text = focused_ ? text() + "|" : text();
}

void InputField::EndEdit() {
    onEndEdit.Invoke(text());
}

} // namespace rw
