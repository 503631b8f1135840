#include "Content/Generator/Junction.h"

#include "Content/Generator/Zones.h"

namespace scenegen {

JunctionPiece Junction(const RoadPlace& centre, double width, double arm, double stopLine) {
    const double half = width / 2, kerb = 0.35;
    J parts = J::array();
    // In the junction's own frame: z along the lesson's road, x along the crossing road.
    for (const double side : {1.0, -1.0}) {
        const double middle = side * (half + arm / 2);
        // The arm's asphalt runs along x, so its markings run along the crossing road.
        parts.push_back(Box("Arm", RVec(middle, 0.012, 0), RVec(width, 0.02, arm), "Road", 90, 0, false));
        for (const double edge : {1.0, -1.0})
            parts.push_back(Box("Kerb", RVec(middle, 0.08, edge * (half + kerb / 2)), RVec(arm, 0.16, kerb),
                                "Pavement", 0, 0, false));
        // Traffic on the arm gives way: a dashed line across the lane that comes to the mouth (on
        // the right of a car heading for the lesson's road).
        const double mouth = side * (half + 0.4);
        for (int dash = 0; dash < 4; ++dash)
            parts.push_back(Box("GiveWayLine", RVec(mouth, 0.03, side * (half / 8 + half / 4 * dash)),
                                RVec(0.4, 0.01, half / 4 - 0.4), "RoadMarking", 0, 0, false));
    }
    parts.push_back(Box("StopLine", RVec(half / 2, 0.03, -stopLine), RVec(half - 0.4, 0.01, 0.5),
                        "RoadMarking", 0, 0, false));
    return {ObjectBeside("", "Junction", centre, 0, 0, J::array(), parts),
            {{Beside(centre, -(half + arm)), Beside(centre, half + arm)}, half + kerb}};
}

} // namespace scenegen
