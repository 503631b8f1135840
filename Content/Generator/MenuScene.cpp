#include "Content/Generator/MenuScene.h"

#include "Content/Generator/ColorPanel.h"
#include "Content/Generator/GarageScreen.h"
#include "Content/Generator/ShopScreen.h"

#include "Content/Generator/Road.h"
#include "Content/Generator/Scenery.h"
#include "Content/Generator/UiElements.h"

#include <string>
#include <vector>

namespace scenegen {
namespace {

// Tints given through Vec have three numbers and no alpha; those that need transparency, like the
// one below, go through Color with alpha as the fourth.
const J Gold = Vec(1, 0.84, 0.25);
const J Shade = Color(0.04, 0.06, 0.1, 0.72);

// Where the screens' buttons send their presses.
J ToScreens(const std::string& op) {
    // The target is the MenuScreens component that MenuScene puts on the canvas. The operation is
    // a plain string, so a misspelt method name still compiles.
    return Calls("menuCanvas", "MenuScreens", op);
}
J ToMenu(const std::string& op) {
    // MenuScript sits on an object of its own beside the canvas, so these calls use a different id
    // from those of ToScreens.
    return Calls("menuScript", "MenuScript", op);
}

// The settings screen shows, then the settings panel marks the stored choices.
J OpenSettings() {
    // ToScreens gives a list of calls, and the second one is appended with Call, which makes a
    // single entry; appending the result of Calls would nest a list inside the list. Both go to
    // the canvas, but to two different components that each have a ShowSettings.
    J calls = ToScreens("ShowSettings");
    calls.push_back(Call("menuCanvas", "SettingsMenu", "ShowSettings"));
    return calls;
}

J Pressed(J onClick) {
    return {{"type", "Button"}, {"onClick", std::move(onClick)}};
}

// A square button with an icon, `x` units in from the left (or, when negative, the right) edge
// of the top bar.
J BarButton(const std::string& name, const std::string& sprite, double x, J onClick) {
    // The sign of x picks the edge, and x then places the button's centre from there. At 68 an
    // 88-wide button spans 24 to 112 from the left edge; at -68 it covers the same stretch from
    // the right edge. Zero counts as left and would put half the button outside the bar.
    const double corner = x < 0 ? 1 : 0;
    return UiObject(
        name, J::array({Rect(Pair(corner, 0.5), Pair(corner, 0.5), Pair(88, 88), Pair(0.5, 0.5), Pair(x, 0)),
                        Picture(sprite, White), Pressed(std::move(onClick))}));
}

// A band across the top of a screen, for its title and its bar buttons.
J TopBar(J children) {
    // The anchors stretch the band over the full width, so its size adds 0 there and gives only
    // the height of 110. The pivot at the top edge makes it hang down from the top of the screen.
    // Buttons of 88 centred in it keep 11 units free above and below.
    return UiObject("TopBar",
                    J::array({Rect(Pair(0, 1), Pair(1, 1), Pair(0, 110), Pair(0.5, 1)), Picture("", Shade)}),
                    std::move(children));
}

// Goes to the first screen by name, with no memory of the screen before. The garage doesn't use
// this button: it has its own, whose calls are set in CarSelectionScreen.
J BackButton() {
    return BarButton("BackButton", "ui/back", 68, ToScreens("ShowFirstScreen"));
}

J Title(const std::string& text) {
    return UiObject("Title",
                    J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(560, 80)), Label(text, 48, White)}));
}

// A whole screen of the menu, hidden unless it is the first one.
J Screen(const std::string& id, const std::string& name, J components, J children, bool shown = false) {
    // The filling rectangle goes first and the caller's components follow in their order. The id
    // must match the one MenuScene gives to MenuScreens, which refers to the screens by it.
    J all = J::array({Filling()});
    for (J& c : components) all.push_back(std::move(c));
    return WithId(id, UiObject(name, all, std::move(children)), shown);
}

