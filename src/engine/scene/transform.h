#pragma once

#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and the conversions
// between its local space and the world. World values are computed from the parent chain on
// demand (chains are shallow), so nothing can go stale.
class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition() const { return position_; }
    void setLocalPosition(Vec3 p) { position_ = p; }
    Quat localRotation() const { return rotation_; }
    void setLocalRotation(Quat q) { rotation_ = q.normalized(); }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) { scale_ = s; }
    float localAngleZ() const { return rotation_.zDegrees(); }
    void setLocalAngleZ(float degrees) { rotation_ = Quat::fromZ(degrees); }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    // The accumulated scale of the parent chain (exact while no rotated parent scales unevenly).
    Vec3 lossyScale() const;

    // Local point -> world point, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    // The object's x axis in the world.
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    SceneObject& object() const { return *owner_; }
    Transform* parent() const;

  private:
    friend class SceneObject;
    SceneObject* owner_;
    Vec3 position_{};
    Quat rotation_{};
    Vec3 scale_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
