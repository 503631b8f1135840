#include "Platform/PrefKey.h"

#include "Platform/ColorPrefs.h"
#include "Platform/PrefsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace rw {
namespace {

constexpr PrefKey<int> Laps{"Laps", "LapCounter"};
constexpr PrefKey<int> Lives{"Lives", "LapCounter", 3};
constexpr PrefKey<float> Grip{"Grip", "Tyres"};
constexpr PrefKey<std::string> Nickname{"Nickname", "Driver", "Rookie"};
constexpr PrefKeyFamily<Color, 1> Paint{"Paint_<car>", "Garage"};
constexpr PrefKeyFamily<int, 2> Bought{"Bought_<n>_Car_<car>", "Garage"};

static_assert(PrefPatternNumbers("Coins") == 0);
static_assert(PrefPatternNumbers("<m>_LevelStars<i>") == 2);
static_assert(PrefPatternNumbers("Car_<id") == -1);
static_assert(PrefPatternNumbers("Car_id>") == -1);
static_assert(PrefPatternNumbers("Car_<>") == -1);
static_assert(PrefPatternNumbers("Car_<a<b>>") == -1);

TEST(PrefKey, AbsentKeysReadAsTheirDefaultAndStoredOnesAsStored) {
    const ScopedPrefs prefs;
    EXPECT_FALSE(Laps.Has());
    EXPECT_EQ(Laps.Get(), 0);
    EXPECT_EQ(Lives.Get(), 3);
    EXPECT_EQ(Grip.Get(), 0.0f);
    EXPECT_EQ(Nickname.Get(), "Rookie");
    EXPECT_EQ(Paint(4).Get(), Color::clear());
    EXPECT_EQ(Lives.GetOr(9), 9);
    EXPECT_EQ(Paint(4).GetOr(Color::white()), Color::white());

    Laps.Set(12);
    Lives.Set(0);
    Grip.Set(0.75f);
    Nickname.Set("Ann");
    Paint(4).Set(Color::red());
    Bought(2, 4).Set(1);
    EXPECT_EQ(Laps.Get(), 12);
    EXPECT_EQ(Lives.Get(), 0);
    EXPECT_EQ(Lives.GetOr(9), 0);
    EXPECT_EQ(Grip.Get(), 0.75f);
    EXPECT_EQ(Nickname.Get(), "Ann");
    EXPECT_EQ(Paint(4).GetOr(Color::white()), Color::red());
    EXPECT_TRUE(Bought(2, 4).Has());
    EXPECT_FALSE(Bought(4, 2).Has());

    // The store's own calls see the same entries, colours in the stored colour form.
    EXPECT_EQ(PrefsStore::GetInt("Laps"), 12);
    EXPECT_EQ(PrefsStore::GetString("Paint_4"), ColorPrefs::Encode(Color::red()));
    EXPECT_EQ(PrefsStore::GetInt("Bought_2_Car_4"), 1);
}

TEST(PrefKey, AKeyHoldingAnotherKindReadsAsThatKindsZeroAsTheStoreReadsIt) {
    const ScopedPrefs prefs;
    PrefsStore::SetString("Lives", "three");
    PrefsStore::SetInt("Nickname", 7);
    EXPECT_TRUE(Lives.Has());
    EXPECT_EQ(Lives.Get(), 0);
    EXPECT_EQ(Nickname.Get(), "");
}

TEST(PrefKeyFamily, JoinsItsNumbersInDecimalWhereThePatternNamesThem) {
    struct Case {
        std::string pattern;
        std::vector<std::int64_t> numbers;
        std::string key;
    };
    const Case cases[] = {
        {"CarColor_<id>", {15}, "CarColor_15"},
        {"<m>_currentLevel", {-1}, "-1_currentLevel"},
        {"<m>_LevelStars<i>", {-3, 0}, "-3_LevelStars0"},
        {"CarWheelsUnlocked_<n>_CarId_<id>", {3, 15}, "CarWheelsUnlocked_3_CarId_15"},
        {"<m>_LevelStars<i>", {0, std::int64_t{INT_MIN} - 1}, "0_LevelStars-2147483649"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPrefKey(c.pattern, c.numbers), c.key) << c.pattern;
    EXPECT_EQ(Bought(2, 4).text(), "Bought_2_Car_4");
}

TEST(PrefKey, DeclarationsTellTheCataloguePatternTypeDefaultAndOwner) {
    const PrefKeyInfo lives = Lives.info();
    EXPECT_EQ(lives.pattern, "Lives");
    EXPECT_EQ(lives.owner, "LapCounter");
    EXPECT_EQ(lives.type(), PrefType::Int);
    EXPECT_EQ(lives.absent, PrefDefault(3));
    EXPECT_EQ(Nickname.info().absent, PrefDefault(std::string("Rookie")));
    const PrefKeyInfo paint = Paint.info();
    EXPECT_EQ(paint.pattern, "Paint_<car>");
    EXPECT_EQ(paint.type(), PrefType::Color);
    EXPECT_EQ(paint.absent, PrefDefault(Color::clear()));
    EXPECT_EQ(Grip.info().type(), PrefType::Float);
}

} // namespace
} // namespace rw
