// The rule table (Content/Rules.json) as the scene generator reads it: the kinds of rule a lesson's
// description can hold, and what each one's row places along the road. The game reads the same table
// for what the rules' zones and the rule hub do.
#pragma once

#include "Content/Generator/Rules.h"

#include <string>

namespace scenegen {

// The kinds of rule of the rule table, checked: for each, the fields of a lesson's rule that place it
// ("placedBy"), the zones it puts along the road, its signs, what the scripted drivers do there, and
// its popups on the rule hub.
class RuleKinds {
public:
    // A table the generator cannot use throws, naming the place in it ("/rules/3/zones/0/place").
    explicit RuleKinds(J table);

    const J& table() const { return table_; }
    // The kind that a rule of a lesson's description stands for; a rule of no kind is an error.
    const J& Of(const J& rule) const;

private:
    J table_;
};

// A distance along the road that a rule needs ("at", "from", "to"); a rule without it is an error.
double Needed(const J& rule, const char* key);

// A zone and a popup of a kind's row, by the zone's name and the popup's verdict ("pass", "failure").
const J& TableZone(const J& kind, const std::string& name);
const J& TablePopup(const J& kind, const std::string& verdict);

// The id of a zone of the rule, which ends in the rule's number `n` (the zones of the lesson before
// it); empty for a zone without one.
std::string ZoneId(const J& zone, const std::string& n);
std::string ZoneId(const J& kind, const std::string& zone, const std::string& n);

// A zone's component as scenes know it; its paired object the one of the id `paired` (when the
// rule's builder places that), else the one the table names.
J ZoneComponent(const J& kind, const J& zone, const std::string& n, std::string paired = "");

// What the rule's row of the table places: its zones along the road (those its builder does not
// place), its signs, and the scripted drivers' points, slow stretches and detours.
void PlaceFromTable(const J& rule, const J& kind, LessonPieces& lesson, const std::string& n);

} // namespace scenegen
