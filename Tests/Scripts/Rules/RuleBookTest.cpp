// The rule table as the game reads it: every name that scenes and the levels' wiring know the rule
// zones and the rule hub by, and a table the game cannot use.

#include "Scripts/Rules/RuleBook.h"
#include "Platform/ContentError.h"
#include "Platform/Json.h"
#include "Platform/Reflection.h"
#include "Tests/Scripts/Rules/RuleZoneSupport.h"
#include "Tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace rw;
using namespace rw::test;

namespace {

struct KnownNames {
    const char* component;
    std::vector<const char*> fields;
    std::vector<const char*> operations;
};

const KnownNames NamesInScenes[] = {
    {"CheckSignal", {"indicatorsOn", "FailedSignal", "signalLeft"}, {}},
    {"FailedSignal", {"SignalChecker", "signalLeft"}, {}},
    {"CheckStop", {"currSpeed", "FailedStop"}, {}},
    {"StopSignFail", {"StopChecker"}, {}},
    {"CheckSlowDown", {"currSpeed", "FailedSlowDown"}, {}},
    {"SlowDownFailed", {"SlowDownChecker"}, {}},
    {"CheckLightsOn", {"FailedLightsOn"}, {}},
    {"TrafficLightFail", {"trafficPass"}, {}},
    {"TrafficLightPass", {}, {}},
    {"PolicePassedDetector", {"policeCheckupParent"}, {}},
    {"PoliceCheckupWarning", {"policeCheckupDetector"}, {"ShowWarningAndEndPoliceCheckup"}},
    {"RailroadFailDetector", {"RailRoadDetector"}, {}},
    {"RailroadPassedDetector", {}, {}},
    {"ConstructionFailDetector", {"ConstructionPassDetector"}, {}},
    {"ConstructionPassedDetector", {"ConstructionFailDetectObj"}, {}},
    {"CrosswalkFailedDetector", {"CrosswalkPassDetector"}, {}},
    {"CrosswalkPassedDetector", {}, {}},
    {"DangersDetector", {}, {}},
    {"Warnings",
     {"SeatBeltWarning",
      "SeatBeltBtn",
      "SeatBeltSuccessPopup",
      "SeatBeltOn",
      "SeatBeltCheckedOnce",
      "SeatBeltFailed",
      "warningsNbr",
      "PoliceCheckupPopupComplete",
      "PoliceCheckupFailed",
      "RailroadCheckupPopupComplete",
      "RailroadCheckupFailed",
      "RockPopupComplete",
      "RockPopupFailed",
      "DeerPopupComplete",
      "DeerPopupFailed",
      "RockTriggered",
      "DeerTriggered",
      "ConstructionPopupComplete",
      "ConstructionPopupFailed",
      "CrosswalkPopupComplete",
      "CrosswalkPopupFailed",
      "CrosswalkTriggered",
      "SignalLeftPopupComplete",
      "SignalLeftPopupFailed",
      "SignalRightPopupComplete",
      "SignalRightPopupFailed",
      "StopPopupComplete",
      "StopPopupFailed",
      "TrafficPopupComplete",
      "TrafficPopupFailed",
      "SlowDownComplete",
      "SlowDownFailed",
      "LightsOnPopupPassed"},
     {"CheckSeatBelt",
      "SeatBeltPopupHide",
      "deerFailTrigger",
      "rocksFailTrigger",
      "PoliceCheckupPopupShow",
      "PoliceCheckupPopupHide",
      "PoliceCheckupFailedShow",
      "PoliceCheckupFailedHide",
      "RailroadCheckupPassPopupShow",
      "RailroadCheckupPassPopupHide",
      "RailroadCheckupFailedShow",
      "RailroadCheckupFailedHide",
      "RocksPassPopupShow",
      "RocksPassPopupHide",
      "RocksFailedPopupShow",
      "RocksFailedPopupHide",
      "DeerPassPopupShow",
      "DeerPassPopupHide",
      "DeerFailedPopupShow",
      "DeerFailedPopupHide",
      "ConstructionPassPopupShow",
      "ConstructionPassPopupHide",
      "ConstructionFailedPopupShow",
      "ConstructionFailedPopupHide",
      "CrosswalkPassPopupShow",
      "CrosswalkPassPopupHide",
      "CrosswalkFailedPopupShow",
      "CrosswalkFailedPopupHide",
      "SignalLeftPassPopupShow",
      "SignalLeftPassPopupHide",
      "SignalLeftFailedPopupShow",
      "SignalLeftFailedPopupHide",
      "SignalRightPassPopupShow",
      "SignalRightPassPopupHide",
      "SignalRightFailedPopupShow",
      "SignalRightFailedPopupHide",
      "StopPassPopupShow",
      "StopPassPopupHide",
      "StopFailedPopupShow",
      "StopFailedPopupHide",
      "TrafficPassPopupShow",
      "TrafficPassPopupHide",
      "TrafficFailedPopupShow",
      "TrafficFailedPopupHide",
      "SlowDownPassPopupShow",
      "SlowDownPassPopupHide",
      "SlowDownFailedPopupShow",
      "SlowDownFailedPopupHide",
      "LightsOnPassPopupShow",
      "LightsOnPassPopupHide"}},
};

TEST(RuleBookTest, EveryNameOfTheRuleZonesAndTheHubThatScenesKnowIsTheGames) {
    const RuleBook book = RuleBook::Read(GameContent() / "Rules.json");
    const RuleBook::InUse rules(book);
    for (const KnownNames& names : NamesInScenes) {
        const TypeInfo* type = TypeRegistry::Instance().Find(names.component);
        ASSERT_NE(type, nullptr) << names.component;
        for (const char* field : names.fields)
            EXPECT_NE(type->FindField(field), nullptr) << names.component << "." << field;
        for (const char* op : names.operations)
            EXPECT_NE(type->FindOperation(op), nullptr) << names.component << "." << op;
    }
}

// What a zone of the name judges: "rule.zone" for each of its rule zones.
std::vector<std::string> Judged(const RuleZone& zone) {
    std::vector<std::string> judged;
    for (const RuleBook::Zone* z : zone.judged())
        judged.push_back(RuleBook::Current().rules()[z->rule].id + "." + z->name);
    return judged;
}

TEST(RuleBookTest, AComponentOfSeveralRulesJudgesTheOneItsFlagTellsOrAllOfThem) {
    World world;
    GameObject& object = GameObject::Create("Zones");
    EXPECT_EQ(Judged(AddZone(object, "CheckSignal")), std::vector<std::string>{"signalRight.check"});
    RuleZone& left = AddZone(object, "CheckSignal", {{"signalLeft", true}});
    EXPECT_EQ(Judged(left), std::vector<std::string>{"signalLeft.check"});
    EXPECT_EQ(left.typeInfo()->FindField("signalLeft")->write(left), Json(true));
    EXPECT_EQ(Judged(AddZone(object, "DangersDetector")),
              (std::vector<std::string>{"rocks.hit", "deer.hit"}));
    EXPECT_EQ(left.typeName(), "CheckSignal");
}

// A table the game can use, and its rule's parts to break.
Json UsableTable() {
    return Json::parse(R"({"rules": [{
        "id": "stop",
        "popups": [{"verdict": "pass", "field": "StopPass", "show": "StopPassShow", "hide": "StopPassHide",
                    "caption": "Well stopped", "sign": "stop"}],
        "zones": [{"zone": "check", "verdict": "pass", "when": "inside", "test": {"reads": "speed", "below": 0.5},
                   "then": ["pairedOff", "popup"], "component": "StopCheckOfATest"}]}]})");
}

