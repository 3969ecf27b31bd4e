#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/physics/physics_material.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
class SceneObject;
namespace detail {
class FixtureBuilder;
struct ColliderLink;
struct PhysicsAccess;
}  // namespace detail

// The base of every collider: a shape in the physics world that follows its object.
//
// A collider joins the world while it is live (enabled, its object active) and leaves it when
// switched off or destroyed; a collider out of the world takes no contacts. It attaches to the
// Rigidbody on its object or on the nearest ancestor; without one it gets a static body of its
// own placed at its object. Sizes are in the object's local units: they go through the
// object's world transform, so scale applies per axis (circles take the larger axis) and a
// collider on a child object sits where the child is relative to the body.
//
// Geometry is rebuilt when a size, the offset or the trigger switch changes, and at the next
// step when the object's scale or its place relative to the body changes. A copy (from a copied
// subtree) has the settings only and makes its own body and fixture when it is enabled.
// Moving the collider under a different Rigidbody takes effect when it is next enabled.
class Collider : public Component {
  public:
    ~Collider() override;

    // Centre of the shape in the object's local units.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    // A trigger reports overlaps (onTriggerEnter/Exit) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // Kilograms per square metre, for the mass of a dynamic body.
    float density() const { return density_; }
    void setDensity(float density);

    // The surface; nullptr means the default (friction 0.4, no bounce). Swapping it, or changing
    // the material's values, updates contacts already touching.
    const std::shared_ptr<PhysicsMaterial>& material() const { return material_; }
    void setMaterial(std::shared_ptr<PhysicsMaterial> material);
    float friction() const;
    float bounciness() const;

    // True while the collider has a fixture in the world.
    bool inWorld() const;
    // The Rigidbody carrying the collider; nullptr when it has its own static body or none.
    Rigidbody* attachedRigidbody() const { return host_; }
    // Grows with every collider joining the world: the order point queries rank by.
    std::uint64_t serial() const { return serial_; }

    // The world-space box around the shape (without Box2D's 1 cm contact skin on polygons and
    // edges), as of the last step; zero-sized at the object when not in the world.
    Rect bounds() const;
    // Whether the point lies inside the shape, as of the last step. Edges enclose nothing.
    bool worldPointInside(Vec2 point) const;

    // Fields: "offset", "isTrigger", "density", "material" (a PhysicsMaterial resource name,
    // found through PhysicsMaterial::resolver when the collider wakes).
    void visitFields(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  protected:
    Collider();
    // Settings only: the copy gets its own body and fixture.
    Collider(const Collider& other);

    // Builds the shape in the body's frame (fixture.frame()) and adds it with fixture.add();
    // adds nothing after an error line (see reportGeometry) when the geometry makes no shape.
    virtual void createFixture(detail::FixtureBuilder& fixture) = 0;
    // Subclasses' setters call this after changing their geometry.
    void geometryChanged();
    // "<Type> on '<object>': <problem>".
    void reportGeometry(std::string_view problem) const;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend struct detail::PhysicsAccess;

    // Where the collider's object sits relative to the body's object, and its world scale.
    struct Placement {
        Vec2 position{};
        float degrees = 0.0f;
        Vec3 scale{};
    };

    void enterWorld();
    void leaveWorld();
    // The world is being torn down and frees every body itself.
    void forgetWorld();
    // (Re)makes the fixture on the nearest body.
    void build();
    void releaseFixture();
    Rigidbody* findHost() const;
    Placement placementIn(const SceneObject& bodyObject) const;
    bool placementChanged() const;
    void applyMaterial();
    // The world's call at the start of every step: catches up with moved or rescaled objects,
    // changed materials and lost bodies.
    void syncForStep();

    // Settings.
    Vec2 offset_{};
    bool isTrigger_ = false;
    float density_ = 1.0f;
    std::shared_ptr<PhysicsMaterial> material_;
    std::string materialName_;

    // Runtime state; never copied.
    PhysicsWorld* world_ = nullptr;               // set while the collider is registered
    std::unique_ptr<detail::ColliderLink> link_;  // never null: the fixture and own body
    Rigidbody* host_ = nullptr;
    Placement built_;
    const PhysicsMaterial* appliedMaterial_ = nullptr;
    std::uint32_t appliedVersion_ = 0;
    std::uint64_t serial_ = 0;
    bool geometryError_ = false;
};

}  // namespace engine
