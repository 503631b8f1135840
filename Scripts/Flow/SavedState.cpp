#include "Scripts/Flow/SavedState.h"

#include "Platform/PrefsMigration.h"

namespace rw {

namespace {

// Version 1 names the keys as every earlier game did: a store from before versions were kept is version 1
// as it stands.
void KeepEveryKey(PrefsDatabase&) {}

// steps[v] brings a store of version v to v + 1; the last one's is the version the game writes.
constexpr PrefsMigration steps[] = {KeepEveryKey};

} // namespace

const std::vector<PrefKeyInfo>& SavedState::Catalogue() {
    static const std::vector<PrefKeyInfo> keys{
        FirstStart.info(),          GameplayType.info(),
        isMultiplayer.info(),       ModeCurrentLevel.info(),
        ModeLevelFinished.info(),   ModeLevelStars.info(),
        currentLevel.info(),        firstSceneEnter.info(),
        unlockedMultiplayer.info(), Coins.info(),
        currentSelectedCar.info(),  carUnlocked.info(),
        firstCarUnlocked.info(),    CarColor.info(),
        CarWindowsColor.info(),     CarWheelsColor.info(),
        CarStickersColor.info(),    CarShine.info(),
        CarMetallic.info(),         CarWheelsCurrent.info(),
        CarPrintsCurrent.info(),    CarStickersCurrent.info(),
        CarSpoiler.info(),          CarEngine.info(),
        CarSuspensionFront.info(),  CarSuspensionRear.info(),
        CarCamberFront.info(),      CarCamberRear.info(),
        CarWheelsUnlocked.info(),   CarPrintsUnlocked.info(),
        CarStickersUnlocked.info(), CarSpoilersUnlocked.info(),
        controllerType.info(),      graphicsQuality.info(),
        instructorVoice.info(),     drivername.info(),
        TrafficEnabled.info(),      MotionBlur.info(),
        Antialising.info(),         comesFromMulti.info(),
    };
    return keys;
}

void SavedState::Upgrade(PrefsDatabase& db) {
    MigratePrefs(db, steps);
}

} // namespace rw