// A dark veil over a control, with a padlock at a height of it (a share of its height).
J LockOverlay(const std::string& id, const std::string& name, double lockY, double lockSize, bool shown,
              J onClick = nullptr) {
    // A caller that passes no onClick gets a veil without a Button, as the lesson locks do; the
    // mode locks pass calls and so take presses themselves. The test is for JSON null, so an empty
    // list of calls would still add a Button.
    J components = J::array({Filling(), Picture("ui/tile", Color(0.02, 0.03, 0.05, 0.7))});
    if (!onClick.is_null()) components.push_back(Pressed(std::move(onClick)));
    return WithId(
        id,
        UiObject(name, components,
                 J::array({UiObject("Padlock", J::array({At(0.5, lockY, lockSize, lockSize),
                                                         Picture("ui/lock", Color(1, 1, 1, 0.95))}))})),
        shown);
}

// A mode tile of the first screen: its name, a line on what it is, and what a press does.
struct Mode {
    // The texts are held as bare pointers, which is fine for the string literals in FirstScreen; a
    // pointer into a temporary string would dangle before ModeTile reads it.
    const char* name;
    const char* caption;
    const char* hint;
    J color;
    J onClick;
    // A mode that names a lock here gets a LockOverlay with this id, and MenuScene hands the same
    // id to MenuScript. It must not be null, because ModeTile reads its first character.
    const char* lockId = "";
    const char* lockName = "";
};

// Lays out one tile of 290 by 150 around the point x, y from the screen's centre. Caption and hint
// share its height and meet at 0.45, so neither runs into the other. The lock is appended after
// them so that it covers both, and it starts shown.
J ModeTile(const Mode& mode, double x, double y) {
    J children = J::array({UiObject("Caption", J::array({Rect(Pair(0.05, 0.45), Pair(0.95, 0.92)),
                                                         Label(mode.caption, 36, White)})),
                           UiObject("Hint", J::array({Rect(Pair(0.03, 0.1), Pair(0.97, 0.45)),
                                                      Label(mode.hint, 21, Color(1, 1, 1, 0.8))}))});
    // A press on a locked mode opens the online-play offer.
    if (*mode.lockId)
        children.push_back(LockOverlay(mode.lockId, mode.lockName, 0.5, 64, true,
                                       Calls("onlineOffer", "ActiveSwitch", "Show", J::array({0}))));
    return UiObject(
        mode.name,
        J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(290, 150), Pair(0.5, 0.5), Pair(x, y)),
                  Picture("ui/tile", mode.color), Pressed(mode.onClick)}),
        children);
}

// A wide button along the bottom of the first screen, with an icon left of its caption.
J BottomButton(const std::string& name, const std::string& caption, const std::string& sprite, double x,
               double width, J color, J onClick) {
    // The button is centred 80 above the bottom edge and 96 high, so it spans 32 to 128. The
    // caption is 100 narrower than the button and moved 40 to the right to clear the icon: on a
    // 320-wide button the icon covers 20 to 84 and the caption 90 to 310.
    return UiObject(name,
                    J::array({Rect(Pair(0.5, 0), Pair(0.5, 0), Pair(width, 96), Pair(0.5, 0.5), Pair(x, 80)),
                              Picture("ui/button", color), Pressed(std::move(onClick))}),
                    J::array({UiObject("Icon", J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(64, 64),
                                                              Pair(0.5, 0.5), Pair(52, 0)),
                                                         Picture(sprite, White)})),
                              UiObject("Caption", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-100, -8),
                                                                 Pair(0.5, 0.5), Pair(40, 0)),
                                                            Label(caption, 30, White)}))}));
}

