// The shape builders the models are made of: boxes with bevelled edges, lofts through rings,
// solids of revolution (tyres, rims, posts), extruded outlines and spheres.
#pragma once

#include "Content/Modeller/Geometry.h"

#include <vector>

namespace rw::modeller {

// How a curved surface is lit: facets everywhere, smooth round each ring (hard edges between
// rings, as on a tyre's shoulders), or smooth everywhere.
enum class Shade { Flat, SmoothAround, Smooth };

// The surface through `rings` of equal size. Each ring runs counter-clockwise about the direction in
// which the rings advance, so that the surface faces out. `closed` joins each ring's last point to
// its first; `caps` closes the first and last rings with flat faces.
Mesh Loft(const std::vector<std::vector<V3>>& rings, bool closed, Shade shade, bool caps = false);

// The solid of revolution about the x axis of a profile of (x, radius) points, traced from the
// -x end over the outside to the +x end (or all round, with `closedProfile`).
Mesh Lathe(const std::vector<V2>& profile, int segments, Shade shade, bool closedProfile = false);

// A frame whose x axis points along `axis`, at `origin`: to stand a lathe along any direction.
Affine AlongAxis(V3 origin, V3 axis);

Mesh Box(V3 min, V3 max);
// A box centred on `centre` whose edges are cut at 45 degrees by `bevel`.
Mesh BevelBox(V3 centre, V3 size, float bevel);
// A rounded rectangle in the x-z plane at height `y`, counter-clockwise about +y.
std::vector<V3> RoundedRect(float halfX, float halfZ, float radius, int cornerSegments, float y);
// A closed cylinder from `a` to `b`.
Mesh Cylinder(V3 a, V3 b, float radius, int segments, Shade shade = Shade::SmoothAround);
// A cone standing on its base at `base`, pointing up.
Mesh Cone(V3 base, float radius, float height, int segments, Shade shade = Shade::SmoothAround);
Mesh Sphere(V3 centre, float radius, int rings, int segments, Shade shade = Shade::Smooth);
// The outline (x, y, counter-clockwise seen from +z) as a slab from z0 to z1.
Mesh Extrude(const std::vector<V2>& outline, float z0, float z1);
// A side outline (z, y, counter-clockwise with z to the right and y up) as a slab from x0 to x1:
// ramps, roofs.
Mesh ExtrudeAcross(const std::vector<V2>& side, float x0, float x1);

} // namespace rw::modeller
