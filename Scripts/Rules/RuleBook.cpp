#include "Scripts/Rules/RuleBook.h"

#include "Platform/ContentError.h"
#include "Platform/Engine.h"
#include "Platform/Json.h"
#include "Platform/Reflection.h"
#include "Scripts/Rules/RuleZone.h"
#include "Scripts/Rules/Warnings.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <limits>
#include <map>
#include <utility>

namespace rw {

struct RuleBook::Data {
    std::vector<Rule> rules;
    // The names scenes and levels know the rules' parts by, made once the rules stand.
    std::vector<TypeInfo> zoneComponents;
    std::vector<FieldInfo> hubFields;
    std::vector<OperationInfo> hubOperations;
    std::map<std::string, const TypeInfo*, std::less<>> zoneComponentsByName;
    std::map<std::string, const FieldInfo*, std::less<>> hubFieldsByName;
    std::map<std::string, const OperationInfo*, std::less<>> hubOperationsByName;
};

namespace {

using Step = RuleBook::Step;

constexpr std::pair<std::string_view, Step> StepNames[] = {
    {"pairedOff", Step::PairedOff},      {"pairedOffIfSet", Step::PairedOffIfSet},
    {"pairedOn", Step::PairedOn},        {"count", Step::Count},
    {"countOnce", Step::CountOnce},      {"popup", Step::Popup},
    {"failOnce", Step::FailOnce},        {"selfOff", Step::SelfOff},
    {"destroyOther", Step::DestroyOther}};
constexpr std::pair<std::string_view, RuleBook::When> WhenNames[] = {{"enters", RuleBook::When::Enters},
                                                                     {"inside", RuleBook::When::Inside},
                                                                     {"called", RuleBook::When::Called}};
constexpr std::pair<std::string_view, float> IndicatorNames[] = {
    {"off", 0}, {"right", 1}, {"left", 2}, {"all", 3}};

bool HubStep(Step step) {
    return step == Step::Count || step == Step::CountOnce || step == Step::Popup || step == Step::FailOnce;
}

// Whether the steps show the verdict's popup, which the rule then needs.
bool ShowsPopup(const std::vector<Step>& steps) {
    return std::any_of(steps.begin(), steps.end(),
                       [](Step s) { return s == Step::Popup || s == Step::FailOnce; });
}

template <class T, std::size_t N> std::string Known(const std::pair<std::string_view, T> (&names)[N]) {
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
    return known;
}

// Reads the table with messages that name the file and the place in it ("/rules/3/zones/1/then").
class TableReader {
public:
    explicit TableReader(const std::string& source) : source_(source) {}

    [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
        ThrowContentError(source_, at + ": " + what);
    }

