/*
 * Checks how a car's look is read from the saved preferences and whether it survives being written
 * as text and parsed back. The preference keys end in the car's number, so one store can hold the
 * looks of several cars. The parameterised cases at the end give the parser texts it must turn
 * down, each time with a reason in the error string.
 */
#include "Scripts/Garage/CarLook.h"

#include "Platform/ColorPrefs.h"
#include "Platform/PrefsStore.h"

#include <gtest/gtest.h>

using namespace rw;

namespace {

TEST(CarLookTest, ACarWithNothingSavedKeepsItsTemplatesLook) {
    ScopedPrefs prefs;
    const CarLook look = CarLook::Saved(7);
    EXPECT_FALSE(look.paint || look.windows || look.print || look.wheelTint);
    EXPECT_EQ(look.sticker, -1);
    EXPECT_EQ(look.wheels, 0);
    EXPECT_EQ(look.engine, 0);
    EXPECT_EQ(look.spoiler, -1);
    EXPECT_FLOAT_EQ(look.suspensionFront, 0.15f);
}

TEST(CarLookTest, TheSavedLookCrossesTheWireWhole) {
    ScopedPrefs prefs;
    ColorPrefs::SetColor("CarColor_7", {0.25f, 0.5f, 0.75f, 1});
    ColorPrefs::SetColor("CarWindowsColor_7", {0, 0, 0, 0.5f});
    PrefsStore::SetInt("CarPrintsCurrent_7", 2);
    PrefsStore::SetInt("CarStickersCurrent_7", 1);
    ColorPrefs::SetColor("CarStickersColor_7", {1, 0, 0, 1});
    PrefsStore::SetInt("CarWheelsCurrent_7", 3);
    ColorPrefs::SetColor("CarWheelsColor_7", {0, 1, 0, 1});
    PrefsStore::SetInt("CarEngine_7", 2);
    PrefsStore::SetFloat("CarSuspensionFront_7", 0.3f);
    PrefsStore::SetInt("CarSpoiler_7", 1);
    PrefsStore::SetInt("CarSpoiler_8", 2); // another car's

    std::string error;
    const auto look = CarLook::FromText(CarLook::Saved(7).ToText(), error);
    ASSERT_TRUE(look) << error;
    // Paint comes back as three numbers without the saved alpha, while the windows keep theirs,
    // here 0.5.
    EXPECT_EQ(look->paint, (Vector3{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(look->windows, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(look->print, 2);
    EXPECT_EQ(look->sticker, 1);
    EXPECT_EQ(look->stickerTint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(look->wheels, 3);
    EXPECT_EQ(look->wheelTint, (Color{0, 1, 0, 1}));
    // Zero is what a car with no saved engine gives, so a saved index moves up by one.
    EXPECT_EQ(look->engine, 3); // the third upgrade, saved as 2
    EXPECT_FLOAT_EQ(look->suspensionFront, 0.3f);
    // No rear height was saved, so it keeps the default and the front's 0.3 must not spill into
    // it.
    EXPECT_FLOAT_EQ(look->suspensionRear, 0.15f);
    EXPECT_EQ(look->spoiler, 1);
}

class CarLookTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CarLookTextTest, WhatIsNoLookIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(CarLook::FromText(GetParam(), error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, CarLookTextTest,
                         ::testing::Values("", "not json", "[1,2]", R"({"paint":[1,0]})",
                                           R"({"print":"two"})", R"({"spoiler":1000000})", R"({"engine":-5})",
                                           R"({"wheels":1.5})", R"({"suspension":[0.2,null]})",
                                           R"({"horn":1})"));

} // namespace
