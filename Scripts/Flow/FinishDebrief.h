#pragma once

#include "Platform/Component.h"

#include <vector>

namespace rw {

class GameObject;
class Text;

// What the finish popup teaches when it shows: each failure of the run in order, with its rule's sign,
// what went wrong and where it happened on a strip of the road from start to finish ("+ N more" for
// those without a row); a clean run says so. A lesson that missed a star offers a retry for three; the
// last lesson ends in the licence card instead of the ordinary card; the stunt modes leave out what
// only the lessons score.
class FinishDebrief : public Component {
public:
    // One row per failure shown, each with the children "Icon" (Image), "What" (Text) and
    // "Strip/Marker" (placed along the strip at the failure's share of the way).
    std::vector<Ref<GameObject>> FailureRows;
    Ref<Text> MoreFailures;
    Ref<GameObject> CleanRun;
    // "Retry for three stars", shown in place of the restart button while a star is missing.
    Ref<GameObject> RetryButton;
    Ref<GameObject> RestartButton;
    // Shown in the lessons only.
    std::vector<Ref<GameObject>> LessonsOnly;
    // The last lesson's licence card over the ordinary card, with the driver's name.
    Ref<GameObject> LicenceCard;
    Ref<GameObject> OrdinaryCard;
    Ref<Text> LicenceName;

    void OnEnable() override;

private:
    // The failure rows; in the lessons, the word of a clean run.
    void ShowFailures(bool lessons);
};

} // namespace rw