// The online-play offer over the whole screen, closed: its reward button unlocks free ride and online
// play (UnlockMultiReward), and the message that says so closes the offer.
J OnlineOffer() {
    J later = TextButton("onlineOfferLater", "LaterButton", "Later", 0.3, 0.18, 200, 84, Vec(0.3, 0.4, 0.6),
                         Calls("onlineOfferLater", "HideObject", "HideObjNow"));
    later["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref("onlineOfferPopup")}});
    J ok = TextButton("onlineUnlockedOk", "OkButton", "OK", 0.5, 0.18, 200, 84, Vec(0.2, 0.6, 0.3),
                      Calls("onlineUnlockedOk", "HideObject", "HideObjNow"));
    ok["components"].push_back({{"type", "HideObject"}, {"ObjToHide", Ref("onlineOfferPopup")}});
    const J unlocked = WithId(
        "onlineUnlocked",
        UiObject("MultiUnlockedPopup", J::array({Filling(), Picture("ui/card", Color(0.12, 0.16, 0.26, 1))}),
                 J::array({UiObject("Message", J::array({Rect(Pair(0.05, 0.45), Pair(0.95, 0.9)),
                                                         Label("Online play unlocked!", 34, White)})),
                           ok})),
        false);
    J card =
        UiObject("Card", J::array({At(0.5, 0.5, 640, 320), Picture("ui/card", Color(0.12, 0.16, 0.26, 1))}),
                 J::array({UiObject("Message", J::array({Rect(Pair(0.05, 0.55), Pair(0.95, 0.9)),
                                                         Label("Free ride and online play", 32, White)})),
                           TextButton("onlineOfferUnlock", "UnlockButton", "UNLOCK FREE", 0.7, 0.18, 240, 84,
                                      Vec(0.55, 0.3, 0.75),
                                      Calls("onlineOfferPopup", "UnlockMultiReward", "UnlockNow")),
                           later, unlocked}));
    const J popup = WithId(
        "onlineOfferPopup",
        UiObject("OnlineOfferPopup",
                 J::array({Filling(),
                           Modal(Color(0.02, 0.03, 0.06, 0.8)),
                           {{"type", "UnlockMultiReward"}, {"popupMultiUnlocked", Ref("onlineUnlocked")}}}),
                 J::array({card})),
        false);
    return WithId(
        "onlineOffer",
        UiObject("OnlineOffer",
                 J::array({Filling(),
                           {{"type", "ActiveSwitch"}, {"objects", J::array({Ref("onlineOfferPopup")})}}}),
                 J::array({popup})));
}

J FirstScreen() {
    J coins = UiObject(
        "CoinDisplay",
        J::array({Rect(Pair(1, 0.5), Pair(1, 0.5), Pair(240, 72), Pair(0.5, 0.5), Pair(-352, 0)),
                  Picture("ui/button", Color(0.02, 0.03, 0.05, 0.8))}),
        J::array({UiObject("CoinIcon", J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(52, 52),
                                                      Pair(0.5, 0.5), Pair(42, 0)),
                                                 Picture("ui/coin", Gold)})),
                  WithId("coinsText", UiObject("Coins", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-100, 0),
                                                                       Pair(0.5, 0.5), Pair(30, 0)),
                                                                  Label("0", 36, Gold)})))}));
    J bar = TopBar(J::array(
        {UiObject("Title",
                  J::array({Rect(Pair(0, 0.5), Pair(0, 0.5), Pair(420, 80), Pair(0, 0.5), Pair(40, 0)),
                            Label("Roadwise", 56, White, "MiddleLeft")})),
         WithId("playerName",
                UiObject("PlayerName", J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(320, 60),
                                                      Pair(0.5, 0.5), Pair(-6, 0)),
                                                 Label("", 28, White)}))),
         coins, BarButton("MusicButton", "ui/music", -172, ToMenu("StartMusic")),
         BarButton("SettingsButton", "ui/settings", -68, OpenSettings())}));

    const Mode modes[] = {
        {"LessonsButton", "Lessons", "Rules of the road", Vec(0.16, 0.56, 0.3), ToScreens("ShowLevelSelect")},
        {"FreeRideButton", "Free ride", "Drive around the city", Vec(0.18, 0.42, 0.78), ToMenu("PlaySingle"),
         "lockSingle", "BtnLockSingle"},
        {"OnlineButton", "Online", "Ride with others", Vec(0.42, 0.28, 0.74), ToMenu("PlayMultiplayer"),
         "lockMulti", "BtnLockMulti"},
        {"MegaRampButton", "Mega ramp", "Jump the gap", Vec(0.86, 0.42, 0.1), ToMenu("PlayMegaRamp")},
        {"BrakingButton", "Braking", "Stop inside the zone", Vec(0.76, 0.18, 0.18), ToMenu("PlayBreakGame")},
        {"ParkingButton", "Parking", "Park in the bay", Vec(0.08, 0.5, 0.56), ToMenu("PlayParkingGame")},
    };
    J tiles = J::array();
    for (int i = 0; i < 6; ++i) tiles.push_back(ModeTile(modes[i], (i % 3 - 1) * 310.0, i < 3 ? 95 : -75));

    // Where online play goes: the server set, or a private one and how friends share one.
    J onlineNote = UiObject(
        "OnlineServerNote",
        J::array({Rect(Pair(0.5, 0), Pair(0.5, 0), Pair(1240, 60), Pair(0.5, 0.5), Pair(0, 160)),
                  {{"type", "OnlineServerNote"},
                   {"where", Ref("onlineWhere")},
                   {"howToShare", Ref("onlineSharing")}}}),
        J::array({WithId("onlineWhere",
                         UiObject("OnlineServerWhere", J::array({Rect(Pair(0, 0.5), Pair(1, 1)),
                                                                 Label("", 20, Color(1, 1, 1, 0.9))}))),
                  WithId("onlineSharing",
                         UiObject("OnlineServerSharing", J::array({Rect(Pair(0, 0), Pair(1, 0.5)),
                                                                   Label("", 18, Color(1, 1, 1, 0.8))})))}));
    J children = J::array({bar, UiObject("Modes", J::array({Filling()}), tiles), onlineNote,
                           BottomButton("GarageButton", "Garage", "ui/garage", -170, 320,
                                        Vec(0.72, 0.48, 0.1), ToScreens("ShowGarage")),
                           BottomButton("RefreshCarButton", "Refresh car", "ui/refresh", 170, 320,
                                        Vec(0.25, 0.3, 0.42), ToMenu("RefreshCarMenu"))});
    return Screen("firstMenuScreen", "FirstMenuScreen", J::array(), children, true);
}

