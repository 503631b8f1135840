#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct FieldInfo;
struct OperationInfo;
class TypeInfo;

// What a rule zone, or the hub, decides about the player's driving.
enum class Verdict : std::uint8_t { Pass = 0, Failure = 1 };

// The kinds of traffic rule a lesson judges, as the rule table (Content/Rules.json) describes them:
// for each, the rule hub's popup of each verdict, the zones that judge it and what they do, and the
// names scenes and levels know these by (the zones' component names and fields, the hub's popup
// fields, flags and operations). The scene generator reads the same table to place the rules.
class RuleBook {
public:
    // One thing a zone (or the hub) does when it acts, in order.
    enum class Step : std::uint8_t {
        PairedOff,      // switch the paired object off; without one, the rest of the action is skipped
        PairedOffIfSet, // switch it off when there is one; the action goes on either way
        PairedOn,       // switch the paired object on; without one, the rest is skipped
        Count,          // add 1 to the hub's failure count
        CountOnce,      // the same, the first time for the rule only
        Popup,          // show the rule's popup of the zone's verdict
        FailOnce,       // the first time for the rule only: count and show the popup
        SelfOff,        // switch the zone's own object off
        DestroyOther,   // destroy what met the zone
    };
    // What a zone's test reads: the player's car's speed in km/h, its indicator state (off 0, right 1,
    // left 2, all 3), or whether the headlights were ever switched on from the dashboard.
    enum class Reading : std::uint8_t { None, Speed, Indicators, LightsSwitchedOn };
    // What must hold of the reading for the zone to act: strictly below `value`, or equal to it.
    struct Test {
        Reading reads = Reading::None;
        bool below = false;
        float value = 0;
    };
    // When a zone acts: as a body it meets enters it, on every physics step while one is inside (and
    // on its entry), or when the level calls the zone's operation.
    enum class When : std::uint8_t { Enters, Inside, Called };

    struct Zone {
        std::size_t rule = 0; // its rule's place in rules()
        std::string name;
        Verdict verdict = Verdict::Pass;
        When when = When::Enters;
        std::string meets = "PlayerCar";
        Test test;
        std::vector<Step> steps;
    };
    // The hub's names of a popup; empty where the popup is not the hub's or has no such operation.
    struct Popup {
        bool exists = false;
        std::string field, show, hide;
        // What it says, and the sign it shows ("stop": the picture "ui/sign_stop").
        std::string caption, sign;
    };
    struct Rule {
        std::string id;
        Popup popups[2]; // by verdict
        std::vector<Zone> zones;
    };

    // An empty book: a content folder without a rule table has no rules.
    RuleBook();
    ~RuleBook();
    RuleBook(RuleBook&&) noexcept;
    RuleBook& operator=(RuleBook&&) noexcept;

    // The rule table in the file, checked; a file that is not there is an empty book. Every problem
    // is a ContentError naming the file and the place in it.
    static RuleBook Read(const std::filesystem::path& file);
    static RuleBook Parse(std::string_view text, const std::string& source);

    // The book in use: the one an InUse puts in place, else the game's own, Rules.json of the
    // default content folder (Engine::DefaultContentDir), read when it is first wanted.
    static const RuleBook& Current();
    // Puts a book in use while it lives, then the one before it again. The book outlives every engine
    // that runs meanwhile, and every scene read meanwhile is read with it.
    class InUse {
    public:
        explicit InUse(const RuleBook& book);
        ~InUse();
        InUse(const InUse&) = delete;
        InUse& operator=(const InUse&) = delete;

    private:
        const RuleBook* previous_;
    };

    const std::vector<Rule>& rules() const;
    // The place in rules() of the rule with the id, or none.
    std::optional<std::size_t> Find(std::string_view id) const;
    const Zone* FindZone(std::string_view rule, std::string_view zone) const;

    // The component that scenes know by the name (a zone, or zones of several rules, of the book), or
    // null.
    const TypeInfo* ZoneComponent(std::string_view name) const;
    // The hub's fields (popups, once-only flags) and operations (popups shown and hidden, the
    // levels' calls) that the book names, or null.
    const FieldInfo* HubField(std::string_view name) const;
    const OperationInfo* HubOperation(std::string_view name) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

} // namespace rw
