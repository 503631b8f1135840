/*
 * Checks which car windows the garage offers after a level and what accepting an offer or a
 * doubled reward writes to the preferences. The offer tests share a pattern: build a World, save
 * the owned cars, hand the windows to the component, seed the random generator and step one frame,
 * in which the offer makes its choice. The expected choice is found by repeating that draw under
 * the same seed. Ownership and the seed must therefore be set before the step.
 */
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/GameObject.h"
#include "Platform/PrefsStore.h"
#include "Platform/Random.h"
#include "Scripts/Analytics/FireAnalytics.h"
#include "Scripts/Garage/DoubleReward.h"
#include "Scripts/Garage/DoubleRewardFinish.h"
#include "Scripts/Garage/UnlockCarFinishLvl.h"
#include "Scripts/Garage/UnlockCarFinishedLvlthree.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

constexpr std::uint64_t Seed = 2024;

// The offer windows by car number, all closed.
struct Windows {
    Windows() {
        // 0 is the Miata, 1 the Focus, 2 the Civic R, 3 the Supra and 18 the M4; the same numbers
        // end the carUnlocked keys.
        for (int car : {0, 1, 2, 3, 18}) {
            of[car] = &GameObject::Create("Window" + std::to_string(car));
            of[car]->SetActive(false);
        }
    }
    std::set<int> Open() const {
        std::set<int> open;
        for (const auto& [car, window] : of)
            if (window->activeSelf()) open.insert(car);
        return open;
    }
    // Use only the numbers listed in the constructor: operator[] with another one adds a null
    // pointer, which Open would then follow.
    std::map<int, GameObject*> of;
};

// Call it after the World is built and before the first step, because the offer looks at ownership
// when it starts.
void Own(const std::set<int>& cars) {
    for (int car : cars) PrefsStore::SetInt("carUnlocked" + std::to_string(car), 1);
}

// The window a start under the seed picks among `count` candidates.
int SeededPick(int count) {
    Random::InitState(Seed);
    return Random::Range(0, count);
}

struct FreeCarCase {
    std::set<int> owned;
    // Listed in the order in which the offer collects them, since the pick is an index; another
    // order would expect the wrong window.
    std::vector<int> candidates;
};

TEST(UnlockCarFinishLvlTest, OffersOneRandomCarAmongThoseNotOwned) {
    const FreeCarCase cases[] = {
        {{}, {1, 2, 3, 18}}, {{1, 2, 3}, {18}}, {{2, 18}, {1, 3}}, {{1, 2, 3, 18}, {}}};
    for (const auto& c : cases) {
        // A new World for each case keeps cars owned in one from counting in the next: the first
        // three are owned in the second case, yet 1 and 3 are on offer in the third.
        World world;
        Own(c.owned);
        Windows windows;
        GameObject& popup = GameObject::Create("Popup");
        popup.SetActive(false);
        auto& offer = GameObject::Create("Offer").AddComponent<UnlockCarFinishLvl>();
        offer.FocusWindow = windows.of[1];
        offer.CivicRWindow = windows.of[2];
        offer.SupraWindow = windows.of[3];
        offer.BmwM4Window = windows.of[18];
        offer.CarUnlockedPopup = &popup;
        // Seeded right before the step, so that nothing else draws in between.
        Random::InitState(Seed);
        world.engine.Step(1.0f / 60);
        // An assertion that stops the test, because with a different number of candidates the
        // repeated draw would cover another range.
        ASSERT_EQ(offer.CarWindowsToUnlock.size(), c.candidates.size());
        if (c.candidates.empty()) {
            EXPECT_TRUE(windows.Open().empty());
            continue;
        }
        const int shown =
            c.candidates[static_cast<std::size_t>(SeededPick(static_cast<int>(c.candidates.size())))];
        EXPECT_EQ(windows.Open(), (std::set<int>{shown}));
        // Its reward button grants the car.
        void (UnlockCarFinishLvl::*buttons[])() = {
            &UnlockCarFinishLvl::UnlockRewardedFocus, &UnlockCarFinishLvl::UnlockRewardedCivicR,
            &UnlockCarFinishLvl::UnlockRewardedSupra, &UnlockCarFinishLvl::UnlockRewardedM4};
        (offer.*buttons[shown == 18 ? 3 : shown - 1])();
        EXPECT_EQ(PrefsStore::GetInt("carUnlocked" + std::to_string(shown)), 1);
        // The granted car also becomes the selected one.
        EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), shown);
        EXPECT_TRUE(windows.Open().empty());
        EXPECT_TRUE(popup.activeSelf());
    }
}

struct FirstCarCase {
    std::set<int> owned;
    // Whether the Focus window is expected; it takes no part in the draw.
    bool focus;
    std::vector<int> rewardCandidates;
};