struct BrokenTable {
    const char* name;
    std::function<void(Json&)> edit;
    const char* message;
};

const BrokenTable BrokenTables[] = {
    {"NotJson", [](Json& t) { t = "{"; }, "Rules.json: line 1, column 2"},
    {"RulesNotAnArray", [](Json& t) { t["rules"] = 5; }, "Rules.json: /rules: expected an array of rules"},
    {"UnknownKey", [](Json& t) { t["rules"][0]["colour"] = "red"; },
     "Rules.json: /rules/0/colour: a key the rule table does not know"},
    {"SecondRuleOfAnId",
     [](Json& t) {
         t["rules"].push_back({{"id", "stop"}});
     },
     "Rules.json: /rules/1/id: a second rule \"stop\""},
    {"UnknownStep", [](Json& t) { t["rules"][0]["zones"][0]["then"][0] = "jump"; },
     "Rules.json: /rules/0/zones/0/then/0: expected a step (pairedOff, "},
    {"PopupOfAVerdictItHasNone", [](Json& t) { t["rules"][0]["zones"][0]["verdict"] = "failure"; },
     "Rules.json: /rules/0/zones/0/then: shows the hub's popup of a verdict the rule has none of on the hub"},
    {"PairedWithNoZone", [](Json& t) { t["rules"][0]["zones"][0]["paired"] = "nowhere"; },
     "Rules.json: /rules/0/zones/0/paired: the rule has no other zone \"nowhere\""},
    {"SpeedWithoutALimit", [](Json& t) { t["rules"][0]["zones"][0]["test"].erase("below"); },
     "Rules.json: /rules/0/zones/0/test: needs \"below\""},
    {"CalledWithoutAnOperation", [](Json& t) { t["rules"][0]["zones"][0]["when"] = "called"; },
     "Rules.json: /rules/0/zones/0: a zone that the level calls has an \"operation\""},
    {"NameOfTheHubsOwn", [](Json& t) { t["rules"][0]["popups"][0]["field"] = "warningsNbr"; },
     "Rules.json: /rules: \"warningsNbr\" is a name of the rule hub's own"},
    {"OneNameForTwoThings", [](Json& t) { t["rules"][0]["popups"][0]["hide"] = "StopPassShow"; },
     "Rules.json: /rules: \"StopPassShow\" names both the pass popup of \"stop\" (its show) and the pass "
     "popup "
     "of \"stop\" (its hide)"},
    {"ComponentOfTheGamesOwn", [](Json& t) { t["rules"][0]["zones"][0]["component"] = "TriggerEvent"; },
     "Rules.json: /rules: the component \"TriggerEvent\" is the name of a component of the game's"},
};

struct RuleBookBroken : ::testing::TestWithParam<BrokenTable> {};

TEST_P(RuleBookBroken, IsAContentErrorNamingThePlace) {
    EXPECT_NO_THROW(RuleBook::Parse(UsableTable().dump(), "Rules.json"));
    Json table = UsableTable();
    GetParam().edit(table);
    const std::string text = table.is_string() ? table.get<std::string>() : table.dump();
    try {
        RuleBook::Parse(text, "Rules.json");
        ADD_FAILURE() << "read without an error";
    } catch (const ContentError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().message)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(RuleBookTest, RuleBookBroken, ::testing::ValuesIn(BrokenTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuleBookTest, AContentFolderWithoutATableHasNoRules) {
    const TempDir folder;
    EXPECT_TRUE(RuleBook::Read(folder / "Rules.json").rules().empty());
}

} // namespace
