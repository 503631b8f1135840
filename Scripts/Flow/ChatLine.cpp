/*
 * Writes a chat line on its own object's label, which Awake looks up, replacing any value the
 * field held; without a label, Line does nothing.
 */
#include "Scripts/Flow/ChatLine.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"

namespace rw {

static const auto chatLineRegistration =
    Reflect<ChatLine>("ChatLine").Field("text", &ChatLine::text).Operation("Line", &ChatLine::Line);

void ChatLine::Awake() {
    text = gameObject().GetComponent<Text>();
}

void ChatLine::Line(std::string line) {
    if (text) text->text = std::move(line);
}

} // namespace rw
