#include "Content/Generator/RuleKinds.h"

#include "Content/Generator/Scenery.h"
#include "Content/Generator/Zones.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace scenegen {
namespace {

// Where the rule table puts a thing along the road: one of the rule's distances ("at", "from", "to")
// with metres added ("at-12", "to+2").
double Distance(const J& rule, const J& where) {
    const std::string text = where;
    const std::size_t sign = text.find_first_of("+-");
    const double at = Needed(rule, text.substr(0, sign).c_str());
    return sign == std::string::npos ? at : at + std::stod(text.substr(sign));
}

// A size across the road in the rule table: [share of the road's width, metres].
double Across(const J& size, double roadWidth) {
    return size[0].get<double>() * roadWidth + size[1].get<double>();
}

// Checks what the generator reads of the rule table, failing with the place in the table of what it
// cannot use.
class TableCheck {
public:
    [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
        throw std::runtime_error(at + ": " + what);
    }
    const J& Object(const J& value, const std::string& at) const {
        if (!value.is_object()) Fail(at, "expected an object");
        return value;
    }
    const J& Array(const J& object, const char* key, const std::string& at) const {
        static const J none = J::array();
        if (!object.contains(key)) return none;
        if (!object[key].is_array()) Fail(at + "/" + key, "expected an array");
        return object[key];
    }
    void Text(const J& object, const char* key, const std::string& at, bool needed = true) const {
        if (!object.contains(key) && !needed) return;
        if (!object.contains(key) || !object[key].is_string() || object[key].get<std::string>().empty())
            Fail(at + "/" + key, "expected a name (a text that is not empty)");
    }
    void Number(const J& object, const char* key, const std::string& at) const {
        if (!object.contains(key) || !object[key].is_number()) Fail(at + "/" + key, "expected a number");
    }
    // A distance along the road: "at", "from" or "to", with metres added ("at-12").
    void Distance(const J& value, const std::string& at) const {
        const std::string text = value.is_string() ? value.get<std::string>() : "";
        const std::size_t sign = text.find_first_of("+-");
        const std::string key = text.substr(0, sign);
        bool metres = true;
        if (sign != std::string::npos) {
            char* end = nullptr;
            std::strtod(text.c_str() + sign, &end);
            metres = end != text.c_str() + sign && *end == '\0';
        }
        if ((key != "at" && key != "from" && key != "to") || !metres)
            Fail(at, "expected a distance along the road: \"at\", \"from\" or \"to\" with metres added "
                     "(\"at-12\")");
    }
    void Span(const J& object, const char* key, const std::string& at) const {
        if (!object.contains(key) || !object[key].is_array() || object[key].size() != 2)
            Fail(at + "/" + key, "expected two distances along the road, from and to");
        Distance(object[key][0], at + "/" + key + "/0");
        Distance(object[key][1], at + "/" + key + "/1");
    }
    // A size across the road: [share of the road's width, metres].
    void Across(const J& object, const char* key, const std::string& at, bool needed) const {
        if (!object.contains(key) && !needed) return;
        const J* size = object.contains(key) ? &object[key] : nullptr;
        if (!size || !size->is_array() || size->size() != 2 || !(*size)[0].is_number() ||
            !(*size)[1].is_number())
            Fail(at + "/" + key, "expected [share of the road's width, metres]");
    }
    void Verdict(const J& object, const char* key, const std::string& at) const {
        if (!object.contains(key) || (object[key] != "pass" && object[key] != "failure"))
            Fail(at + "/" + key, "expected \"pass\" or \"failure\"");
    }

