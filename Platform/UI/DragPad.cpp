/*
 * Registers DragPad on top of Selectable's fields and answers DragTo: a share of (1.2, 0.4) fires
 * onDrag with (1, 0.4), while a pad that isn't interactable fires nothing.
 */
#include "Platform/UI/DragPad.h"

namespace rw {

static const auto dragPadRegistration = Reflect<DragPad>("DragPad")
                                            .Extends<Selectable>()
                                            .Field("onDrag", &DragPad::onDrag)
                                            .Operation("DragTo", &DragPad::DragTo);

void DragPad::DragTo(Vector2 share) {
    if (IsInteractable()) onDrag.Invoke({Mathf::Clamp01(share.x), Mathf::Clamp01(share.y)});
}

} // namespace rw
