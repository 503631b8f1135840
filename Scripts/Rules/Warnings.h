#pragma once

#include "Platform/Component.h"
#include "Platform/Math.h"
#include "Platform/Services.h"
#include "Scripts/Rules/RuleBook.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace rw {

class GameObject;

// The rule hub of a lesson: owns every pass and failure popup, shows each for 3 s, counts the
// level's rule failures in `warningsNbr` and runs the seat-belt check. Each driving scene has its
// own hub, so every level starts with a count of 0 and fresh flags.
//
// The popups and the once-only failures are kept by rule, as the rule book in use lists the rules;
// scenes and levels reach them by the names the book gives (the field "StopPopupComplete", the
// operations "StopPassPopupShow" and "StopPassPopupHide", the flag "CrosswalkTriggered", the call
// "deerFailTrigger").
class Warnings : public Component {
public:
    static inline Service<Warnings> instance;

    Ref<GameObject> SeatBeltBtn;
    bool SeatBeltOn = false;
    bool SeatBeltCheckedOnce = false;
    bool SeatBeltFailed = false;
    int warningsNbr = 0;

    Warnings();
    void Awake() override;
    void OnDestroy() override;

    void CheckSeatBelt();

    // The rule's popup of the verdict, by the rule's place in the rule book or its id (one the book
    // does not have is a ContentError).
    GameObject*& Popup(std::size_t rule, Verdict verdict);
    GameObject* Popup(std::size_t rule, Verdict verdict) const;
    GameObject*& Popup(std::string_view rule, Verdict verdict);
    // Shows the popup and schedules its hide by name 3 s later; earlier hides stay scheduled.
    void Show(std::size_t rule, Verdict verdict);
    void Show(std::string_view rule, Verdict verdict);
    void Hide(std::size_t rule, Verdict verdict);
    // Whether the rule's once-only failure has been counted.
    bool& Counted(std::size_t rule);
    bool Counted(std::size_t rule) const;
    bool& Counted(std::string_view rule);
    // Takes one step of a rule's action that belongs to the hub (count, countOnce, popup, failOnce).
    void Take(RuleBook::Step step, std::size_t rule, Verdict verdict);

    // A failure of the level, as it was counted: the rule (its place in the book) and where the
    // player's car stood.
    struct Failure {
        std::size_t rule = 0;
        Vector3 where;
    };
    // Every failure counted in the level, in order (as many as warningsNbr counts, unless a scene set
    // the count itself).
    const std::vector<Failure>& failures() const { return failures_; }
    const RuleBook& book() const { return book_; }
    // Takes the rule's last counted failure back (the seat belt fastened after its warning).
    void TakeBack(std::string_view rule);

private:
    // Counts a failure of the rule and notes it.
    void CountFailure(std::size_t rule);
    struct RuleState {
        GameObject* popups[2] = {nullptr, nullptr};
        bool counted = false;
    };
    RuleState& State(std::size_t rule);
    const RuleState& State(std::size_t rule) const;
    std::size_t PlaceOf(std::string_view rule) const;

    // The rule book in use when the hub was made, and a state for each of its rules.
    const RuleBook& book_;
    std::vector<RuleState> rules_;
    std::vector<Failure> failures_;
};

} // namespace rw