    void Kind(const J& kind, const std::string& at) const {
        Object(kind, at);
        Text(kind, "id", at);
        if (kind.contains("placedBy")) {
            for (const auto& [field, value] : Object(kind["placedBy"], at + "/placedBy").items())
                if (value.is_structured()) Fail(at + "/placedBy/" + field, "expected a plain value");
            Text(kind["placedBy"], "kind", at + "/placedBy");
        }
        const J& popups = Array(kind, "popups", at);
        for (std::size_t i = 0; i < popups.size(); ++i) {
            const std::string here = at + "/popups/" + std::to_string(i);
            const J& popup = Object(popups[i], here);
            Verdict(popup, "verdict", here);
            Text(popup, "caption", here);
            Text(popup, "sign", here);
            if (popup.contains("standalone")) {
                Text(Object(popup["standalone"], here + "/standalone"), "id", here + "/standalone");
                Text(popup["standalone"], "name", here + "/standalone");
            } else {
                Text(popup, "field", here);
            }
            if (popup.contains("hidesItself")) Number(popup, "hidesItself", here);
        }
        const J& zones = Array(kind, "zones", at);
        for (std::size_t i = 0; i < zones.size(); ++i) {
            const std::string here = at + "/zones/" + std::to_string(i);
            const J& zone = Object(zones[i], here);
            Text(zone, "zone", here);
            Text(zone, "component", here);
            Text(zone, "id", here, false);
            Text(zone, "operation", here, false);
            if (zone.contains("fields"))
                Text(Object(zone["fields"], here + "/fields"), "paired", here + "/fields", false);
            if (zone.contains("set")) Object(zone["set"], here + "/set");
            if (zone.contains("paired") && !zone["paired"].is_string())
                Verdict(Object(zone["paired"], here + "/paired"), "popup", here + "/paired");
            if (zone.contains("place")) {
                const J& place = Object(zone["place"], here + "/place");
                Span(place, "along", here + "/place");
                Across(place, "side", here + "/place", false);
                Across(place, "across", here + "/place", false);
            }
        }
        const J& signs = Array(kind, "signs", at);
        for (std::size_t i = 0; i < signs.size(); ++i) {
            const std::string here = at + "/signs/" + std::to_string(i);
            Text(Object(signs[i], here), "sign", here);
            Distance(signs[i].value("at", J()), here + "/at");
        }
        if (!kind.contains("drive")) return;
        const J& drive = Object(kind["drive"], at + "/drive");
        for (const char* route : {"route", "recklessRoute"}) {
            const J& points = Array(drive, route, at + "/drive");
            for (std::size_t i = 0; i < points.size(); ++i) {
                const std::string here = at + "/drive/" + route + "/" + std::to_string(i);
                const J& point = Object(points[i], here);
                Distance(point.value("at", J()), here + "/at");
                if (point.value("speed", J()) != "lesson") Number(point, "speed", here);
                Text(point, "action", here, false);
                Text(point, "button", here, false);
                if (point.contains("seconds")) Number(point, "seconds", here);
            }
        }
        const J& ends = Array(drive, "slowUntil", at + "/drive");
        for (std::size_t i = 0; i < ends.size(); ++i)
            Distance(ends[i], at + "/drive/slowUntil/" + std::to_string(i));
        const J& detours = Array(drive, "detours", at + "/drive");
        for (std::size_t i = 0; i < detours.size(); ++i) {
            const std::string here = at + "/drive/detours/" + std::to_string(i);
            Span(Object(detours[i], here), "along", here);
            Across(detours[i], "side", here, true);
        }
    }
};

} // namespace

RuleKinds::RuleKinds(J table) : table_(std::move(table)) {
    const TableCheck check;
    check.Object(table_, "/");
    if (!table_.contains("rules")) check.Fail("/rules", "expected the rules, an array");
    const J& kinds = check.Array(table_, "rules", "");
    for (std::size_t i = 0; i < kinds.size(); ++i) check.Kind(kinds[i], "/rules/" + std::to_string(i));
}

const J& RuleKinds::Of(const J& rule) const {
    const std::string kind = rule.value("kind", "");
    bool known = false;
    for (const J& row : table_["rules"]) {
        if (!row.contains("placedBy") || row["placedBy"].value("kind", "") != kind) continue;
        known = true;
        bool matches = true;
        for (const auto& [field, value] : row["placedBy"].items())
            matches = matches && rule.contains(field) && rule[field] == value;
        if (matches) return row;
    }
    if (!known) throw std::runtime_error("a rule of unknown kind \"" + kind + "\"");
    throw std::runtime_error("a \"" + kind +
                             "\" rule that no kind of the rule table places (see the placedBy of its kinds)");
}