// A lesson's button: its number, three star places with the stars earned over them, and its lock.
J LessonButton(int lesson, double x, double y) {
    // The number goes into the ids of the button's parts, which keeps them distinct across the
    // grid: lesson 3 has "lesson3", "lesson3Star1" to "lesson3Star3" and "lesson3Lock".
    const std::string n = std::to_string(lesson);
    J children =
        J::array({UiObject("Number", J::array({Rect(Pair(0, 0.36), Pair(1, 1)), Label(n, 46, White)}))});
    J stars = J::array();
    for (int i = 0; i < 3; ++i) {
        // Shares of the width that keep the row centred: 0.28, 0.5 and 0.72, or 42, 75 and 108 on
        // a button 150 wide.
        const double at = 0.28 + 0.22 * i;
        children.push_back(
            UiObject("StarPlace" + std::to_string(i + 1),
                     J::array({At(at, 0.22, 34, 34), Picture("ui/star", Color(0, 0, 0, 0.35))})));
        const std::string id = "lesson" + n + "Star" + std::to_string(i + 1);
        // The gold star takes exactly the spot of the dark place added just before it and starts
        // hidden. LevelMenu gets the three in order from left to right, so the place in the list
        // tells which star it is.
        children.push_back(WithId(id,
                                  UiObject("Star" + std::to_string(i + 1),
                                           J::array({At(at, 0.22, 34, 34), Picture("ui/star", Gold)})),
                                  false));
        stars.push_back(Ref(id));
    }
    // The padlock sits at 0.22, the height of the star row, so that the number above it isn't
    // hidden by it. It starts hidden, and LevelMenu holds the reference to it.
    children.push_back(LockOverlay("lesson" + n + "Lock", "Locker", 0.22, 40, false));
    // The button calls the LevelMenu on its own object, so the id in the call must be the id given
    // to WithId.
    const std::string id = "lesson" + n;
    return WithId(
        id,
        UiObject("Lesson" + n,
                 J::array({Rect(Pair(0.5, 0.5), Pair(0.5, 0.5), Pair(150, 120), Pair(0.5, 0.5), Pair(x, y)),
                           Picture("ui/tile", Vec(0.16, 0.4, 0.3)),
                           Pressed(Calls(id, "LevelMenu", "GoToLevel")),
                           {{"type", "LevelMenu"},
                            {"LevelNbr", lesson},
                            {"Locker", Ref(id + "Lock")},
                            {"stars", stars}}}),
                 children));
}

