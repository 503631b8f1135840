#include "Scripts/Garage/WheelsPrefab.h"

#include "Platform/Reflection.h"
#include "Platform/Rendering/Material.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Garage/CarCustomization.h"

namespace rw {

static const auto wheelsPrefabRegistration = Reflect<WheelsPrefab>("WheelsPrefab")
                                                 .Field("WheelsNbr", &WheelsPrefab::ItemNbr)
                                                 .Field("Price", &WheelsPrefab::Price)
                                                 .Field("WheelImage", &WheelsPrefab::ItemImage)
                                                 .Field("CarId", &WheelsPrefab::CarId)
                                                 .Field("SelectedObj", &WheelsPrefab::SelectedObj)
                                                 .Field("PriceObj", &WheelsPrefab::PriceObj)
                                                 .Field("CoinObj", &WheelsPrefab::CoinObj)
                                                 .Operation("UpdatePrices", &WheelsPrefab::UpdatePrices)
                                                 .Operation("UpdateAllOthers", &WheelsPrefab::UpdateAllOthers)
                                                 .Operation("BuyCarWheels", &WheelsPrefab::Buy)
                                                 .Operation("ChangeCarWheels", &WheelsPrefab::Change);

std::optional<PartShopItem::Offer> WheelsPrefab::OfferAt(const CarCustomization& car, int number) const {
    if (const WheelsCollection* entry = EntryAt(car.wheelsCollection, number, "the wheel item number"))
        return Offer{entry->Price, entry->WheelImage};
    return std::nullopt;
}

void WheelsPrefab::Dress(CarCustomization& car, int shape, int finish) const {
    const WheelsCollection* mesh = EntryAt(car.wheelsCollection, shape, "the wheel item number");
    const WheelsCollection* materials = EntryAt(car.wheelsCollection, finish, CurrentKey().text());
    if (!mesh || !materials) return;
    const Color tint = SavedState::CarWheelsColor(CarId).GetOr(Color::white());
    for (GameObject* wheel : car.Wheels) {
        Transform* visual = wheel ? wheel->transform().Find("wheel") : nullptr;
        if (!visual) continue;
        if (auto* filter = visual->gameObject().GetComponent<MeshFilter>()) filter->SetMesh(mesh->WheelMesh);
        auto* renderer = visual->gameObject().GetComponent<MeshRenderer>();
        if (!renderer) continue;
        // An entry without a material keeps what the slot has.
        if (materials->MaterialReplace2) renderer->SetSharedMaterial(0, materials->MaterialReplace2);
        if (materials->MaterialReplace1) renderer->SetSharedMaterial(1, materials->MaterialReplace1);
        if (Material* rim = renderer->material()) rim->SetColor(tint);
    }
}

void WheelsPrefab::Fit(CarCustomization& car) {
    Dress(car, ItemNbr, ItemNbr);
}

// Previews the shape in the finish of the stored set: trying item 4 while set 2 is stored gives
// the mesh of 4 with the materials of 2. Fit uses its own number for both.
void WheelsPrefab::TryOn(CarCustomization& car) {
    Dress(car, ItemNbr, StoredCurrent(0));
}

} // namespace rw
