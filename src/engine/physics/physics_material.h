#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"

namespace engine {

// How a surface slides and bounces: shared by any number of colliders. Changing a value at run
// time reaches every live fixture that uses the material at the start of the next physics
// step (fixtures compare the material's version with the one they applied).
//
// Box2D mixes two fixtures' values per contact: friction as sqrt(a * b), bounciness as the
// larger of the two.
class PhysicsMaterial final : public Resource {
  public:
    static constexpr const char* kTypeName = "PhysicsMaterial";
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;

    // Finds the material a prefab names by its resource name ("Physics/Bouncy"). The application
    // points it at its resources; unset, named materials cannot be found (an error line says so).
    using Resolver = std::function<std::shared_ptr<PhysicsMaterial>(const std::string& name)>;
    static inline Resolver resolver;

    explicit PhysicsMaterial(std::string name = {}, float friction = kDefaultFriction,
                             float bounciness = kDefaultBounciness);

    const char* typeName() const override { return kTypeName; }

    float friction() const { return friction_; }
    // Negative or non-finite values are refused with an error line and read as 0.
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    // 0 is no bounce, 1 keeps all the speed; values outside 0..1 are clamped with an error line.
    void setBounciness(float bounciness);

    // Grows with every change of a value.
    std::uint32_t version() const { return version_; }

  private:
    float friction_ = kDefaultFriction;
    float bounciness_ = kDefaultBounciness;
    std::uint32_t version_ = 0;
};

// Loads a .physmat file: {"friction": 0.4, "bounciness": 0.2}. Absent keys keep the defaults;
// values of the wrong type keep the default with an error line; unreadable files and malformed
// JSON give nullptr with an error line.
std::shared_ptr<Resource> loadPhysicsMaterial(const AssetFile& file,
                                              const std::string& name);

}  // namespace engine
