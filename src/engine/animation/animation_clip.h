#pragma once

#include <string>
#include <vector>

namespace engine {

// "Play this clip only while parameter `param` is `value`."
struct AnimationCondition {
    std::string param;
    bool value = true;

    template <class V>
    void visitFields(V& v) {
        v.field("param", param);
        v.field("value", value);
    }
};

// A run of named frames shown at a fixed rate, looping or stopping on the last frame. The
// frames are names only, so the clip knows nothing of how a frame is drawn.
struct AnimationClip {
    std::string name;
    std::vector<std::string> frames;
    float fps = 10.0f;
    bool loop = true;
    // All must hold for the clip to be chosen; a clip without any is a default.
    std::vector<AnimationCondition> conditions;

    template <class V>
    void visitFields(V& v) {
        v.field("name", name);
        v.field("frames", frames);
        v.field("fps", fps);
        v.field("loop", loop);
        v.field("conditions", conditions);
    }

    int frameCount() const { return static_cast<int>(frames.size()); }
    // Seconds for one pass over the frames; 0 when the clip cannot advance (no frames, fps <= 0).
    double duration() const;
    // The frame shown `time` seconds after the start: wrapped when looping, held on the last
    // frame otherwise; -1 without frames.
    int frameAt(double time) const;
};

}  // namespace engine
