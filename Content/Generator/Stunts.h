// The pieces of the stunt levels: ramps drawn with their models and solid along their surface, and
// parking bays painted on the ground.
#pragma once

#include "Content/Generator/Road.h"

#include <string>

namespace scenegen {

// A ramp driven along +z from its foot at `foot`: the model stunts/ramp_small (or stunts/ramp_large
// for one 3 m high or more) stretched to `width` by `length` by `height`, and under each straight
// section of its surface a solid box whose top is that section (and, hidden below the section
// before, a little more), so that a car rides the surface it sees and leaves the lip at the angle
// of the last section.
J StuntRamp(const std::string& name, Point foot, double width, double length, double height);

// The angle (degrees above level) at which a car leaves such a ramp.
double RampLaunchAngle(double length, double height);

// How long such a ramp `height` high is when a car leaves it at `launchAngle` degrees.
double RampLength(double height, double launchAngle);

// A landing ramp: a ramp as above turned half round, its lip (`height` high) at `top` facing a car
// that comes flying along +z, its surface falling to its foot `length` further on.
J LandingRamp(const std::string& name, Point top, double width, double length, double height);

// A vertical loop entered along +z at `entry`: the model stunts/loop, and under each straight section
// of its track a solid box whose inner face is that section (reaching a little past both its ends,
// hidden behind the sections beside it), so that a car rides round the track it sees. Its way out
// lies LoopShift (Content/Modeller/LoopProfile.h) to the right of its way in.
J StuntLoop(const std::string& name, Point entry);

// Where a car rides `t` of the way round such a loop (0 in, 1 out), in the loop's own frame.
Vec3 LoopTrack(double t);

// A parking bay `width` across and `length` deep around `centre`, open towards a car that comes heading
// `yaw` (degrees about y; 0 is along +z), painted on the ground with the model road/parking_bay.
J PaintedBay(const std::string& name, Point centre, double yaw, double width, double length);

} // namespace scenegen
