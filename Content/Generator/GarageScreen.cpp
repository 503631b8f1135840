#include "Content/Generator/GarageScreen.h"

#include "Content/Generator/UiElements.h"
#include "Scripts/Garage/OfferedCars.h"

#include <stdexcept>

namespace scenegen {
namespace {

// `calls` is a copy, so the caller's list is untouched. Its entries stay ahead of those of `more`.
J Join(J calls, const J& more) {
    for (const J& call : more) calls.push_back(call);
    return calls;
}

// Aims a button at the CarSelection component. The id has to be the one GarageScreen gives its
// root.
J Garage(const std::string& op) {
    return Calls("carSelectionScreen", "CarSelection", op);
}

// A message over the whole screen, closed by its OK button.
J Popup(const std::string& id, const std::string& name, const std::string& message) {
    J ok = TextButton(id + "Ok", "OkButton", "OK", 0.5, 0.2, 180, 64, Vec(0.2, 0.6, 0.3),
                      Calls(id + "Ok", "HideObject", "HideObjNow"));
    ok["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref(id)}});
    J card = UiObject(
        "Card", J::array({At(0.5, 0.5, 620, 300), Picture("ui/card", Color(0.12, 0.16, 0.26, 1))}),
        J::array({UiObject("Message",
                           J::array({Rect(Pair(0.06, 0.4), Pair(0.94, 0.92)), Label(message, 32, White)})),
                  ok}));
    // Over the whole screen, which takes no touches while it shows.
    return WithId(
        id, UiObject(name, J::array({Filling(), Modal(Color(0.02, 0.03, 0.06, 0.8))}), J::array({card})),
        false);
}

// A line of the data sheet: its caption on the left, the value (the label with the id) on the right.
J SheetRow(const std::string& id, const std::string& caption, double y) {
    return UiObject(
        caption + "Row", J::array({Rect(Pair(0.06, y), Pair(0.94, y), Pair(0, 40))}),
        J::array(
            {UiObject("Caption",
                      J::array({Filling(), Label(caption, 24, Color(1, 1, 1, 0.7), "MiddleLeft")})),
             WithId(id, UiObject("Value", J::array({Filling(), Label("", 24, White, "MiddleRight")})))}));
}

// The value labels start empty, and their ids are the ones the CarSelection component lists. The
// rows are 0.13 of the sheet apart, which is 44.2 of its 340 units, just enough for rows 40 high.
J DataSheet() {
    J plate = UiObject(
        "NumberPlate",
        J::array({At(0.5, 0.1, 220, 46),
                  Picture("ui/badge", Vec(0.95, 0.95, 0.92)),
                  {{"type", "CarPlate"}, {"CarPlatetxt", Ref("garagePlateText")}}}),
        J::array(
            {WithId("garagePlateText",
                    UiObject("Text", J::array({Filling(), Label("ROADWISE", 26, Vec(0.1, 0.1, 0.12))})))}));
    return UiObject(
        "DataSheet", J::array({At(0.15, 0.52, 340, 340), Picture("ui/card", Color(0.08, 0.1, 0.16, 0.85))}),
        J::array({WithId("garageCarName",
                         UiObject("CarName",
                                  J::array({Rect(Pair(0.06, 0.8), Pair(0.94, 0.97)), Label("", 34, White)}))),
                  SheetRow("garageCarPrice", "Price", 0.7), SheetRow("garageTorque", "Torque (Nm)", 0.57),
                  SheetRow("garageHorsePower", "Power (hp)", 0.44),
                  SheetRow("garagePropulsion", "Drive", 0.31), plate}));
}

J EngineButton() {
    // The icon lies over the button, so its raycastTarget is off to let touches through to the
    // button. It has its own id because CarSelection refers to it apart from the button.
    J icon =
        WithId("garageEngineIcon",
               UiObject("EngineIcon",
                        J::array({Rect(Pair(0.12, 0.12), Pair(0.88, 0.88)),
                                  {{"type", "Image"},
                                   {"sprite", "ui/badge"},
                                   {"color", Color(1, 0, 0, 1)},
                                   {"raycastTarget", false}}}),
                        J::array({UiObject("Caption", J::array({Filling(), Label("ENGINE", 18, White)}))})));
    // Starts hidden; CarSelection has a reference to it under StartStopBtn.
    return WithId("garageStartStopButton",
                  UiObject("StartStopButton",
                           J::array({At(0.92, 0.2, 120, 120),
                                     Picture("ui/button", Color(0.1, 0.12, 0.18, 0.9)),
                                     {{"type", "Button"}, {"onClick", Garage("StartStopEngine")}}}),
                           J::array({icon})),
                  false);
}

J PageArrow(const std::string& id, const std::string& name, const std::string& sprite, double x,
            const std::string& op) {
    return WithId(id, UiObject(name, J::array({At(x, 0.12, 110, 110),
                                               Picture(sprite, Color(1, 1, 1, 0.9)),
                                               {{"type", "Button"}, {"onClick", Garage(op)}}})));
}

} // namespace

J CarsInfoObject(const rw::catalogue::Catalogue& cars) {
    J records = J::array();
    for (const rw::catalogue::CatalogueCar& car : cars)
        records.push_back({{"CarName", car.name},
                           {"CarPrice", car.price},
                           {"TorqueNm", car.torque},
                           {"HorsePower", car.horsePower},
                           {"Propulsion", car.drive},
                           {"RewardUnlock", car.rewardUnlock}});
    return {{"id", "carsInfo"},
            {"name", "CarsInfo"},
            {"components", J::array({{{"type", "CarsInfo"}, {"carinfo", records}}})}};
}

J GarageWorld() {
    auto lamp = [](const std::string& name, J at) {
        return J{
            {"name", name},
            {"position", std::move(at)},
            {"components",
             J::array({{{"type", "Light"}, {"lightType", "Point"}, {"intensity", 1.2}, {"range", 12}}})}};
    };
    auto panel = [](const std::string& name, J at, J size, const std::string& material) {
        return J{{"name", name},
                 {"position", std::move(at)},
                 {"scale", std::move(size)},
                 {"components", J::array({{{"type", "MeshFilter"}, {"mesh", "box"}},
                                          {{"type", "MeshRenderer"}, {"materials", J::array({material})}}})}};
    };
    J garage = J::array(
        {lamp("GarageLampFront", Vec(3, 3.5, 3.5)),
         lamp("GarageLampBack", Vec(-3, 3.5, -3)),
         lamp("GarageLampLeft", Vec(-4, 4.5, 3)),
         lamp("GarageLampRight", Vec(4, 4.5, -3)),
         {{"name", "GarageFloor"},
          {"position", Vec(0, -0.5, 0)},
          {"scale", Vec(30, 1, 30)},
          {"components", J::array({{{"type", "MeshFilter"}, {"mesh", "box"}},
                                   {{"type", "MeshRenderer"}, {"materials", J::array({"ShowroomFloor"})}},
                                   {{"type", "BoxCollider"}, {"size", Vec(1, 1, 1)}}})}},
         // The car stands at the spot, on the floor, the turntable drawn flush with it.
         {{"id", "garageSpawnPoint"},
          {"name", "SpawnPoint"},
          {"rotation", Vec(0, 180, 0)},
          {"children", J::array({{{"name", "Turntable"},
                                  {"position", Vec(0, -0.005, 0)},
                                  {"scale", Vec(6.4, 0.01, 6.4)},
                                  {"components", J::array({{{"type", "MeshFilter"}, {"mesh", "cylinder"}},
                                                           {{"type", "MeshRenderer"},
                                                            {"materials", J::array({"Turntable"})}}})}}})}}});
    // The showroom round it, wider than the camera's farthest orbit: four walls with a dark skirting
    // and a band of light along each, under a ceiling with light panels over the car.
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const double at = side % 2 == 0 ? 12.5 : -12.5;
        const auto place = [&](double inward, double y) {
            return alongX ? Vec(0, y, at - (at > 0 ? inward : -inward))
                          : Vec(at - (at > 0 ? inward : -inward), y, 0);
        };
        const auto size = [&](double across, double height) {
            return alongX ? Vec(25, height, across) : Vec(across, height, 25);
        };
        garage.push_back(panel("ShowroomWall", place(0, 4), size(0.4, 8), "ShowroomWall"));
        garage.push_back(panel("Skirting", place(0.25, 0.2), size(0.1, 0.4), "ShowroomTrim"));
        garage.push_back(panel("LightBand", place(0.25, 6), size(0.05, 0.25), "LampGlow"));
    }
    garage.push_back(panel("Ceiling", Vec(0, 8.2, 0), Vec(25, 0.4, 25), "ShowroomCeiling"));
    for (const double x : {-2.5, 2.5})
        garage.push_back(panel("CeilingLight", Vec(x, 7.95, 0), Vec(1.2, 0.08, 6), "LampGlow"));
    return garage;
}

J GarageScreen(const GarageLinks& links) {
    J selection = {{"type", "CarSelection"},
                   {"SpawnPoint", Ref("garageSpawnPoint")},
                   {"BuyBtn", Ref("garageBuyButton")},
                   {"RewardUnlockBtn", Ref("garageRewardButton")},
                   {"popupCarUnlocked", Ref("garageCarUnlockedPopup")},
                   {"NotEnoughCoinsPopup", Ref("garageNoCoinsPopup")},
                   {"BuyBtnPriceTxt", Ref("garageBuyPrice")},
                   {"EngineIcon", Ref("garageEngineIcon")},
                   {"useCarBtn", Ref("garageUseButton")},
                   {"CarSelectionScreen", Ref("carSelectionScreen")},
                   {"StartStopBtn", Ref("garageStartStopButton")},
                   {"CarNameTxt", Ref("garageCarName")},
                   {"CarPriceTxt", Ref("garageCarPrice")},
                   {"TorqueNmTxt", Ref("garageTorque")},
                   {"HorsePowerTxt", Ref("garageHorsePower")},
                   {"PropulsionTxt", Ref("garagePropulsion")}};
    if (!links.firstMenuScreen.empty()) selection["FirstMenuScreen"] = Ref(links.firstMenuScreen);
    if (!links.gasPedal.empty()) selection["GasPedal"] = Ref(links.gasPedal);

    const J green = Vec(0.2, 0.62, 0.3), blue = Vec(0.22, 0.4, 0.7), dark = Color(0.1, 0.12, 0.18, 0.9);
    J buy = TextButton("garageBuyButton", "BuyButton", "", 0.5, 0.1, 300, 84, green, Garage("BuyCar"));
    buy["children"] = J::array(
        {UiObject("Caption",
                  J::array({Rect(Pair(0.08, 0), Pair(0.5, 1)), Label("BUY", 28, White, "MiddleLeft")})),
         WithId("garageBuyPrice",
                UiObject("Price", J::array({Rect(Pair(0.45, 0), Pair(0.92, 1)),
                                            Label("", 28, Vec(1, 0.84, 0.25), "MiddleRight")})))});
    // The back button of every screen: the chevron tile in the top left corner.
    J back = WithId(
        "garageBackButton",
        UiObject("BackButton",
                 J::array({Rect(Pair(0, 1), Pair(0, 1), Pair(88, 88), Pair(0.5, 0.5), Pair(68, -55)),
                           Picture("ui/back", White),
                           {{"type", "Button"},
                            {"onClick", Join(Join(Garage("StopEngine"), Garage("RevertToSelectedCar")),
                                             Join(Calls("garageBackButton", "HideObject", "HideObjNow"),
                                                  links.backCalls))}}})));
    back["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref("carSelectionScreen")}});

    J children = J::array(
        {UiObject("Title", J::array({At(0.5, 0.93, 400, 70), Label("Garage", 40, White)})), back, DataSheet(),
         PageArrow("garagePreviousButton", "PreviousButton", "ui/steer_left", 0.3, "Previous"),
         PageArrow("garageNextButton", "NextButton", "ui/steer_right", 0.7, "NextCar"), buy,
         TextButton("garageUseButton", "UseButton", "USE THIS CAR", 0.5, 0.1, 300, 84, blue, Garage("UseCar"),
                    false),
         TextButton("garageRewardButton", "RewardUnlockButton", "UNLOCK FREE", 0.5, 0.26, 240, 80,
                    Vec(0.55, 0.3, 0.75), Garage("UnlockCarReward")),
         EngineButton()});
    const std::pair<const char*, const char*> panels[] = {{"BodyColorButton", "Paint"},
                                                          {"WheelsColorButton", "Wheels"},
                                                          {"WindowsColorButton", "Windows"},
                                                          {"StickersColorButton", "Stickers"}};
    double y = 0.84;
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        const auto& [name, caption] = panels[i];
        children.push_back(TextButton(std::string("garage") + name, name, caption, 0.92, y, 170, 80, dark,
                                      links.colourCalls[i]));
        y -= 0.12;
    }
    children.push_back(
        Popup("garageCarUnlockedPopup", "CarUnlockedPopup", "Car unlocked! It is yours to drive."));
    children.push_back(Popup("garageNoCoinsPopup", "NotEnoughCoinsPopup", "Not enough coins"));
    return WithId("carSelectionScreen",
                  UiObject("CarSelectionScreen", J::array({Filling(), selection}), children), links.shown);
}

J FirstCarOffer(const rw::catalogue::Catalogue& cars) {
    // The Focus is free to take; the Supra and the M4 share the reward window's place.
    const J offer = {{"type", "UnlockCarFinishedLvlthree"},
                     {"FocusWindow", Ref("carUnlockFocus")},
                     {"SupraWindow", Ref("carUnlockSupra")},
                     {"BmwM4Window", Ref("carUnlockM4")},
                     {"CarUnlockedPopup", Ref("carUnlockDone")}};
    auto choice = [](const std::string& op) {
        return Calls("carUnlockPopup", "UnlockCarFinishedLvlthree", op);
    };
    auto car = [&](std::string_view id) -> const rw::catalogue::CatalogueCar& {
        return rw::catalogue::CarWithId(cars, id, "the first-car offer");
    };
    J later = TextButton("carUnlockLater", "LaterButton", "Later", 0.5, 0.13, 180, 80, Vec(0.3, 0.4, 0.6),
                         Calls("carUnlockLater", "HideObject", "HideObjNow"));
    later["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref("carUnlockPopup")}});
    J card =
        UiObject("Card", J::array({At(0.5, 0.5, 700, 520), Picture("ui/card", Color(0.12, 0.16, 0.26, 1))}),
                 J::array({UiObject("Message", J::array({Rect(Pair(0.05, 0.84), Pair(0.95, 0.97)),
                                                         Label("Choose your first car!", 32, White)})),
                           CarOfferWindow("carUnlockFocus", car(rw::offered::Focus), "TAKE IT", 0.28, 0.52,
                                          260, 260, choice("earnFocus")),
                           CarOfferWindow("carUnlockSupra", car(rw::offered::Supra), "UNLOCK FREE", 0.72,
                                          0.52, 260, 260, choice("UnlockRewardedSupra")),
                           CarOfferWindow("carUnlockM4", car(rw::offered::M4), "UNLOCK FREE", 0.72, 0.52, 260,
                                          260, choice("UnlockRewardedM4")),
                           later}));
    // Over the whole screen, which takes no touches while it shows.
    const J popup =
        WithId("carUnlockPopup",
               UiObject("CarUnlockPopup", J::array({Filling(), Modal(Color(0.02, 0.03, 0.06, 0.8)), offer}),
                        J::array({card, Popup("carUnlockDone", "CarUnlockedPopup",
                                              "Car unlocked! It is yours to drive.")})),
               false);
    return UiObject(
        "CarUnlock",
        J::array({Filling(), {{"type", "ShowCarUnlock"}, {"carUnlockPopup", Ref("carUnlockPopup")}}}),
        J::array({popup}));
}

} // namespace scenegen
