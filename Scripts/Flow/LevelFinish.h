#pragma once

#include "Platform/Component.h"
#include "Platform/Services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

class GameObject;
class Text;

// The end of a driving level: shows the checkpoints one at a time and, when the player's car enters
// the finish zone (this object), stops the car, scores the level from the rule failures, pays coins,
// advances the saved progress and shows the finish popup with stars and counting rewards.
class LevelFinish : public Component {
public:
    static inline Service<LevelFinish> instance;

    Ref<GameObject> FinishLevelPopup;
    std::vector<Ref<GameObject>> Stars;
    Ref<Text> LevelRewardTxt;
    Ref<Text> LevelRulesRewardTxt;
    Ref<Text> LevelTotalRewardTxt;
    Ref<GameObject> NextLevelBtn;
    int checkpointsCollected = 0;
    std::vector<Ref<GameObject>> Checkpoints;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(GameObject& other) override;

    void EndLevel();
    void NextLevel();
    void RestartLevel();
    void MainMenu();
    void ShowLevelFinishPopup();
    void ShowNextCheckpoint();
    void ShowFirstCheckpoint();
    void ShowNextLevelButton();

    bool levelFinishedShown() const { return levelFinished; }
    // The finish reward of level `level`: LevelFinishReward and 100 for each level.
    static std::int64_t FinishReward(int level);

private:
    Task RevealStars(int failures);
    int CurrentLevel() const;
    int Failures() const;
    static std::int64_t RulesReward(int failures);
    static int StarsFor(int failures);

    bool levelFinished = false;
    // The finish pays and scores once per level, however often the zone is entered.
    bool finishedOnce = false;
    float LevelFinishReward = 0, LevelWarningReward = 0, LevelTotalReward = 0;
    float tempLevelFinishReward = 0, tempLevelWarningReward = 0, tempLevelTotalReward = 0;
    int gameplayType = 0;
};

} // namespace rw
