#pragma once

#include "engine/scene/component.h"
#include "engine/math/vec3.h"

namespace Vantry {

// Grows a camera-attached sprite (the sky) so it covers the main camera's whole view. The
// camera keeps the course's width on every screen, so a tall phone sees more height than the
// authored picture has. The authored scale is the smallest used: wide screens keep the look.
class CoverView final : public engine::ComponentOf<CoverView> {
  public:
    static constexpr const char* kTypeName = "CoverView";
    const char* typeName() const override { return kTypeName; }
    void awake() override;
    void lateUpdate(float) override { Fit(); }

    void Fit();

  private:
    engine::Vec3 authoredScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Vantry