// A mode's count of finished levels under its caption.
J Counter(const std::string& name, const std::string& caption, int gameType, double x) {
    // The finish counter sits on the same object as its label, since it is given no reference to
    // one; the game type tells it what to count. The "0/0" is the text the label starts with.
    return UiObject(
        name,
        J::array({Rect(Pair(0.5, 0), Pair(0.5, 0), Pair(220, 90), Pair(0.5, 0.5), Pair(x, 70)),
                  Picture("ui/tile", Color(0.02, 0.03, 0.05, 0.8))}),
        J::array({UiObject("Caption", J::array({Rect(Pair(0.05, 0.55), Pair(0.95, 0.95)),
                                                Label(caption, 22, Color(1, 1, 1, 0.8))})),
                  UiObject("Count", J::array({Rect(Pair(0.05, 0.05), Pair(0.95, 0.6)),
                                              Label("0/0", 34, Gold),
                                              {{"type", "LvlFinishCounter"}, {"GameType", gameType}}}))}));
}

// Every lesson the level select can open: one past the fourteen of the lesson mode.
constexpr int LessonButtons = 15;

J LevelSelectScreen() {
    J lessons = J::array();
    for (int lesson = 1; lesson <= LessonButtons; ++lesson) {
        // Counts from zero, five to a row, with column 2 in the middle of the screen. Lesson 8
        // gives column 2 and row 1, so x 0 and y 5; lesson 15 gives column 4 and row 2, so x 340
        // and y -131. Buttons of 150 by 120 leave gaps of 20 and 16. A sixteenth would start a
        // fourth row.
        const int column = (lesson - 1) % 5, row = (lesson - 1) / 5;
        lessons.push_back(LessonButton(lesson, (column - 2) * 170.0, 141 - row * 136.0));
    }
    // The counters stand 240 apart and are 220 wide, so 20 is free between them.
    J children = J::array(
        {TopBar(J::array({BackButton(), Title("Lessons")})),
         UiObject("Lessons", J::array({Filling()}), lessons), Counter("LessonsCounter", "Lessons", 0, -360),
         Counter("MegaRampCounter", "Mega ramp", -1, -120), Counter("BrakingCounter", "Braking", -2, 120),
         Counter("ParkingCounter", "Parking", -3, 360)});
    return Screen("levelSelectScreen", "LevelSelectScreen",
                  J::array({Picture("", Color(0.03, 0.05, 0.09, 0.86))}), children);
}

// The garage's screen: the car on show with its data sheet and buttons, the colour panels its
// buttons open, and the view buttons. While it shows, the garage's camera replaces the menu's.
J CarSelectionScreen() {
    // The links have to be complete before GarageScreen is called, because it builds the panel
    // from them. The colour calls are matched to their buttons by position: body, wheels, windows,
    // stickers.
    GarageLinks links;
    links.firstMenuScreen = "firstMenuScreen";
    links.backCalls = ToScreens("ShowFirstScreen");
    links.colourCalls = {OpenPanelCalls(PickerType::BodyColor), OpenPanelCalls(PickerType::WheelColor),
                         OpenPanelCalls(PickerType::WindowsColor), OpenPanelCalls(PickerType::StickerColor)};
    // Names an object that doesn't exist yet; it is added to the panel below under this same id.
    links.gasPedal = "gasPedal";
    J screen = GarageScreen(links);
    // The pedal revs the car on show while the engine runs; the garage shows it when the engine starts.
    screen["children"].push_back(WithId(
        "gasPedal",
        UiObject("GasPedal",
                 J::array({Rect(Pair(1, 0), Pair(1, 0), Pair(130, 130), Pair(0.5, 0.5), Pair(-250, 100)),
                           Picture("ui/pedal_gas", Color(1, 1, 1, 0.9)),
                           {{"type", "VehiclePedal"}}})),
        false));
    // This goes on the panel and not on the pedal, which starts inactive.
    screen["components"].push_back({{"type", "MenuGasBtn"}, {"gasButton", Ref("gasPedal")}});
    // The two cameras are made elsewhere, one in Garage and inactive, the other in Backdrop and
    // active. Tying both to this panel means that no button has to switch them, whichever way the
    // garage is opened or closed.
    screen["components"].push_back({{"type", "ActivationLink"},
                                    {"shownWhileActive", J::array({Ref("garageCamera")})},
                                    {"hiddenWhileActive", J::array({Ref("menuCamera")})}});
    screen["children"].push_back(ViewButtons());
    screen["children"].push_back(ColorPanels());
    screen["children"].push_back(ShopButtons("menuCanvas"));
    screen["children"].push_back(ShopLists());
    return screen;
}