    void Object(const Json& value, const std::string& at) const {
        if (!value.is_object()) Fail(at, "expected an object");
    }
    // Every key of the object is one the table knows.
    void Keys(const Json& object, const std::string& at,
              std::initializer_list<std::string_view> known) const {
        Object(object, at);
        for (const auto& [key, value] : object.items())
            if (key != "comment" && std::find(known.begin(), known.end(), key) == known.end()) {
                std::string list;
                for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
                Fail(at + "/" + key, "a key the rule table does not know (known: " + list + ")");
            }
    }
    const Json* Optional(const Json& object, const char* key) const {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    const Json& Needed(const Json& object, const char* key, const std::string& at) const {
        const Json* value = Optional(object, key);
        if (!value) Fail(at, std::string("needs \"") + key + "\"");
        return *value;
    }
    std::string Text(const Json& value, const std::string& at) const {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            Fail(at, "expected a name (a text that is not empty)");
        return value.get<std::string>();
    }
    std::string Text(const Json& object, const char* key, const std::string& at, bool needed) const {
        const Json* value = needed ? &Needed(object, key, at) : Optional(object, key);
        return value ? Text(*value, at + "/" + key) : std::string();
    }
    template <class T, std::size_t N>
    T Named(const Json& value, const std::string& at, const std::pair<std::string_view, T> (&names)[N],
            const char* what) const {
        if (value.is_string())
            for (const auto& [name, named] : names)
                if (value.get_ref<const std::string&>() == name) return named;
        Fail(at, std::string("expected ") + what + " (" + Known(names) + ")");
    }
    Verdict VerdictOf(const Json& value, const std::string& at) const {
        static constexpr std::pair<std::string_view, Verdict> verdicts[] = {{"pass", Verdict::Pass},
                                                                            {"failure", Verdict::Failure}};
        return Named(value, at, verdicts, "a verdict");
    }
    std::vector<Step> Steps(const Json& value, const std::string& at) const {
        if (!value.is_array() || value.empty()) Fail(at, "expected an array of steps");
        std::vector<Step> steps;
        for (std::size_t i = 0; i < value.size(); ++i)
            steps.push_back(Named(value[i], at + "/" + std::to_string(i), StepNames, "a step"));
        return steps;
    }

private:
    const std::string& source_;
};

// What of a zone makes the component that scenes know it by, beside its rule.
struct ZoneNames {
    std::string component, pairedField, readingField;
    // The flag that tells the component of this rule from the same component of another rule, and its
    // value here.
    std::string flag;
    bool flagValue = false;
    std::string operation;
};

RuleBook::Test ReadTest(const TableReader& in, const Json& test, const std::string& at) {
    in.Keys(test, at, {"reads", "below", "is"});
    static constexpr std::pair<std::string_view, RuleBook::Reading> readings[] = {
        {"speed", RuleBook::Reading::Speed},
        {"indicators", RuleBook::Reading::Indicators},
        {"lightsSwitchedOn", RuleBook::Reading::LightsSwitchedOn}};
    RuleBook::Test out;
    out.reads = in.Named(in.Needed(test, "reads", at), at + "/reads", readings, "a reading");
    switch (out.reads) {
    case RuleBook::Reading::Speed: {
        const Json& below = in.Needed(test, "below", at);
        if (!below.is_number() || !(below.get<double>() >= 0) ||
            below.get<double>() > std::numeric_limits<float>::max())
            in.Fail(at + "/below", "expected a speed in km/h, 0 or more");
        out.below = true;
        out.value = below.get<float>();
        break;
    }
    case RuleBook::Reading::Indicators:
        out.value = in.Named(in.Needed(test, "is", at), at + "/is", IndicatorNames, "an indicator state");
        break;
    case RuleBook::Reading::LightsSwitchedOn: {
        const Json& is = in.Needed(test, "is", at);
        if (!is.is_boolean()) in.Fail(at + "/is", "expected true or false");
        out.value = is.get<bool>() ? 1.0f : 0.0f;
        break;
    }
    case RuleBook::Reading::None:
        break;
    }
    if (out.reads != RuleBook::Reading::Speed && test.contains("below"))
        in.Fail(at + "/below", "only a speed is tested for being below a value");
    if (out.reads == RuleBook::Reading::Speed && test.contains("is"))
        in.Fail(at + "/is", "a speed is tested for being below a value");
    return out;
}

// The rows of the table, and beside each zone the names scenes know it by.
struct ReadRules {
    std::vector<RuleBook::Rule> rules;
    std::vector<std::vector<ZoneNames>> zoneNames;
    std::vector<std::string> onceFlags;
    struct HubCall {
        std::string name;
        std::size_t rule;
        Verdict verdict;
        std::vector<Step> steps;
    };
    std::vector<HubCall> hubCalls;
};

void ReadPopups(const TableReader& in, const Json& popups, const std::string& at, RuleBook::Rule& rule,
                std::vector<bool>& standalone) {
    if (!popups.is_array()) in.Fail(at, "expected an array of popups");
    standalone.assign(2, false);
    for (std::size_t i = 0; i < popups.size(); ++i) {
        const Json& popup = popups[i];
        const std::string here = at + "/" + std::to_string(i);
        in.Keys(popup, here,
                {"verdict", "field", "show", "hide", "standalone", "caption", "sign", "hidesItself"});
        const int verdict =
            static_cast<int>(in.VerdictOf(in.Needed(popup, "verdict", here), here + "/verdict"));
        RuleBook::Popup& out = rule.popups[verdict];
        if (out.exists) in.Fail(here + "/verdict", "the rule has a popup of this verdict already");
        out.exists = true;
        out.caption = in.Text(popup, "caption", here, true);
        out.sign = in.Text(popup, "sign", here, true);
        if (const Json* seconds = in.Optional(popup, "hidesItself");
            seconds && (!seconds->is_number() || !(seconds->get<double>() > 0)))
            in.Fail(here + "/hidesItself", "expected a number of seconds above 0");
        if (const Json* own = in.Optional(popup, "standalone")) {
            in.Keys(*own, here + "/standalone", {"id", "name"});
            in.Text(*own, "id", here + "/standalone", true);
            in.Text(*own, "name", here + "/standalone", true);
            for (const char* key : {"field", "show", "hide"})
                if (popup.contains(key))
                    in.Fail(here + "/" + key, "a popup that stands on its own is not the hub's");
            standalone[verdict] = true;
            continue;
        }
        out.field = in.Text(popup, "field", here, true);
        out.show = in.Text(popup, "show", here, false);
        out.hide = in.Text(popup, "hide", here, false);
    }
}

void ReadZones(const TableReader& in, const Json& zones, const std::string& at, RuleBook::Rule& rule,
               std::size_t place, const std::vector<bool>& standalone, std::vector<ZoneNames>& names) {
    if (!zones.is_array()) in.Fail(at, "expected an array of zones");
    for (std::size_t i = 0; i < zones.size(); ++i) {
        const Json& zone = zones[i];
        const std::string here = at + "/" + std::to_string(i);
        in.Keys(zone, here,
                {"zone", "verdict", "when", "operation", "meets", "test", "then", "paired", "component",
                 "fields", "set", "id", "place"});
        RuleBook::Zone out;
        out.rule = place;
        out.name = in.Text(zone, "zone", here, true);
        for (const RuleBook::Zone& other : rule.zones)
            if (other.name == out.name) in.Fail(here + "/zone", "the rule has a zone of this name already");
        out.verdict = in.VerdictOf(in.Needed(zone, "verdict", here), here + "/verdict");
        if (const Json* when = in.Optional(zone, "when"))
            out.when = in.Named(*when, here + "/when", WhenNames, "when");
        if (zone.contains("meets")) out.meets = in.Text(zone, "meets", here, true);
        if (const Json* test = in.Optional(zone, "test")) out.test = ReadTest(in, *test, here + "/test");
        out.steps = in.Steps(in.Needed(zone, "then", here), here + "/then");
        if (ShowsPopup(out.steps) && rule.popups[static_cast<int>(out.verdict)].field.empty())
            in.Fail(here + "/then", "shows the hub's popup of a verdict the rule has none of on the hub");

        ZoneNames zoneNames;
        zoneNames.component = in.Text(zone, "component", here, true);
        if (const Json* fields = in.Optional(zone, "fields")) {
            in.Keys(*fields, here + "/fields", {"paired", "reading"});
            zoneNames.pairedField = in.Text(*fields, "paired", here + "/fields", false);
            zoneNames.readingField = in.Text(*fields, "reading", here + "/fields", false);
            const bool reads =
                out.test.reads == RuleBook::Reading::Speed || out.test.reads == RuleBook::Reading::Indicators;
            if (!zoneNames.readingField.empty() && !reads)
                in.Fail(here + "/fields/reading", "the zone's test reads no speed or indicator state");
        }
        if (const Json* set = in.Optional(zone, "set")) {
            in.Object(*set, here + "/set");
            if (set->size() != 1 || !set->begin()->is_boolean())
                in.Fail(here + "/set", "expected one flag, true or false");
            zoneNames.flag = set->begin().key();
            zoneNames.flagValue = set->begin()->get<bool>();
        }
        zoneNames.operation = in.Text(zone, "operation", here, false);
        if ((out.when == RuleBook::When::Called) != !zoneNames.operation.empty())
            in.Fail(here, "a zone that the level calls has an \"operation\", and only such a zone");
        if (const Json* paired = in.Optional(zone, "paired")) {
            if (paired->is_object()) {
                in.Keys(*paired, here + "/paired", {"popup"});
                const Verdict verdict =
                    in.VerdictOf(in.Needed(*paired, "popup", here + "/paired"), here + "/paired/popup");
                if (!standalone[static_cast<int>(verdict)])
                    in.Fail(here + "/paired", "the rule has no popup of its own of this verdict");
            } else {
                const std::string other = in.Text(*paired, here + "/paired");
                const bool known = std::any_of(zones.begin(), zones.end(), [&](const Json& z) {
                    return &z != &zone && z.is_object() && z.contains("zone") && z["zone"] == other;
                });
                if (!known) in.Fail(here + "/paired", "the rule has no other zone \"" + other + "\"");
            }
        }
        rule.zones.push_back(std::move(out));
        names.push_back(std::move(zoneNames));
    }
}

ReadRules ReadTable(const TableReader& in, const Json& table) {
    in.Keys(table, "", {"rules"});
    const Json& rows = in.Needed(table, "rules", "");
    if (!rows.is_array()) in.Fail("/rules", "expected an array of rules");
    ReadRules out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Json& row = rows[r];
        const std::string at = "/rules/" + std::to_string(r);
        in.Keys(row, at,
                {"id", "placedBy", "popups", "onceFlag", "zones", "operations", "signs", "drive", "shows"});
        RuleBook::Rule rule;
        rule.id = in.Text(row, "id", at, true);
        for (const RuleBook::Rule& other : out.rules)
            if (other.id == rule.id) in.Fail(at + "/id", "a second rule \"" + rule.id + "\"");
        if (const Json* placedBy = in.Optional(row, "placedBy")) in.Object(*placedBy, at + "/placedBy");
        std::vector<bool> standalone(2, false);
        if (const Json* popups = in.Optional(row, "popups"))
            ReadPopups(in, *popups, at + "/popups", rule, standalone);
        std::vector<ZoneNames> names;
        if (const Json* zones = in.Optional(row, "zones"))
            ReadZones(in, *zones, at + "/zones", rule, r, standalone, names);
        out.onceFlags.push_back(in.Text(row, "onceFlag", at, false));
        if (const Json* calls = in.Optional(row, "operations")) {
            if (!calls->is_array()) in.Fail(at + "/operations", "expected an array of operations");
            for (std::size_t i = 0; i < calls->size(); ++i) {
                const Json& call = (*calls)[i];
                const std::string here = at + "/operations/" + std::to_string(i);
                in.Keys(call, here, {"name", "verdict", "then"});
                ReadRules::HubCall hubCall{in.Text(call, "name", here, true), r,
                                           in.VerdictOf(in.Needed(call, "verdict", here), here + "/verdict"),
                                           in.Steps(in.Needed(call, "then", here), here + "/then")};
                if (!std::all_of(hubCall.steps.begin(), hubCall.steps.end(), HubStep))
                    in.Fail(here + "/then",
                            "the hub counts and shows popups (count, countOnce, popup, failOnce)");
                if (ShowsPopup(hubCall.steps) && rule.popups[static_cast<int>(hubCall.verdict)].field.empty())
                    in.Fail(here + "/then",
                            "shows the hub's popup of a verdict the rule has none of on the hub");
                out.hubCalls.push_back(std::move(hubCall));
            }
        }
        for (const char* key : {"signs", "drive", "shows"})
            if (const Json* value = in.Optional(row, key); value && !value->is_object() && !value->is_array())
                in.Fail(at + "/" + key, "expected an object or an array");
        out.rules.push_back(std::move(rule));
        out.zoneNames.push_back(std::move(names));
    }
    return out;
}

template <class Map> auto FindIn(const Map& map, std::string_view name) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// The names of the hub's own fields and operations, which the book's may not take.
bool HubHasOwn(std::string_view name, bool field) {
    const TypeInfo* hub = TypeRegistry::Instance().Find(typeid(Warnings));
    if (!hub) return false;
    if (field)
        return std::any_of(hub->fields.begin(), hub->fields.end(),
                           [&](const FieldInfo& f) { return f.name == name; });
    return std::any_of(hub->operations.begin(), hub->operations.end(),
                       [&](const OperationInfo& op) { return op.name == name; });
}

} // namespace

RuleBook::RuleBook() : data_(std::make_unique<Data>()) {}
RuleBook::~RuleBook() = default;
RuleBook::RuleBook(RuleBook&&) noexcept = default;
RuleBook& RuleBook::operator=(RuleBook&&) noexcept = default;

RuleBook RuleBook::Read(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    return Parse(ReadTextFile(file), file.string());
}

RuleBook RuleBook::Parse(std::string_view text, const std::string& source) {
    const TableReader in(source);
    ReadRules table = ReadTable(in, ParseJson(text, source));
    RuleBook book;
    Data& data = *book.data_;
    data.rules = std::move(table.rules);

    // The hub's names, each once.
    std::map<std::string, std::string, std::less<>> taken;
    auto take = [&](const std::string& name, const std::string& what, bool field) {
        if (HubHasOwn(name, field)) in.Fail("/rules", "\"" + name + "\" is a name of the rule hub's own");
        if (const auto [it, added] = taken.emplace(name, what); !added)
            in.Fail("/rules", "\"" + name + "\" names both " + it->second + " and " + what);
    };
    auto hub = [](Component& c) -> Warnings& { return static_cast<Warnings&>(c); };
    auto constHub = [](const Component& c) -> const Warnings& { return static_cast<const Warnings&>(c); };
    for (std::size_t r = 0; r < data.rules.size(); ++r) {
        const Rule& rule = data.rules[r];
        for (const Verdict verdict : {Verdict::Pass, Verdict::Failure}) {
            const Popup& popup = rule.popups[static_cast<int>(verdict)];
            const std::string what = std::string("the ") + (verdict == Verdict::Pass ? "pass" : "failure") +
                                     " popup of \"" + rule.id + "\"";
            if (!popup.field.empty()) {
                take(popup.field, what, true);
                data.hubFields.push_back(FieldInfo{
                    popup.field,
                    [=](Component& c, const Json& j, ReferenceResolver& resolver) {
                        FieldCodec<GameObject*>::Read(j, hub(c).Popup(r, verdict), resolver);
                    },
                    [=](const Component& c) { return WriteObjectReference(constHub(c).Popup(r, verdict)); },
                    [=](const Component& c) { return TargetOf(constHub(c).Popup(r, verdict)); }});
            }
            if (!popup.show.empty()) {
                take(popup.show, what + " (its show)", false);
                data.hubOperations.push_back(OperationInfo{
                    popup.show, 0, [=](Component& c, std::span<const Json>) { hub(c).Show(r, verdict); }});
            }
            if (!popup.hide.empty()) {
                take(popup.hide, what + " (its hide)", false);
                data.hubOperations.push_back(OperationInfo{
                    popup.hide, 0, [=](Component& c, std::span<const Json>) { hub(c).Hide(r, verdict); }});
            }
        }
        if (const std::string& flag = table.onceFlags[r]; !flag.empty()) {
            take(flag, "the once-only failure of \"" + rule.id + "\"", true);
            data.hubFields.push_back(
                FieldInfo{flag,
                          [=](Component& c, const Json& j, ReferenceResolver& resolver) {
                              FieldCodec<bool>::Read(j, hub(c).Counted(r), resolver);
                          },
                          [=](const Component& c) { return Json(constHub(c).Counted(r)); },
                          {}});
        }
    }
    for (ReadRules::HubCall& call : table.hubCalls) {
        take(call.name, "a call of \"" + data.rules[call.rule].id + "\"", false);
        data.hubOperations.push_back(
            OperationInfo{call.name, 0,
                          [hub, rule = call.rule, verdict = call.verdict,
                           steps = std::move(call.steps)](Component& c, std::span<const Json>) {
                              for (const Step step : steps) hub(c).Take(step, rule, verdict);
                          }});
    }

    // The zones' components, by the names scenes know them by: the zones of the same name judge
    // together (the car's danger detector), unless a flag tells which one a scene means (CheckSignal's
    // signalLeft).
    std::map<std::string, std::vector<std::pair<const Zone*, const ZoneNames*>>, std::less<>> byComponent;
    std::vector<std::string> order;
    for (std::size_t r = 0; r < data.rules.size(); ++r)
        for (std::size_t z = 0; z < data.rules[r].zones.size(); ++z) {
            const ZoneNames& names = table.zoneNames[r][z];
            auto& group = byComponent[names.component];
            if (group.empty()) order.push_back(names.component);
            group.emplace_back(&data.rules[r].zones[z], &names);
        }
    for (const std::string& name : order) {
        const auto& group = byComponent[name];
        const ZoneNames& first = *group.front().second;
        const std::string at = "/rules", component = "the component \"" + name + "\" ";
        if (TypeRegistry::Instance().FindRegistered(name))
            in.Fail(at, component + "is the name of a component of the game's");
        std::vector<const Zone*> zones, byFlag[2];
        for (const auto& [zone, names] : group) {
            if (names->pairedField != first.pairedField || names->readingField != first.readingField ||
                names->flag != first.flag || names->operation != first.operation)
                in.Fail(at, component + "has other fields, flag or operation in another rule");
            if (names->readingField != "" && zone->test.reads != group.front().first->test.reads)
                in.Fail(at, component + "reads another value in another rule");
            zones.push_back(zone);
            if (!first.flag.empty()) {
                auto& chosen = byFlag[names->flagValue ? 1 : 0];
                if (!chosen.empty())
                    in.Fail(at, component + "has two zones of " + first.flag + " = " +
                                    (names->flagValue ? "true" : "false"));
                chosen.push_back(zone);
            }
        }
        TypeInfo& info = data.zoneComponents.emplace_back();
        info.name = name;
        info.type = typeid(RuleZone);
        info.steps = Component::StepsOf<RuleZone>();
        const std::vector<const Zone*> made = first.flag.empty()   ? zones
                                              : !byFlag[0].empty() ? byFlag[0]
                                                                   : byFlag[1];
        info.create = [made] {
            auto zone = std::make_unique<RuleZone>();
            zone->Judge(made);
            return std::unique_ptr<Component>(std::move(zone));
        };
        info.isInstance = [zones](const Component& c) {
            const auto* zone = dynamic_cast<const RuleZone*>(&c);
            if (!zone) return false;
            const auto judged = zone->judged();
            return std::any_of(judged.begin(), judged.end(), [&](const Zone* one) {
                return std::find(zones.begin(), zones.end(), one) != zones.end();
            });
        };
        auto zoneOf = [](Component& c) -> RuleZone& { return static_cast<RuleZone&>(c); };
        auto constZoneOf = [](const Component& c) -> const RuleZone& {
            return static_cast<const RuleZone&>(c);
        };
        if (!first.pairedField.empty())
            info.fields.push_back(
                FieldInfo{first.pairedField,
                          [=](Component& c, const Json& j, ReferenceResolver& resolver) {
                              FieldCodec<Ref<GameObject>>::Read(j, zoneOf(c).paired, resolver);
                          },
                          [=](const Component& c) { return WriteObjectReference(constZoneOf(c).paired); },
                          [=](const Component& c) { return TargetOf(constZoneOf(c).paired); }});
        if (!first.readingField.empty()) {
            // An indicator state is a whole number, a speed a float.
            if (group.front().first->test.reads == Reading::Indicators)
                info.fields.push_back(FieldInfo{
                    first.readingField,
                    [=](Component& c, const Json& j, ReferenceResolver& resolver) {
                        int state = 0;
                        FieldCodec<int>::Read(j, state, resolver);
                        zoneOf(c).reading = static_cast<float>(state);
                    },
                    [=](const Component& c) { return Json(static_cast<int>(constZoneOf(c).reading)); },
                    {}});
            else
                info.fields.push_back(
                    FieldInfo{first.readingField,
                              [=](Component& c, const Json& j, ReferenceResolver& resolver) {
                                  FieldCodec<float>::Read(j, zoneOf(c).reading, resolver);
                              },
                              [=](const Component& c) { return Json(constZoneOf(c).reading); },
                              {}});
        }
        if (!first.flag.empty()) {
            const std::vector<const Zone*> off = byFlag[0], on = byFlag[1];
            info.fields.push_back(
                FieldInfo{first.flag,
                          [=, what = name + " has no zone of " + first.flag](Component& c, const Json& j,
                                                                             ReferenceResolver& resolver) {
                              bool value = false;
                              FieldCodec<bool>::Read(j, value, resolver);
                              if ((value ? on : off).empty())
                                  throw ContentError(what + (value ? " = true" : " = false"));
                              zoneOf(c).Judge(value ? on : off);
                          },
                          [=](const Component& c) {
                              const auto judged = constZoneOf(c).judged();
                              return Json(!on.empty() && !judged.empty() && judged.front() == on.front());
                          },
                          {}});
        }
        if (!first.operation.empty())
            info.operations.push_back(OperationInfo{
                first.operation, 0, [=](Component& c, std::span<const Json>) { zoneOf(c).Act(); }});
    }

    for (const TypeInfo& info : data.zoneComponents) data.zoneComponentsByName.emplace(info.name, &info);
    for (const FieldInfo& field : data.hubFields) data.hubFieldsByName.emplace(field.name, &field);
    for (const OperationInfo& op : data.hubOperations) data.hubOperationsByName.emplace(op.name, &op);
    return book;
}

namespace {
std::atomic<const RuleBook*> inUse{nullptr};
} // namespace

const RuleBook& RuleBook::Current() {
    if (const RuleBook* book = inUse.load()) return *book;
    static const RuleBook own = Read(Engine::DefaultContentDir() / "Rules.json");
    return own;
}

RuleBook::InUse::InUse(const RuleBook& book) : previous_(inUse.exchange(&book)) {}

RuleBook::InUse::~InUse() {
    inUse.store(previous_);
}

const std::vector<RuleBook::Rule>& RuleBook::rules() const {
    return data_->rules;
}

std::optional<std::size_t> RuleBook::Find(std::string_view id) const {
    for (std::size_t i = 0; i < data_->rules.size(); ++i)
        if (data_->rules[i].id == id) return i;
    return std::nullopt;
}

const RuleBook::Zone* RuleBook::FindZone(std::string_view rule, std::string_view zone) const {
    const auto place = Find(rule);
    if (!place) return nullptr;
    for (const Zone& z : data_->rules[*place].zones)
        if (z.name == zone) return &z;
    return nullptr;
}

const TypeInfo* RuleBook::ZoneComponent(std::string_view name) const {
    return FindIn(data_->zoneComponentsByName, name);
}

const FieldInfo* RuleBook::HubField(std::string_view name) const {
    return FindIn(data_->hubFieldsByName, name);
}

const OperationInfo* RuleBook::HubOperation(std::string_view name) const {
    return FindIn(data_->hubOperationsByName, name);
}

} // namespace rw
