#include "Content/Generator/ShopScreen.h"

#include "Content/Generator/UiElements.h"

#include <array>

namespace scenegen {
namespace {

// A list panel, in layout units from its lower left corner.
constexpr double PanelWidth = 400, PanelHeight = 388;
// Item buttons: four across, three down, under the panel's title.
constexpr double Cell = 96, ItemSize = 92;
// Centres of the rows, from the top one down. They are one Cell apart, and the top row ends at 252
// + 46 = 298, just under the header buttons, which start at 302.
constexpr double Rows[] = {252, 156, 60};

const J Gold = Vec(1, 0.84, 0.25);
const J Dark = Color(0.1, 0.12, 0.18, 0.9);

// One entry drives both the button that opens a panel and the panel itself.
struct List {
    const char* name;    // as ShowShop takes it
    const char* id;      // the panel's
    const char* caption; // its button's and its title
};
// The order matters: the panel builders pick their entry by index (engine 4, suspension 5, finish
// 6), and the buttons and ShopListRefs follow it too. A new entry in the middle shifts those
// indices.
constexpr std::array<List, 7> Lists{{{"wheels", "shopWheels", "Wheels"},
                                     {"prints", "shopPrints", "Prints"},
                                     {"stickers", "shopStickers", "Stickers"},
                                     {"spoilers", "shopSpoilers", "Spoilers"},
                                     {"engine", "shopEngine", "Engine"},
                                     {"suspension", "shopSuspension", "Suspension"},
                                     {"finish", "shopFinish", "Finish"}}};

// Gives the two components of a text object, not the object itself; the rectangle comes first, as
// in the other objects here.
J Text(const std::string& text, int size, J color, J rect, const std::string& alignment = "MiddleCenter") {
    return J::array({std::move(rect), Label(text, size, std::move(color), alignment)});
}

// A button at a point of the panel.
J PanelButton(const std::string& id, const std::string& name, const std::string& caption, double x, double y,
              double width, J onClick, J color = Dark) {
    // The height is always 80, so buttons in the same column need centres at least 80 apart.
    return WithId(id, UiObject(name,
                               J::array({Box(x, y, width, 80),
                                         Picture("ui/button", std::move(color)),
                                         {{"type", "Button"}, {"onClick", std::move(onClick)}}}),
                               J::array({UiObject("Caption", Text(caption, 22, White, Filling()))})));
}

// A closed panel over the data sheet with its title and close button, holding `children`.
J Panel(const List& list, J components, J children) {
    // The button calls itself: its click runs HideObjNow on the HideObject component added to it
    // just below, and that component refers to the panel. Its id is the list's with Close added,
    // such as shopWheelsClose, and must be the same in the call.
    J close =
        PanelButton(std::string(list.id) + "Close", "CloseButton", "X", PanelWidth - 48, PanelHeight - 46, 80,
                    Calls(std::string(list.id) + "Close", "HideObject", "HideObjNow"));
    close["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref(list.id)}});
    children.push_back(
        UiObject("Title", Text(list.caption, 30, White, Box(112, PanelHeight - 46, 200, 60), "MiddleLeft")));
    children.push_back(close);
    // The header is shared out by x: the title takes 12 to 212, the close button 312 to 392, and
    // the gap between them is left for a panel's own button or price.
    J all = J::array({Rect(Pair(0, 0), Pair(0, 0), Pair(PanelWidth, PanelHeight), Pair(0, 0), Pair(16, 150)),
                      Picture("ui/card", Color(0.07, 0.09, 0.13, 1))});
    // The caller's components go on the panel's own object, so calls aimed at the list's id reach
    // them.
    for (J& c : components) all.push_back(std::move(c));
    // The panel starts hidden, until its shop button opens it.
    return WithId(list.id, UiObject(std::string(list.caption) + "List", all, children), false);
}

// Where item `i` of a list stands.
J ItemBox(int i) {
    // Gives centres, filled row by row: item 5 is in column 1 of row 1, at x = 8 + 48 + 96 = 152
    // and y = 156. There is room for items 0 to 11; a higher one would read past Rows.
    return Box(8 + Cell / 2 + Cell * (i % 4), Rows[i / 4], ItemSize, ItemSize);
}

// The markers of an item: its picture, the fitted marker, and the price with its coin at the bottom,
// the last two hidden until the item's display shows one of them (an item that cannot show, with no car
// on show or out of reach, shows neither rather than both).
J ItemMarkers(const std::string& id, const std::string& sprite) {
    J price = WithId(
        id + ".price",
        UiObject("PriceHolder", J::array({Rect(Pair(0, 0), Pair(1, 0.3))}),
                 J::array({WithId(id + ".priceText",
                                  UiObject("Price", Text("", 18, Gold, Rect(Pair(0.05, 0), Pair(0.7, 1)),
                                                         "MiddleRight"))),
                           WithId(id + ".coin",
                                  UiObject("Coin", J::array({Rect(Pair(0.74, 0.15), Pair(0.96, 0.85)),
                                                             Swatch("ui/coin", Gold)})))})),
        false);
    return J::array(
        {WithId(id + ".image", UiObject("Image", J::array({Rect(Pair(0.12, 0.32), Pair(0.88, 0.94)),
                                                           Swatch(sprite, White)}))),
         WithId(id + ".selected",
                UiObject("Selected", Text("FITTED", 16, Vec(0.4, 1, 0.5), Rect(Pair(0, 0), Pair(1, 0.3)))),
                false),
         price});
}

// Adds the references that the item components have in common. The suffixes must match the ids
// given in ItemMarkers; the picture is left to the caller because its field name differs from one
// component to another.
J ItemFields(J item, const std::string& id) {
    item["Price"] = Ref(id + ".priceText");
    item["SelectedObj"] = Ref(id + ".selected");
    item["PriceObj"] = Ref(id + ".price");
    item["CoinObj"] = Ref(id + ".coin");
    return item;
}

// Describes one kind of part, so that PartList can serve components that differ only in their
// type, field and operation names. The list is held by reference and has to outlive this.
struct PartKind {
    const List& list;
    const char* component;
    const char* numberField;
    const char* imageField;
    const char* buy;
    const char* change;
    const char* sprites; // "wheels/"
    int first, last;     // item numbers; -1 is the none item
};

// The cards of a list under two layers of touch areas, one shown at a time: in the buy layer a tap
// buys an entry not owned yet and fits it, in the try layer it shows an entry not owned on the car
// (and fits an owned one). The header's button switches between them.
J PartList(const PartKind& kind) {
    // Cards and touch areas are collected separately, so that the layers can be added after the
    // cards and lie over them.
    const std::string list = kind.list.id;
    J cards = J::array(), buys = J::array(), tries = J::array();
    for (int n = kind.first; n <= kind.last; ++n) {
        // The number makes the id: in the prints list, -1 gives shopPrints.none and 3 gives
        // shopPrints.3, with the picture prints/3.
        const std::string id = list + "." + (n < 0 ? "none" : std::to_string(n));
        const std::string name = n < 0 ? "None" : "Item" + std::to_string(n);
        J item = ItemFields(
            {{"type", kind.component}, {kind.numberField, n}, {kind.imageField, Ref(id + ".image")}}, id);
        J children = ItemMarkers(id, n < 0 ? "" : kind.sprites + std::to_string(n));
        if (n < 0)
            children.push_back(UiObject("None", Text("NONE", 18, White, Rect(Pair(0, 0.3), Pair(1, 1)))));
        cards.push_back(
            WithId(id, UiObject(name, J::array({ItemBox(n - kind.first), Swatch("ui/button", Dark), item}),
                                children)));
        // Each card gets one see-through button in each layer, in the same box as the card. Both
        // call the component on the card's object, one with the buying operation and the other
        // with the changing one.
        for (auto [layer, op] : {std::pair{&buys, kind.buy}, std::pair{&tries, kind.change}})
            layer->push_back(
                UiObject(name, J::array({ItemBox(n - kind.first),
                                         Picture("", Color(1, 1, 1, 0)),
                                         {{"type", "Button"}, {"onClick", Calls(id, kind.component, op)}}})));
    }
    // The layer number is an index into the switch's objects below, 0 for buying and 1 for trying,
    // so the two orders must stay the same.
    auto toLayer = [&](int layer) { return Calls(list, "ActiveSwitch", "Show", J::array({layer})); };
    // Each layer holds the button that leads to the other. They share one place in the header and,
    // being part of their layers, swap along with them.
    buys.push_back(PanelButton(list + "Try", "TryButton", "TRY", 262, PanelHeight - 46, 90, toLayer(1)));
    tries.push_back(PanelButton(list + "Buy", "BuyButton", "BUY", 262, PanelHeight - 46, 90, toLayer(0),
                                Vec(0.2, 0.62, 0.3)));
    // A layer fills the panel, so ItemBox gives the same places inside it as on the panel. Only
    // the buy layer starts shown, in step with the header button.
    cards.push_back(WithId(list + ".buyLayer", UiObject("BuyLayer", J::array({Filling()}), buys)));
    cards.push_back(WithId(list + ".tryLayer", UiObject("TryLayer", J::array({Filling()}), tries), false));
    return Panel(kind.list,
                 J::array({{{"type", "ActiveSwitch"},
                            {"objects", J::array({Ref(list + ".buyLayer"), Ref(list + ".tryLayer")})}}}),
                 cards);
}

// Engine levels have no try layer: each card carries its own buy button. Ids and pictures count
// from 0 while object names count from 1, so shopEngine.0 is Level1.
J EngineList() {
    J items = J::array();
    for (int n = 0; n < 3; ++n) {
        const std::string id = std::string(Lists[4].id) + "." + std::to_string(n);
        // A level neither bought, passed nor next for sale shows no marker.
        J children = ItemMarkers(id, "engine/" + std::to_string(n));
        J buy = UiObject("BuyButton", J::array({Filling(),
                                                Picture("ui/button", Color(0.2, 0.3, 0.45, 1)),
                                                {{"type", "Button"},
                                                 {"onClick", Calls(id, "EnginePrefab", "BuyCarEngine")}}}));
        // The button fills the whole card, so it goes in as the first child; added last, it would
        // lie over the picture and the markers. It starts hidden, as does the DONE marker, and the
        // component holds references to both.
        children.insert(children.begin(), WithId(id + ".buy", buy, false));
        children.push_back(WithId(
            id + ".upgraded",
            UiObject("Upgraded", Text("DONE", 16, Vec(0.6, 0.8, 1), Rect(Pair(0, 0), Pair(1, 0.3)))), false));
        J item = ItemFields({{"type", "EnginePrefab"},
                             {"EngineNbr", n},
                             {"EngineImage", Ref(id + ".image")},
                             {"UpgradedObj", Ref(id + ".upgraded")},
                             {"BuyBtn", Ref(id + ".buy")}},
                            id);
        items.push_back(WithId(
            id, UiObject("Level" + std::to_string(n + 1),
                         J::array({ItemBox(n), Swatch("ui/button", Color(0.1, 0.12, 0.18, 0.6)), item}),
                         children)));
    }
    return Panel(Lists[4], J::array(), items);
}

// A slider with its range at (x, y) of a panel.
// A slider with no calls only shows the value its plus and minus buttons step.
J RangeSlider(const std::string& id, double x, double y, double width, double low, double high, J calls) {
    // Must be read before the calls are moved into the slider, since afterwards the array may be
    // empty.
    const bool dragged = !calls.empty();
    J slider = SliderObject(id, "Slider", x, y, width, "ui/bar", std::move(calls));
    // Relies on SliderObject putting the slider component third, after two others; a change of
    // order there would set these fields on the wrong component.
    slider["components"][2]["minValue"] = low;
    slider["components"][2]["maxValue"] = high;
    slider["components"][2]["interactable"] = dragged;
    return slider;
}

// The left edge stays at 6 whatever the width, since the box is placed by its centre: a width of
// 84 gives x = 48 and ends at 90.
J RowLabel(const std::string& caption, double y, double width = 84) {
    return UiObject(caption + "Label",
                    Text(caption, 20, White, Box(6 + width / 2, y, width, 40), "MiddleLeft"));
}

J PriceTag(const std::string& id, const std::string& text, double x, double y) {
    return WithId(
        id,
        UiObject("PriceHolder", J::array({Box(x, y, 90, 40)}),
                 J::array({WithId(id + "Text",
                                  UiObject("Price", Text(text, 20, Gold, Rect(Pair(0, 0), Pair(0.7, 1)),
                                                         "MiddleRight"))),
                           WithId(id + "Coin", UiObject("Coin", J::array({Rect(Pair(0.74, 0.1), Pair(1, 0.9)),
                                                                          Swatch("ui/coin", Gold)})))})));
}

// A row of a panel: its caption, and a slider from 0 to `high` between a minus and a plus button
// that call `component`'s `minus` and `plus` on the panel's object `panel`.
void AddSteppedRow(J& children, const std::string& panel, const std::string& component, const std::string& id,
                   const std::string& caption, double y, double high, const char* minus, const char* plus) {
    // The row fits the panel from left to right: caption to 90, minus button 90 to 170, slider 176
    // to 296, plus button 302 to 382.
    children.push_back(RowLabel(caption, y));
    children.push_back(
        PanelButton(id + "Minus", "MinusButton", "-", 130, y, 80, Calls(panel, component, minus)));
    // The empty calls make the slider show the value without being draggable; only the buttons
    // change it.
    children.push_back(RangeSlider(id, 236, y, 120, 0, high, J::array()));
    children.push_back(
        PanelButton(id + "Plus", "PlusButton", "+", 342, y, 80, Calls(panel, component, plus)));
}

J SuspensionPanel() {
    const std::string p = Lists[5].id;
    J children = J::array();
    // The plus and minus buttons reach the panel on its own object.
    auto on = [&](const std::string& op) { return Calls(p, "SuspensionPrefab", op); };
    AddSteppedRow(children, p, "SuspensionPrefab", p + ".front", "Front", 252, 0.3, "MinusValFront",
                  "PlusValFront");
    AddSteppedRow(children, p, "SuspensionPrefab", p + ".rear", "Rear", 160, 0.3, "MinusValRear",
                  "PlusValRear");
    children.push_back(RowLabel("Camber F", 90, 100));
    // Unlike the rows above, the camber sliders are dragged and call the panel's component
    // themselves. They run both ways from 0 and end at 265, which leaves room for the save button
    // from 275 on.
    children.push_back(RangeSlider(p + ".camberFront", 190, 90, 150, -10, 10, on("PlusValCamberFront")));
    children.push_back(RowLabel("Camber R", 36, 100));
    children.push_back(RangeSlider(p + ".camberRear", 190, 36, 150, -10, 10, on("PlusValCamberRear")));
    // Takes the header place that the part lists use for their TRY and BUY buttons.
    children.push_back(PriceTag(p + ".price", "", 262, PanelHeight - 46));
    children.push_back(PanelButton(p + "Save", "SaveButton", "SAVE", 330, 63, 110, on("BuyCarSuspension"),
                                   Vec(0.2, 0.62, 0.3)));
    // One component serves the whole panel, so the sliders and the price are named here by the ids
    // given above.
    J panel = {{"type", "SuspensionPrefab"},
               {"SuspensionNbr", 0},
               {"PriceObj", Ref(p + ".price")},
               {"CoinObj", Ref(p + ".priceCoin")},
               {"Price", Ref(p + ".priceText")},
               {"MainSliderFront", Ref(p + ".front")},
               {"MainSliderRear", Ref(p + ".rear")},
               {"SliderCamberFront", Ref(p + ".camberFront")},
               {"SliderCamberRear", Ref(p + ".camberRear")}};
    return Panel(Lists[5], J::array({panel}), children);
}

J FinishPanel() {
    const std::string p = Lists[6].id;
    J children = J::array();
    AddSteppedRow(children, p, "ShinyColorPrefab", p + ".gloss", "Gloss", 252, 1, "MinusValShiny",
                  "PlusValShiny");
    AddSteppedRow(children, p, "ShinyColorPrefab", p + ".metallic", "Metal", 160, 1, "MinusValMetallic",
                  "PlusValMetallic");
    // The tag shows FREE from the start, and this panel has no save button: its only controls
    // besides the close button are the steps.
    children.push_back(PriceTag(p + ".price", "FREE", 200, 60));
    J panel = {{"type", "ShinyColorPrefab"},           {"PriceObj", Ref(p + ".price")},
               {"CoinObj", Ref(p + ".priceCoin")},     {"Price", Ref(p + ".priceText")},
               {"MainSliderShiny", Ref(p + ".gloss")}, {"MainSliderMetallic", Ref(p + ".metallic")}};
    return Panel(Lists[6], J::array({panel}), children);
}

} // namespace

J ShopButtons(const std::string& menuScreensId) {
    J buttons = J::array();
    // Heights are counted in a layout 720 high and passed on as a fraction: the first button is at
    // 660 / 720, about 0.92, and the seventh at 168 / 720, about 0.23. Steps of 82 leave 2 between
    // buttons 80 high.
    double y = 660;
    for (const List& list : Lists) {
        buttons.push_back(
            TextButton(std::string(list.id) + "Button", std::string(list.caption) + "ShopButton",
                       list.caption, 0.8, y / 720, 136, 80, Color(0.16, 0.2, 0.3, 0.92),
                       Calls(menuScreensId, "MenuScreens", "ShowShop", J::array({list.name})), true, 22));
        y -= 82;
    }
    return UiObject("ShopButtons", J::array({Filling()}), buttons);
}

J ShopLists() {
    return UiObject("ShopLists", J::array({Filling()}),
                    J::array({PartList({Lists[0], "WheelsPrefab", "WheelsNbr", "WheelImage", "BuyCarWheels",
                                        "ChangeCarWheels", "wheels/", 0, 9}),
                              PartList({Lists[1], "PrintPrefab", "PrintNbr", "PrintImage", "BuyCarPrint",
                                        "ChangeCarPrint", "prints/", -1, 7}),
                              PartList({Lists[2], "StickersPrefab", "StickerNbr", "StickerImage",
                                        "BuyCarSticker", "ChangeCarSticker", "stickers/", -1, 9}),
                              PartList({Lists[3], "SpoilersPrefab", "SpoilerNbr", "SpoilerImage",
                                        "BuyCarSpoilers", "ChangeCarSpoiler", "spoilers/", -1, 3}),
                              EngineList(), SuspensionPanel(), FinishPanel()}));
}

// References to the panels in the order of Lists, the same order in which ShopLists builds them.
J ShopListRefs() {
    J refs = J::array();
    for (const List& list : Lists) refs.push_back(Ref(list.id));
    return refs;
}

} // namespace scenegen
