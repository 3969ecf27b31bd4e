#pragma once

// Private to the physics module.
#include <box2d/box2d.h>

#include <string>

namespace engine::detail {

// Checks of geometry before it reaches Box2D, whose own checks are assertions that stop the
// program. Each returns an empty string for usable geometry, or what is wrong with it.

// A convex polygon of 3 to 8 distinct points, in either winding, with some area.
std::string convexPolygonProblem(const b2Vec2* points, int count);
// A chain of 2 or more points whose neighbours lie apart.
std::string chainProblem(const b2Vec2* points, int count);

}  // namespace engine::detail
