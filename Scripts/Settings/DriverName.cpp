#include "Scripts/Settings/DriverName.h"

#include "Platform/GameObject.h"
#include "Platform/Random.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"

namespace rw {

static const auto driverNameRegistration = Reflect<DriverName>("DriverName")
                                               .Field("PlakaVarible", &DriverName::PlakaVarible)
                                               .Field("PlayerName", &DriverName::PlayerName)
                                               .Field("DriverNamePopup", &DriverName::DriverNamePopup)
                                               .Operation("ApplyName", &DriverName::ApplyName)
                                               .Operation("SaveName", &DriverName::SaveName);

void DriverName::Awake() {
    if (!SavedState::drivername.Has() && DriverNamePopup) DriverNamePopup->SetActive(true);
    ApplyName();
}

void DriverName::ApplyName() {
    if (PlayerName) PlayerName->text = SavedState::drivername.Get();
}

std::string DriverName::NameFor(const std::string& typed) {
    // Exactly one space is replaced, while two spaces are kept as typed. A draw of 42 gives
    // "Player42", without padding.
    if (typed.empty() || typed == " ") return "Player" + std::to_string(Random::Range(0, 100000));
    return typed;
}

void DriverName::SaveName() {
    SavedState::drivername.Set(NameFor(PlakaVarible ? PlakaVarible->text : std::string()));
    ApplyName();
    if (DriverNamePopup) DriverNamePopup->SetActive(false);
}

} // namespace rw