double Needed(const J& rule, const char* key) {
    if (!rule.contains(key) || !rule[key].is_number())
        throw std::runtime_error("a \"" + rule.value("kind", "") + "\" rule needs \"" + key +
                                 "\", a distance along the road");
    return rule[key].get<double>();
}

const J& TableZone(const J& kind, const std::string& name) {
    if (kind.contains("zones"))
        for (const J& zone : kind["zones"])
            if (zone["zone"] == name) return zone;
    throw std::runtime_error("the rule table's \"" + kind["id"].get<std::string>() + "\" has no zone \"" +
                             name + "\"");
}

const J& TablePopup(const J& kind, const std::string& verdict) {
    if (kind.contains("popups"))
        for (const J& popup : kind["popups"])
            if (popup["verdict"] == verdict) return popup;
    throw std::runtime_error("the rule table's \"" + kind["id"].get<std::string>() + "\" has no " + verdict +
                             " popup");
}

std::string ZoneId(const J& zone, const std::string& n) {
    return zone.contains("id") ? zone["id"].get<std::string>() + n : "";
}
std::string ZoneId(const J& kind, const std::string& zone, const std::string& n) {
    return ZoneId(TableZone(kind, zone), n);
}

J ZoneComponent(const J& kind, const J& zone, const std::string& n, std::string paired) {
    if (paired.empty() && zone.contains("paired")) {
        const J& to = zone["paired"];
        paired = to.is_string() ? ZoneId(kind, to, n)
                                : TablePopup(kind, to["popup"])["standalone"]["id"].get<std::string>();
    }
    J component = {{"type", zone["component"]}};
    const J fields = zone.value("fields", J::object());
    if (fields.contains("paired") && !paired.empty())
        component[fields["paired"].get<std::string>()] = Ref(paired);
    const J flags = zone.value("set", J::object());
    for (const auto& [flag, value] : flags.items()) component[flag] = value;
    return component;
}

void PlaceFromTable(const J& rule, const J& kind, LessonPieces& l, const std::string& n) {
    for (const J& zone : kind.value("zones", J::array())) {
        if (!zone.contains("place")) continue;
        const J& place = zone["place"];
        const double from = Distance(rule, place["along"][0]), to = Distance(rule, place["along"][1]);
        l.zones.push_back(ZoneBeside(ZoneId(zone, n), zone["component"], l.At((from + to) / 2),
                                     Across(place.value("side", J::array({0, 0})), l.width),
                                     Across(place.value("across", J::array({1, 4})), l.width), to - from,
                                     ZoneComponent(kind, zone, n)));
    }
    for (const J& sign : kind.value("signs", J::array()))
        l.props.push_back(SignAt(sign["sign"], l.At(Distance(rule, sign["at"])), l.width));
    const J drive = kind.value("drive", J::object());
    auto point = [&](const J& step, const char* drivers) {
        J extra = J::object();
        for (const char* key : {"action", "seconds"})
            if (step.contains(key)) extra[key] = step[key];
        if (step.contains("button")) extra["button"] = Ref(step["button"]);
        RouteStep out{Distance(rule, step["at"]),
                      step["speed"].is_string() ? l.speed : step["speed"].get<double>(), extra};
        out.drivers = drivers;
        l.route.push_back(out);
    };
    for (const J& step : drive.value("route", J::array())) point(step, "Every");
    for (const J& step : drive.value("recklessRoute", J::array())) point(step, "RecklessOnly");
    for (const J& end : drive.value("slowUntil", J::array())) l.slowStretches.push_back(Distance(rule, end));
    for (const J& detour : drive.value("detours", J::array()))
        l.detours.push_back({Distance(rule, detour["along"][0]), Distance(rule, detour["along"][1]),
                             Across(detour["side"], l.width)});
}

} // namespace scenegen
