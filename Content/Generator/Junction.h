// Where a side road meets a lesson's road: the crossing road's two arms with their kerbs, the stop
// line painted across the lane that comes to the junction, and the give-way lines at the mouths of
// the arms.
#pragma once

#include "Content/Generator/Scenery.h"

namespace scenegen {

struct JunctionPiece {
    J object;          // the asphalt, kerbs and markings
    ClearStrip ground; // the crossing road, which the roadside scenery keeps clear of
};

// A crossing road `width` metres wide whose arms reach `arm` metres out either side of the road at
// `centre`; the stop line is painted `stopLine` metres before the centre, across the right-hand lane.
JunctionPiece Junction(const RoadPlace& centre, double width, double arm, double stopLine);

} // namespace scenegen
