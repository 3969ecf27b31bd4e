/*
 * Takes a collider's local point out to world space and back into the body's frame by undoing the
 * body's position and angle. The body object's scale is not undone.
 */
#include "engine/physics/detail/body_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"

namespace engine::detail {

BodyFrame::BodyFrame(const Transform& collider, const Transform& body)
    : collider_(collider), bodyPosition_(body.position().xy()), scale_(collider.lossyScale()) {
    // Sine and cosine are fixed here, but point() reads the collider's transform through a
    // reference, so that transform must outlive the frame.
    float radians = body.rotation().zDegrees() * kDegToRad;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
}

b2Vec2 BodyFrame::point(Vec2 local) const {
    Vec2 d = collider_.transformPoint(Vec3(local)).xy() - bodyPosition_;
    // The inverse rotation of the body.
    return {cos_ * d.x + sin_ * d.y, -sin_ * d.x + cos_ * d.y};
}

float BodyFrame::radiusScale() const {
    return std::max(std::fabs(scale_.x), std::fabs(scale_.y));
}

}  // namespace engine::detail
