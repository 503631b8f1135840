#pragma once

#include "Platform/Math.h"
#include "Platform/PrefKey.h"

#include <string>
#include <vector>

namespace rw {

class PrefsDatabase;

// Every key the game keeps in the store, with the type of its value, what it reads as while absent and the
// components that write it (the keeper first). The key texts are the players' saves: never change one.
// Components read and write the store through these: SavedState::Coins.Get(),
// SavedState::CarColor(15).Set(c). A key that holds nothing reads as its type's zero value (0, 0.0, "", the
// colour (0,0,0,0)); absence means what each key's comment says. No key is ever deleted. The platform keeps
// entries of its own beside these, declared where they are used: the analytics service's ("Analytics."...)
// and the version of the keys (PrefsDatabase::version()).
namespace SavedState {

// Progress and mode. <m> is a mode code (GameplayType), <i> a level index from 0.

// 1 once the first-run set-up has run; absent, it is pending.
inline constexpr PrefKey<int> FirstStart{"FirstStart", "FirstScene"};
// The mode code (GameplayType).
inline constexpr PrefKey<int> GameplayType{"GameplayType", "MenuScript, FirstScene, LevelMenu, LevelFinish"};
// 1: the free-ride scene runs online; 0 offline.
inline constexpr PrefKey<int> isMultiplayer{
    "isMultiplayer", "MenuScript, FirstScene, LevelMenu, SpawnLevel, FreeRideConnector"};
// The number (from 1) of the level being played, or to be played next, in mode m.
inline constexpr PrefKeyFamily<int, 1> ModeCurrentLevel{"<m>_currentLevel",
                                                        "LevelFinish, FirstScene, MenuScript, LevelMenu"};
// How many levels of mode m are finished: the highest level number finished.
inline constexpr PrefKeyFamily<int, 1> ModeLevelFinished{"<m>_LevelFinished", "LevelFinish, FirstScene"};
// The stars earned on level i + 1 of mode m: 3 - rule failures, so 0 or below after three or more;
// absent, the level shows none.
inline constexpr PrefKeyFamily<int, 2> ModeLevelStars{"<m>_LevelStars<i>", "LevelFinish"};
// A level number without a mode that nothing writes: the finish's reward doubling and the dashboard's lights
// lesson read the mode's current level instead. Declared so that the key stays known.
inline constexpr PrefKey<int> currentLevel{"currentLevel", "none"};
// Written (1) each time a driving scene spawns the player's car offline; nothing reads it.
inline constexpr PrefKey<int> firstSceneEnter{"firstSceneEnter", "SpawnLevel"};
// Written (1) when the online-mode reward is granted; nothing reads it.
inline constexpr PrefKey<int> unlockedMultiplayer{"unlockedMultiplayer", "MenuScript"};

// Money and cars. <N> is a car's catalogue index (its template "car" + N).

// The coin balance.
inline constexpr PrefKey<int> Coins{"Coins", "ShopItem, CarSelection, LevelFinish, RewardOffer, FirstScene"};
// The catalogue index of the car the player drives.
inline constexpr PrefKey<int> currentSelectedCar{"currentSelectedCar", "CarSelection, CarOffer, FirstScene"};
// Present (1) when car N is owned.
inline constexpr PrefKeyFamily<int, 1> carUnlocked{"carUnlocked<N>", "CarSelection, CarOffer"};
// Present (1) once the first-car offer is taken; absent, it is open.
inline constexpr PrefKey<int> firstCarUnlocked{"firstCarUnlocked", "UnlockCarFinishedLvlthree"};

// Appearance and upgrades of each car. <id> is the CarId of the car dressed (its catalogue index), <n> a shop
// entry number. Absent, a car keeps the look its template gives it.

// Paint of the body, tint of the windows, colour of the wheels and tint of the stickers.
inline constexpr PrefKeyFamily<Color, 1> CarColor{"CarColor_<id>", "ColorPicker"};
inline constexpr PrefKeyFamily<Color, 1> CarWindowsColor{"CarWindowsColor_<id>", "ColorPicker"};
inline constexpr PrefKeyFamily<Color, 1> CarWheelsColor{"CarWheelsColor_<id>", "ColorPicker"};
inline constexpr PrefKeyFamily<Color, 1> CarStickersColor{"CarStickersColor_<id>", "ColorPicker"};
// Gloss and metallic finish of the paint.
inline constexpr PrefKeyFamily<float, 1> CarShine{"CarShine_<id>", "ShinyColorPrefab"};
inline constexpr PrefKeyFamily<float, 1> CarMetallic{"CarMetallic_<id>", "ShinyColorPrefab"};
// The fitted wheel set; absent reads 0, so set 0 is fitted.
inline constexpr PrefKeyFamily<int, 1> CarWheelsCurrent{"CarWheelsCurrent_<id>", "WheelsPrefab"};
// The fitted print, sticker and spoiler, -1 for none.
inline constexpr PrefKeyFamily<int, 1> CarPrintsCurrent{"CarPrintsCurrent_<id>", "PrintPrefab"};
inline constexpr PrefKeyFamily<int, 1> CarStickersCurrent{"CarStickersCurrent_<id>", "StickersPrefab"};
inline constexpr PrefKeyFamily<int, 1> CarSpoiler{"CarSpoiler_<id>", "SpoilersPrefab"};
// The engine upgrade bought: 0, 1 or 2.
inline constexpr PrefKeyFamily<int, 1> CarEngine{"CarEngine_<id>", "EnginePrefab"};
// Suspension travel of the front and the rear wheels, camber of the front and the other wheels.
inline constexpr PrefKeyFamily<float, 1> CarSuspensionFront{"CarSuspensionFront_<id>", "SuspensionPrefab"};
inline constexpr PrefKeyFamily<float, 1> CarSuspensionRear{"CarSuspensionRear_<id>", "SuspensionPrefab"};
inline constexpr PrefKeyFamily<float, 1> CarCamberFront{"CarCamberFront_<id>", "SuspensionPrefab"};
inline constexpr PrefKeyFamily<float, 1> CarCamberRear{"CarCamberRear_<id>", "SuspensionPrefab"};
// Present (1) when shop entry n of its kind is bought for the car.
inline constexpr PrefKeyFamily<int, 2> CarWheelsUnlocked{"CarWheelsUnlocked_<n>_CarId_<id>", "WheelsPrefab"};
inline constexpr PrefKeyFamily<int, 2> CarPrintsUnlocked{"CarPrintsUnlocked_<n>_CarId_<id>", "PrintPrefab"};
inline constexpr PrefKeyFamily<int, 2> CarStickersUnlocked{"CarStickersUnlocked_<n>_CarId_<id>",
                                                           "StickersPrefab"};
inline constexpr PrefKeyFamily<int, 2> CarSpoilersUnlocked{"CarSpoilersUnlocked_<n>_CarId_<id>",
                                                           "SpoilersPrefab"};

// Settings and identity.

// The on-screen controls: 0 arrow buttons, 1 tilt, 2 steering wheel.
inline constexpr PrefKey<int> controllerType{"controllerType", "SettingsChoices, FirstScene"};
// 1 low, 2 medium, 3 high; absent (0), the engine's own quality stays.
inline constexpr PrefKey<int> graphicsQuality{"graphicsQuality", "SettingsChoices, FirstScene"};
// Whether the instructor speaks the rule popups: 1 on, 0 switched off in the settings; absent, on.
inline constexpr PrefKey<int> instructorVoice{"instructorVoice", "SettingsMenu", 1};
// The driver's name, for the number plate and the network; absent, the name popup asks for one.
inline constexpr PrefKey<std::string> drivername{"drivername", "DriverName"};
// Written at the first run; nothing reads them.
inline constexpr PrefKey<int> TrafficEnabled{"TrafficEnabled", "FirstScene"};
inline constexpr PrefKey<int> MotionBlur{"MotionBlur", "FirstScene"};
inline constexpr PrefKey<int> Antialising{"Antialising", "FirstScene"};
inline constexpr PrefKey<int> comesFromMulti{"comesFromMulti", "FirstScene"};

// Every key above, in their order.
const std::vector<PrefKeyInfo>& Catalogue();

// Brings a store that an earlier version of the game wrote to the keys above, the store's version to this
// one's (MigratePrefs; the steps are in SavedState.cpp). The game does so where it opens the store for
// writing, before anything reads it.
void Upgrade(PrefsDatabase& db);

} // namespace SavedState

} // namespace rw
