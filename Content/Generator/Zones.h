// Trigger zones and the objects placed along a road: rule zones, checkpoint gates and the finish.
#pragma once

#include "Content/Generator/Road.h"

#include <string>

namespace scenegen {

// A zone `across` metres wide and `length` metres long, centred `side` metres right of a place of
// the road, carrying `component`.
J ZoneBeside(const std::string& id, const std::string& name, const RoadPlace& place, double side,
             double across, double length, J component);

// A zone across the whole road at a place, `length` metres long.
J ZoneAt(const std::string& id, const std::string& name, const RoadPlace& place, double width, double length,
         J component);

// A named object with components at a place of the road, `side` metres to its right.
J ObjectBeside(const std::string& id, const std::string& name, const RoadPlace& place, double side,
               double height, J components = J::array(), J children = J::array());

// A checkpoint gate across the road at a place, and its chime beside it (shown, and so played, on
// the pass; apart from the gate, which hides at once); the gate's reference joins `gateRefs`.
void AddGate(J& gates, J& gateRefs, const std::string& id, const std::string& name, const RoadPlace& place,
             double width);

// The finish zone of a level: entering it ends the level and opens the scene's finish popup. The
// finish arch stands over it.
J FinishZone(const std::string& id, const RoadPlace& place, double across, double length, const J& gateRefs);

// The goal of a skill level: a zone `across` by `length` at a place of the road that ends the level
// once the car stands still with its centre inside it (a StopZone), and the level finish it ends.
J StopZoneFinish(const std::string& id, const RoadPlace& place, double across, double length,
                 const J& gateRefs);

} // namespace scenegen
