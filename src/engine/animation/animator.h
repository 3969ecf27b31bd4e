#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

// Picks one of its clips from named bool parameters and steps through its frames with the game
// clock. The clip playing is the first one, in order, whose conditions all hold; when none of
// the clips with conditions holds, the first clip without conditions plays. A newly chosen clip
// starts from its first frame. What a frame looks like is up to whoever listens to
// onFrameChanged (a sprite renderer, say).
//
// Switching it off (its object hidden, or the animator disabled) rewinds it: the parameters go
// back to their defaults and the clip they choose starts again from its first frame, so an
// animation shown again always plays whole, whatever moment it was hidden at.
//
// Prefab fields: "params": [names], "clips": [{"name", "frames": [names], "fps", "loop",
// "conditions": [{"param", "value"}]}].
class Animator final : public ComponentOf<Animator> {
  public:
    using FrameChanged = std::function<void(int frameIndex)>;

    Animator() = default;
    // Same clips and parameter values, started afresh, without the listener.
    Animator(const Animator& other);

    const char* typeName() const override { return "Animator"; }
    void visitFields(FieldVisitor& v) override;
    void awake() override;
    void update(float dt) override;
    void onEnable() override;
    void onDisable() override;

    // Building in code; both choose the clip again. Add the parameters before the clips whose
    // conditions name them: a clip is checked when added (prefab clips when the animator wakes).
    // The value given is the parameter's default as well (prefab parameters default to false).
    void addParameter(std::string name, bool value = false);
    void addClip(AnimationClip clip);
    const std::vector<AnimationClip>& clips() const { return clips_; }

    // Unknown names are reported once each and otherwise ignored (getBool gives false).
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // Called whenever the frame shown changes, including the first frame of a newly chosen clip.
    void setOnFrameChanged(FrameChanged listener) { onFrameChanged_ = std::move(listener); }

    // nullptr (and "" / -1 below) while no clip is chosen.
    const AnimationClip* currentClip() const;
    const std::string& currentClipName() const;
    int currentFrameIndex() const { return frame_; }
    const std::string& currentFrameName() const;
    // How far through one pass of the clip: 0 at the start, 1 once a non-looping clip ended.
    float normalizedTime() const;
    bool isAtLastFrame() const;

  private:
    int paramIndex(std::string_view name) const;
    void reportUnknown(std::string_view name) const;
    // Finds the parameter of every condition, once per change of clips or parameters.
    void resolve();
    // Reports conditions on unknown parameters and a rate that cannot advance.
    void check(const AnimationClip& clip) const;
    void choose();
    // Parameters back to their defaults and the clip they choose from its first frame; the
    // listener hears of it when the animator is switched on again (nothing is shown while it is
    // off, and its object may be going).
    void rewindQuietly();
    void show(int frame, bool always);

    std::vector<std::string> params_;
    std::vector<unsigned char> values_;    // one per parameter
    std::vector<unsigned char> defaults_;  // one per parameter
    std::vector<AnimationClip> clips_;
    // The parameter index of each condition, clip after clip; -1 for unknown names.
    std::vector<int> conditionParams_;
    bool resolved_ = false;
    bool uncheckedFields_ = false;  // clips read from fields, checked on waking

    int current_ = -1;
    double time_ = 0.0;  // seconds into the current clip; double so long loops keep their beat
    int frame_ = -1;
    FrameChanged onFrameChanged_;
    bool quiet_ = false;   // frame changes are not told while set
    bool untold_ = false;  // rewound while off: tell the frame when switched on
    mutable std::vector<std::string> reportedUnknown_;
};

}  // namespace engine