// The garage stands away from the street, so that neither view shows the other.
J Garage() {
    // GarageWorld builds around the origin, and its objects become children of one parent that is
    // moved 300 back, so positions in here are local. The camera's target at height 0.7 above the
    // car's spot thus ends up at z -300. The street's ground reaches back to z -100, and the menu
    // camera at z -22 looks the other way.
    J garage = GarageWorld();
    garage.push_back(CameraTarget("garageCameraTarget", Vec(0, 0.7, 0)));
    // Starts inactive so that the menu's camera has the view; the ActivationLink in
    // CarSelectionScreen turns it on.
    J camera = WithId("garageCamera", GarageCamera("garageCameraTarget"), false);
    garage.push_back(camera);
    return {{"name", "Garage"}, {"position", Vec(0, 0, -300)}, {"children", garage}};
}

// The settings: the shared choices, whether gameplay events are collected and whether the instructor
// speaks. `menu` is the SettingsMenu that the screen's buttons call.
J SettingsScreen(J& menu) {
    menu = {{"type", "SettingsMenu"},
            {"SettingsMenuPanel", Ref("settingsScreen")},
            {"AnalyticsTxt", Ref("menuCanvasAnalyticsTxt")},
            {"VoiceTxt", Ref("menuCanvasVoiceTxt")}};
    J rows = SettingsRows("menuCanvas", "SettingsMenu", menu, 160, 90);
    rows["children"].push_back(SettingsToggleRow("GameplayData", "Share play data", "menuCanvasAnalyticsTxt",
                                                 "ON", Calls("menuCanvas", "SettingsMenu", "ToggleAnalytics"),
                                                 -200));
    rows["children"].push_back(SettingsToggleRow("InstructorVoice", "Instructor", "menuCanvasVoiceTxt", "ON",
                                                 Calls("menuCanvas", "SettingsMenu", "ToggleInstructorVoice"),
                                                 -290));
    return Screen("settingsScreen", "SettingsScreen", J::array({Picture("", Color(0.03, 0.05, 0.09, 0.86))}),
                  J::array({TopBar(J::array({BackButton(), Title("Settings")})), rows}));
}

