#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

class Resources;

// Shows an Animator's frames on the SpriteRenderer of the same object: each frame name is the
// resource name of a texture, loaded the first time it is shown and kept. Frames whose texture
// is missing leave the picture as it was (the load logs the error).
class SpriteAnimation final : public ComponentOf<SpriteAnimation> {
  public:
    SpriteAnimation() = default;
    SpriteAnimation(const SpriteAnimation&) : ComponentOf<SpriteAnimation>() {}

    const char* typeName() const override { return "SpriteAnimation"; }
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

    // Where frame names are looked up; the engine sets it.
    static void setResources(Resources* resources) { resources_ = resources; }

  private:
    void show();
    const Sprite* spriteFor(const std::string& frameName);

    std::unordered_map<std::string, Sprite> sprites_;
    static inline Resources* resources_ = nullptr;
};

}  // namespace engine
