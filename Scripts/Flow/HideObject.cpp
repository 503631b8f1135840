/*
 * Deactivates the assigned object when HideObjNow is called, directly or by name; with none
 * assigned the call does nothing.
 */
#include "Scripts/Flow/HideObject.h"

#include "Platform/GameObject.h"
#include "Platform/Reflection.h"

namespace rw {

static const auto hideObjectRegistration = Reflect<HideObject>("HideObject")
                                               .Field("ObjToHide", &HideObject::ObjToHide)
                                               .Operation("HideObjNow", &HideObject::HideObjNow);

void HideObject::HideObjNow() {
    if (ObjToHide) ObjToHide->SetActive(false);
}

} // namespace rw