TEST(UnlockCarFinishedLvlthreeTest, OffersTheFocusAndOneOfSupraAndM4WhileNotOwned) {
    const FirstCarCase cases[] = {
        {{}, true, {3, 18}}, {{1}, false, {3, 18}}, {{3}, true, {18}}, {{1, 3, 18}, false, {}}};
    for (const auto& c : cases) {
        World world;
        Own(c.owned);
        Windows windows;
        auto& offer = GameObject::Create("Offer").AddComponent<UnlockCarFinishedLvlthree>();
        offer.FocusWindow = windows.of[1];
        offer.SupraWindow = windows.of[3];
        offer.BmwM4Window = windows.of[18];
        Random::InitState(Seed);
        world.engine.Step(1.0f / 60);
        std::set<int> expected;
        // With only the Supra owned, for example, the Focus is shown outright and the M4 is the
        // one candidate left, so {1, 18} is expected.
        if (c.focus) expected.insert(1);
        if (!c.rewardCandidates.empty())
            expected.insert(c.rewardCandidates[static_cast<std::size_t>(
                SeededPick(static_cast<int>(c.rewardCandidates.size())))]);
        EXPECT_EQ(windows.Open(), expected);
    }
}

TEST(UnlockCarFinishedLvlthreeTest, AChoiceMarksTheFirstCarOfferTaken) {
    World world;
    Windows windows;
    auto& offer = GameObject::Create("Offer").AddComponent<UnlockCarFinishedLvlthree>();
    offer.MiataWindow = windows.of[0];
    offer.CivicRWindow = windows.of[2];
    offer.earnMiata();
    EXPECT_EQ(PrefsStore::GetInt("carUnlocked0"), 1);
    EXPECT_EQ(PrefsStore::GetInt("firstCarUnlocked"), 1);
    // A second choice on the same offer still goes through.
    offer.UnlockRewardedCivicR();
    EXPECT_EQ(PrefsStore::GetInt("carUnlocked2"), 1);
    EXPECT_EQ(PrefsStore::GetInt("currentSelectedCar"), 2);
}

// Every first-car choice but the Miata is reported by its car's number.
TEST(UnlockCarFinishedLvlthreeTest, ChoicesAreReportedByTheirCarsNumber) {
    World world;
    AnalyticsService service{{}};
    AnalyticsService::Use(&service);
    // The service has to finish its check before events are sent; after 30 seconds the test gives
    // up.
    ASSERT_TRUE(service.WaitForCheck(std::chrono::seconds(30)));
    GameObject::Create("FireAnalytics").AddComponent<FireAnalytics>();
    world.engine.Step(0.02f); // the sender starts
    Windows windows;
    auto& offer = GameObject::Create("Offer").AddComponent<UnlockCarFinishedLvlthree>();
    offer.earnMiata();
    offer.earnFocus();
    offer.UnlockRewardedCivicR();
    offer.UnlockRewardedSupra();
    offer.UnlockRewardedM4();
    std::vector<std::string> names;
    // The names are compared in the order of the calls, with nothing at the front for the Miata,
    // which was chosen first.
    for (const AnalyticsEvent& e : service.Events()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Car1", "Car2", "Car3", "Car18"}));
    // The service is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    AnalyticsService::Use(nullptr);
}

TEST(DoubleRewardTest, EachPressAddsTheRewardAndShowsThePopup) {
    World world;
    PrefsStore::SetInt("Coins", 10);
    GameObject& popup = GameObject::Create("Popup");
    popup.SetActive(false);
    auto& reward = GameObject::Create("Offer").AddComponent<DoubleReward>();
    reward.popupRewardDoubled = &popup;
    reward.DoubleRewardNow();
    reward.DoubleRewardNow();
    // 10 coins and two presses of 1000 each.
    EXPECT_EQ(PrefsStore::GetInt("Coins"), 2010);
    EXPECT_TRUE(popup.activeSelf());
}

TEST(DoubleRewardFinishTest, PaysTheFinishRewardOfTheModesCurrentLevel) {
    struct Case {
        int mode;
        int level;
        int bonus;
    };
    // The amounts follow 500 + 100 * level: level 4 pays 900, level 0 pays 500 and level 12 pays
    // 1700. No coins are saved beforehand, so the balance equals the payment.
    for (const Case& c : {Case{0, 4, 900}, Case{-2, 0, 500}, Case{-3, 12, 1700}}) {
        World world;
        PrefsStore::SetInt("GameplayType", c.mode);
        // The key starts with the mode, minus sign included, as in "-2_currentLevel".
        PrefsStore::SetInt(std::to_string(c.mode) + "_currentLevel", c.level);
        PrefsStore::SetInt("currentLevel", 30); // not the level played
        auto& reward = GameObject::Create("Offer").AddComponent<DoubleRewardFinish>();
        reward.DoubleRewardNow();
        EXPECT_EQ(PrefsStore::GetInt("Coins"), c.bonus);
    }
}

TEST(DoubleRewardTest, HideThisClosesTheOfferAfterATenthOfASecond) {
    World world;
    auto& reward = GameObject::Create("Offer").AddComponent<DoubleReward>();
    reward.HideThis();
    // Checked at 0.05 seconds and again at 0.15, on either side of the tenth of a second.
    StepFor(world.engine, 0.05);
    EXPECT_TRUE(reward.gameObject().activeSelf());
    StepFor(world.engine, 0.1);
    EXPECT_FALSE(reward.gameObject().activeSelf());
}

} // namespace