// Asks for the driver's name on the first visit: a field, and OK to keep it. `driver` is the
// DriverName that shows the popup and stores the name.
J DriverNamePopup(J& driver) {
    driver = {{"type", "DriverName"},
              {"PlakaVarible", Ref("driverNameText")},
              {"PlayerName", Ref("playerName")},
              {"DriverNamePopup", Ref("driverNamePopup")}};
    J field = WithId(
        "driverNameField",
        UiObject(
            "NameField",
            J::array(
                {At(0.5, 0.46, 520, 80),
                 Picture("ui/button", Color(0.22, 0.29, 0.42, 1)),
                 {{"type", "InputField"}, {"characterLimit", 16}, {"textComponent", Ref("driverNameText")}}}),
            J::array({WithId("driverNameText",
                             UiObject("Text", J::array({Rect(Pair(0, 0), Pair(1, 1), Pair(-24, 0)),
                                                        Label("", 34, White)})))})));
    J ok = UiObject("OkButton",
                    J::array({At(0.5, 0.2, 260, 84), Picture("ui/button", Vec(0.16, 0.56, 0.3)),
                              Pressed(Calls("menuCanvas", "DriverName", "SaveName"))}),
                    J::array({UiObject("Label", J::array({Filling(), Label("OK", 34, White)}))}));
    J title = UiObject("Title", J::array({At(0.5, 0.84, 560, 70), Label("Your driver name", 40, White)}));
    J hint = UiObject("Hint", J::array({At(0.5, 0.68, 560, 40),
                                        Label("Tap the box and type it", 24, Color(1, 1, 1, 0.75))}));
    J card = UiObject("Card",
                      J::array({At(0.5, 0.5, 640, 360), Picture("ui/card", Color(0.05, 0.08, 0.14, 0.97))}),
                      J::array({title, hint, field, ok}));
    return WithId(
        "driverNamePopup",
        UiObject("DriverNamePopup", J::array({Filling(), Modal(Color(0, 0, 0, 0.88))}), J::array({card})),
        false);
}

// A street in the sun behind the panels: grass, a road with trees, houses and lamps along it, and
// the camera looking down it.
J Backdrop() {
    // The two points match the road box below, which is 300 long around z 110 and so runs from -40
    // to 260; Roadside gets the same width of 10. Moving or widening the road means changing both.
    // The ground's top is at height 0 and the road's at 0.02, so the two surfaces don't flicker
    // through each other.
    const std::vector<Point> road{{0, -40}, {0, 260}};
    return J::array({Sun(),
                     Box("Ground", Vec(0, -0.5, 100), Vec(400, 1, 400), "Grass"),
                     Box("Road", Vec(0, 0.01, 110), Vec(10, 0.02, 300), "Road", 0, 0, false),
                     Roadside(road, 10, {}, 2024),
                     {{"id", "menuCamera"},
                      {"name", "MenuCamera"},
                      {"tag", "MainCamera"},
                      {"position", Vec(-2.5, 3.2, -22)},
                      {"rotation", Vec(8, 6, 0)},
                      {"components", J::array({{{"type", "Camera"}, {"fieldOfView", 55}}})}}});
}

} // namespace

J MenuScene(const rw::catalogue::Catalogue& cars) {
    J objects = Backdrop();
    objects.push_back(Garage());
    objects.push_back(CarsInfoObject(cars));
    J settingsMenu, driverName;
    J screens =
        J::array({FirstScreen(), LevelSelectScreen(), CarSelectionScreen(), SettingsScreen(settingsMenu),
                  FirstCarOffer(cars), OnlineOffer(), DriverNamePopup(driverName)});
    objects.push_back({{"id", "menuCanvas"},
                       {"name", "Canvas"},
                       {"layer", UiLayer},
                       {"components", J::array({PhoneCanvas(0),
                                                {{"type", "MenuScreens"},
                                                 {"FirstMenuScreen", Ref("firstMenuScreen")},
                                                 {"CarSelectionScreen", Ref("carSelectionScreen")},
                                                 {"LevelSelectScreen", Ref("levelSelectScreen")},
                                                 {"SettingsScreen", Ref("settingsScreen")},
                                                 {"ShopLists", ShopListRefs()}},
                                                settingsMenu,
                                                driverName})},
                       {"children", screens}});
    objects.push_back({{"id", "menuScript"},
                       {"name", "MenuScript"},
                       {"components", J::array({{{"type", "AudioSource"},
                                                 {"clip", "music/menu"},
                                                 {"volume", 0.5},
                                                 {"loop", true},
                                                 {"playOnAwake", true}},
                                                {{"type", "MenuScript"},
                                                 {"coinsTopTxt", Ref("coinsText")},
                                                 {"BtnLockSingle", Ref("lockSingle")},
                                                 {"BtnLockMulti", Ref("lockMulti")}}})}});
    objects.push_back(
        {{"name", "GlobalFunctions"}, {"components", J::array({{{"type", "GlobalFunctions"}}})}});
    return objects;
}

} // namespace scenegen
