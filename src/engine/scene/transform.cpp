/*
 * Derives world values by recursing up the owner's parents, where an object without a parent has
 * local values equal to its world values. The setters run the same conversion backwards through
 * the parent and store only local values, so a parent's later move carries its children along.
 */
#include "engine/scene/transform.h"

#include "engine/scene/scene_object.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // The order is scale, rotate, then move: with position x 10, scale 2 and no rotation, local x
    // 1 becomes 12.
    Vec3 inParent = position_ + rotation_ * Vec3::scale(scale_, local);
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    // Steps are undone in reverse order. The conjugate is the inverse only for a unit quaternion,
    // so rotation_ has to stay normalized.
    Vec3 unrotated = rotation_.conjugate() * (inParent - position_);
    // An axis scaled to zero has no inverse; it gives 0 rather than infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, scale_.x), safeDiv(unrotated.y, scale_.y),
            safeDiv(unrotated.z, scale_.z)};
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(position_) : position_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    position_ = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? (p->rotation() * rotation_).normalized() : rotation_;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    // Takes the parent's turn out first: world 120 degrees about z under a parent at 90 gives
    // local 30.
    rotation_ = p ? (p->rotation().conjugate() * world).normalized() : world.normalized();
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vec3::scale(p->lossyScale(), scale_) : scale_;
}

}  // namespace engine
